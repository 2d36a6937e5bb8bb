/*
 * Runs a non-native save dialog through ModalSeam and remembers, for the life of the process, the
 * folder of the last accepted file. choose() opens in that folder and updates it on accept, and
 * lastFolder() reads it. The chosen path gets the selected filter's suffix when the typed name has
 * none.
 */
#include "SaveFileChooser.h"

#include "ModalSeam.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
QString& folder() {
    // A function-local static, set to the home folder on first use and shared by choose() and
    // lastFolder().
    static QString f = QDir::homePath();
    return f;
}

// "Excel 工作簿 (*.xlsx)" -> "xlsx"
QString suffixOf(const QString& filter) {
    // Only the first "*.ext" in the filter counts. "Excel 工作簿 (*.xlsx)" gives "xlsx"; a filter
    // with no such pattern gives an empty suffix and the path is left alone.
    static const QRegularExpression re(QStringLiteral("\\*\\.(\\w+)"));
    const QRegularExpressionMatch m = re.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}
} // namespace

QString SaveFileChooser::lastFolder() {
    return folder();
}

SaveFileChooser::Choice SaveFileChooser::choose(QWidget* parent, const QString& name, const QString& title,
                                                const QStringList& filters, const QString& suggested) {
    QFileDialog dialog(parent, title, folder());
    dialog.setObjectName(name);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.selectFile(suggested);
    // A cancel, or an accept with nothing selected, returns a default Choice whose empty path
    // marks it as cancelled.
    if (ModalSeam::exec(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    Choice c;
    c.path = dialog.selectedFiles().first();
    c.filter = dialog.selectedNameFilter();
    // A name without a suffix gets the one of the type chosen.
    const QString wanted = suffixOf(c.filter);
    // "report" under the xlsx filter becomes "report.xlsx". "report.csv" keeps its own suffix even
    // under a different filter.
    if (!wanted.isEmpty() && QFileInfo(c.path).suffix().isEmpty())
        c.path += u'.' + wanted;
    // The remembered folder changes only on accept, and it takes the folder of the final path,
    // suffix already added.
    folder() = QFileInfo(c.path).absolutePath();
    return c;
}
