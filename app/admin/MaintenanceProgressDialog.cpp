/*
 * A modal progress dialog that maintenance code drives through two callbacks: progress() forwards
 * to report and stepReport() forwards to startStep. Each report scales done/total onto a 0..1000
 * bar, or shows a moving bar when the total is not positive, and rewrites the label as task, step
 * and amount. Events run at most every 30 ms from report, and always on a new step. Both callbacks
 * capture this, so the dialog must outlive every use of them.
 */
#include "MaintenanceProgressDialog.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
// Bar resolution: any qint64 total is scaled onto this many steps, so the bar's int range never
// overflows.
constexpr int kSteps = 1000;
// Reports closer together than this only update the bar and label.
constexpr qint64 kEventsEveryMs = 30;
} // namespace

MaintenanceProgressDialog::MaintenanceProgressDialog(QWidget* parent, const QString& task,
                                                     DatabaseMaintenance::Unit unit)
    : QProgressDialog(parent), m_task(task), m_unit(unit) {
    setObjectName(QStringLiteral("ProgressDialog"));
    setWindowTitle(QStringLiteral("请稍候"));
    setWindowModality(Qt::ApplicationModal);
    setCancelButton(nullptr);
    // With both off, reaching the maximum at the end of one step neither hides nor resets the
    // dialog before the next step.
    setAutoClose(false);
    setAutoReset(false);
    // The dialog appears only once the work looks like it will last longer than 300 ms.
    setMinimumDuration(300);
    setMinimumWidth(360);
    setRange(0, kSteps);
    setValue(0);
    setLabelText(m_task);
    // Started here, so the first report runs events only after 30 ms.
    m_sinceEvents.start();
}

DatabaseMaintenance::Progress MaintenanceProgressDialog::progress() {
    return [this](qint64 done, qint64 total) { report(done, total); };
}

DatabaseMaintenance::Step MaintenanceProgressDialog::stepReport() {
    return [this](const QString& what, DatabaseMaintenance::Unit unit) { startStep(what, unit); };
}

QString MaintenanceProgressDialog::headline() const {
    // With no step the label is the task alone; otherwise it is the task with the step on a second
    // line.
    return m_step.isEmpty() ? m_task : m_task + u'\n' + m_step;
}

void MaintenanceProgressDialog::startStep(const QString& what, DatabaseMaintenance::Unit unit) {
    m_step = what;
    m_unit = unit;
    // A report with no total may have left the range at 0..0, which is a moving bar.
    setRange(0, kSteps);
    setValue(0);
    setLabelText(headline());
    // The new step shows at once, whatever the pace of its reports.
    m_sinceEvents.restart();
    QCoreApplication::processEvents();
}

void MaintenanceProgressDialog::report(qint64 done, qint64 total) {
    if (total <= 0) {
        setRange(0, 0); // no measure: a moving bar
    } else {
        setRange(0, kSteps);
        // For example, done 5242880 of total 20971520 gives 5242880*1000/20971520 = 250. The clamp
        // holds done above total, or below zero, to 0..1000.
        setValue(int(std::clamp<qint64>(done * kSteps / total, 0, kSteps)));
    }
    const QString amount = amountText(done, total, m_unit);
    setLabelText(amount.isEmpty() ? headline() : headline() + u'\n' + amount);
    if (m_sinceEvents.elapsed() >= kEventsEveryMs) {
        m_sinceEvents.restart();
        QCoreApplication::processEvents();
    }
}

QString MaintenanceProgressDialog::amountText(qint64 done, qint64 total, DatabaseMaintenance::Unit unit) {
    if (total <= 0)
        return {};
    if (unit == DatabaseMaintenance::Unit::Rows)
        return QStringLiteral("已完成 %1 / %2 行").arg(done).arg(total);
    if (unit == DatabaseMaintenance::Unit::Records)
        return QStringLiteral("已完成 %1 / %2 条记录").arg(done).arg(total);
    const double mb = 1024.0 * 1024.0;
    // Bytes is the case for any unit that is neither Rows nor Records. For example, 13107200 of
    // 57671680 bytes reads "12.5 / 55.0 MB".
    return QStringLiteral("已完成 %1 / %2 MB").arg(done / mb, 0, 'f', 1).arg(total / mb, 0, 'f', 1);
}
