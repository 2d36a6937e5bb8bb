/*
 * Shows error boxes and writes every one of them to the error log, filed under the class name of
 * the parent's top-level window. The text-only report() logs and shows the text as given. The
 * exception paths (report, refuse, show) first pass the text through withReason(), which appends
 * the FailureReason line. They then call log(), which records the shown text together with the
 * exception's own what() and any ReasonedError detail. Only after that is the box shown, so the
 * log entry exists while the modal box is still open.
 */
#include "ErrorGuard.h"

#include "ErrorLog.h"
#include "FailureReason.h"
#include "MessageBoxService.h"
#include "ReasonedError.h"

#include <QCoreApplication>
#include <QWidget>

namespace {
QString programCaption() {
    // With no application name set, the caption falls back to a fixed text.
    QString caption = QCoreApplication::applicationName();
    if (caption.isEmpty())
        caption = QStringLiteral("错误");
    return caption;
}
} // namespace

void ErrorGuard::report(QWidget* parent, const QString& text) {
    // There is no exception here, so the log gets only the text itself.
    ErrorLog::write(windowName(parent), {text});
    MessageBoxService::show(parent, programCaption(), text, MsgIcon::Critical, MsgButtons::Ok);
}

void ErrorGuard::report(QWidget* parent, const std::exception& error) {
    const QString text = withReason(QString::fromUtf8(error.what()), error);
    log(parent, text, error);
    MessageBoxService::show(parent, programCaption(), text, MsgIcon::Critical, MsgButtons::Ok);
}

void ErrorGuard::refuse(QWidget* parent, const QString& text, const std::exception& cause) {
    show(parent, QStringLiteral("提示"), text, MsgIcon::Critical, cause);
}

MsgAnswer ErrorGuard::show(QWidget* parent, const QString& caption, const QString& text, MsgIcon icon,
                           const std::exception& cause) {
    const QString shown = withReason(text, cause);
    log(parent, shown, cause);
    return MessageBoxService::show(parent, caption, shown, icon, MsgButtons::Ok);
}

QString ErrorGuard::withReason(const QString& text, const std::exception& cause) {
    const QString reason = FailureReason::text(FailureReason::of(cause));
    // The reason is left out when it is empty or when the text already contains it, so a message
    // that already names the cause does not show it twice.
    if (reason.isEmpty() || text.contains(reason))
        return text;
    return text + u'\n' + reason;
}

void ErrorGuard::log(QWidget* parent, const QString& shown, const std::exception& cause) {
    QStringList lines{shown};
    const QString what = QString::fromUtf8(cause.what());
    // In report() the shown text is what() plus the reason, so both lines are logged. When no
    // reason was added, shown equals what() and only one line is written.
    if (what != shown)
        lines << what;
    if (const auto* reasoned = dynamic_cast<const ReasonedError*>(&cause);
        reasoned && !reasoned->detail().isEmpty())
        lines << reasoned->detail();
    ErrorLog::write(windowName(parent), lines);
}

QString ErrorGuard::windowName(const QWidget* parent) {
    // A widget-less call is logged under an empty window name.
    if (!parent)
        return {};
    // window() climbs to the top-level widget, so a button or grid inside a window logs under that
    // window's class.
    return QString::fromLatin1(parent->window()->metaObject()->className());
}
