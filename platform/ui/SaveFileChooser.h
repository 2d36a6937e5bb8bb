#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The "save as" dialog of the export and PDF commands, shown through the modal seam so a test
// answers it like any other modal window (select a file, pick a type, accept).
class SaveFileChooser {
public:
    struct Choice {
        QString path;   // empty: the user cancelled
        QString filter; // the type chosen, one of the filters given
    };

    // name: the dialog's object name; filters: "Excel 工作簿 (*.xlsx)" ...; suggested: a file name.
    // A name typed without a suffix gets the chosen type's.
    static Choice choose(QWidget* parent, const QString& name, const QString& title,
                         const QStringList& filters, const QString& suggested);

    // The folder the dialog opens in: the last one chosen while the program runs, else the home folder.
    static QString lastFolder();
};
