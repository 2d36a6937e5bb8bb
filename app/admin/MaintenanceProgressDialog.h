#pragma once

#include "DatabaseMaintenance.h"

#include <QElapsedTimer>
#include <QProgressDialog>

// The progress of a long backup, restore or compaction: the step under way and a bar with the
// bytes, rows or records done. While
// it is shown the other windows take no input, but every window keeps painting and moving,
// because each report lets the event loop run.
class MaintenanceProgressDialog : public QProgressDialog {
    Q_OBJECT
public:
    MaintenanceProgressDialog(QWidget* parent, const QString& task, DatabaseMaintenance::Unit unit);

    // The callbacks the maintenance classes report to.
    DatabaseMaintenance::Progress progress();
    DatabaseMaintenance::Step stepReport();
    void report(qint64 done, qint64 total);
    // A new step: its text under the task, its own unit, the bar from the start.
    void startStep(const QString& what, DatabaseMaintenance::Unit unit);

    // The text shown for an amount done of a total, e.g. "12.5 / 55.0 MB".
    static QString amountText(qint64 done, qint64 total, DatabaseMaintenance::Unit unit);

private:
    QString headline() const;

    QString m_task;
    QString m_step;
    DatabaseMaintenance::Unit m_unit;
    QElapsedTimer m_sinceEvents;
};
