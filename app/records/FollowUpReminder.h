#pragma once

#include <QDialog>

class KeyPreview;
class QKeyEvent;
class QLabel;
class QToolButton;
class QTreeWidget;

// "跟进提醒": the logged-in agent's due follow-ups (next date today or earlier), the oldest first,
// with their records as the lists show them (other agents' customers' numbers masked). Enter or a
// double click opens the record in its family's windows; the list is read again afterwards, and
// whenever a follow-up is written. 已办 marks the chosen one done.
class FollowUpReminder : public QDialog {
    Q_OBJECT
public:
    explicit FollowUpReminder(QWidget* parent = nullptr);
    ~FollowUpReminder() override;

    void refresh();
    void TbOpenClick();
    void TbDoneClick();
    bool FormKeyDown(QKeyEvent* event);

    QTreeWidget* list() const { return m_list; }
    QLabel* LbCount;
    QToolButton* TbOpen;
    QToolButton* TbDone;
    QToolButton* Tbclose;

    // On an activation of the main window: asks once whether to see the agent's due follow-ups,
    // and shows them on 是. The return from the list is no new activation: it asks nothing.
    static void check(QWidget* parent);
    static QString question(int due) {
        return QStringLiteral("有 %1 条跟进已到期,需要查看跟进提醒吗？").arg(due);
    }

private:
    QTreeWidget* m_list;
    KeyPreview* m_keys = nullptr;
    static bool s_returning;
};
