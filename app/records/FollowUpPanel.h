#pragma once

#include <QWidget>

class BatchDataSet;
class QLabel;
class QPushButton;
class QTreeWidget;
struct RecordFamily;

// The 跟进 panel of a detail window: the current record's follow-ups newest first (viewings with
// their outcome), 添加跟进 (F11), and for a demand 带看 and 带看结果; a listing says how many
// viewings it had. Follow-ups are written at once, apart from the record's batch, so a record must
// be saved before it takes one.
class FollowUpPanel : public QWidget {
    Q_OBJECT
public:
    explicit FollowUpPanel(const RecordFamily& family, QWidget* parent = nullptr);

    void setSource(BatchDataSet* data);
    void refresh();
    qint64 recordId() const { return m_recordId; }

    void AddClick();
    void ViewingClick();
    void OutcomeClick();

    // Plans a viewing of the listing (by bill number; empty: asked) for a demand's record; true
    // when one was written.
    static bool planViewing(QWidget* parent, const QString& demandTable, qint64 demandId,
                            const QString& subject, const QString& listingBill);

    QTreeWidget* list() const { return m_list; }
    QLabel* summary() const { return m_summary; }
    QPushButton* BtAdd;
    QPushButton* BtViewing = nullptr; // demands only
    QPushButton* BtOutcome = nullptr;

    static QString saveFirstText() { return QStringLiteral("请先保存记录，再添加跟进。"); }

private:
    qint64 currentId() const;
    QString subject() const;
    void enableButtons();

    const RecordFamily& m_family;
    BatchDataSet* m_data = nullptr;
    qint64 m_recordId = 0;
    QLabel* m_summary;
    QTreeWidget* m_list;
};
