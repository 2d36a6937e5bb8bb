#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class UpdatePass;

// The updater's one window: the two-step wizard that picks a server and shows the pass (list,
// comparison, downloads into "update/", installing on "完成升级") that UpdatePass does. The
// window only starts, interrupts and observes the pass; no handler waits for the network.
class TForm_Update : public QWidget {
    Q_OBJECT
public:
    // appDir: the program folder worked on; empty means the folder of the running program.
    explicit TForm_Update(const QString& appDir = QString(), QWidget* parent = nullptr);
    ~TForm_Update() override;

    QString appDir() const { return AppDir; }
    UpdatePass& pass() { return *m_pass; }

    // What the start of the program did with an install the last run left unfinished.
    void showRecovery(const QString& text);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildComponents();
    void FormCreate();
    void FormActivate();
    bool FormCloseQuery();
    void FormClose();
    void Notebook_stepPageChanged(int page);
    void btn_preClick();
    void btn_nextClick();
    void Button1Click();
    void Button2Click();
    void ListBox_serversClick();

    void FetchUpdateList();
    void observePass();
    void passListAccepted(const QStringList& names, bool isSigned);
    void passFinished();
    void tellFailure(const QString& text, const QString& caption);
    void finishUpdate();
    void setRowImage(int row, int image);
    void setRowText(int row, int column, const QString& text);
    void log(const QString& text);
    void showProgress(qint64 announced, qint64 received);

    QString AppDir;
    QString SubSysName;
    QStringList FileList;
    bool CanFinish = true;
    bool m_passAborted = false;
    QElapsedTimer m_progressShown;
    std::unique_ptr<UpdatePass> m_pass;

    QLabel* Image1 = nullptr;
    QStackedWidget* Notebook_step = nullptr;
    QListWidget* ListBox_servers = nullptr;
    QLineEdit* Edt_url = nullptr;
    QTableWidget* ListView_files = nullptr;
    QLabel* Label4 = nullptr;
    QProgressBar* Gauge_process = nullptr;
    QPushButton* btn_pre = nullptr;
    QPushButton* btn_next = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
};
