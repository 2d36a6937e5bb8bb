#pragma once

#include <QDialog>

class KeyPreview;
class QFrame;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;
class RangeDateEdit;
class ResultTable;

// The frame of the results pages and reports: tool bar (查询, 打印, 导出, 退出), the title, the
// period bar and a body the window fills with its tables and charts. 打印 and 导出 take the
// table the clerk last worked in (the first one at the start). F9 and Esc close it.
class ResultsWindow : public QDialog {
    Q_OBJECT
public:
    ResultsWindow(const QString& objectName, const QString& title, QWidget* parent = nullptr);

    QFrame* ToolBar1;
    QToolButton* TbQuery;
    QToolButton* TbPrint;
    QToolButton* TbExport;
    QToolButton* TbClose;
    QLabel* Panel1;
    QFrame* Panel2;
    QHBoxLayout* Panel2Layout;
    QLabel* Label1;
    RangeDateEdit* Dtp1;
    QLabel* Label2;
    RangeDateEdit* Dtp2;

    QDate from() const;
    QDate to() const;
    void setPeriod(const QDate& from, const QDate& to);

    // 查询: a period whose end lies before its start is refused; otherwise query() fills the body.
    void TbQueryClick();
    void TbPrintClick();
    void TbExportClick();
    ResultTable* activeTable() const { return m_active; }

protected:
    virtual void query() = 0;
    // The line under the printed title (the period, and the agent where there is one).
    virtual QString subtitle() const;
    // A table of the body; the first one added is the one 打印 and 导出 take at the start.
    ResultTable* addTable(QWidget* parent);
    QVBoxLayout* body() const { return m_body; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* m_body;
    ResultTable* m_active = nullptr;
    KeyPreview* m_keys;
};
