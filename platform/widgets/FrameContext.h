#pragma once

#include <QString>
#include <QStringList>

class DatabaseConnection;
class PanelStatusBar;

// What a window frame takes from the running program: the connection its data sets read and
// write, the program folder its pictures come from, and the texts of its status bar's panels.
struct FrameContext {
    DatabaseConnection* connection = nullptr;
    QString programFolder;
    QStringList statusTexts;

    // The status bar of the main and list windows: four panels of the usual widths.
    void fillStatusBar(PanelStatusBar* bar) const;
};
