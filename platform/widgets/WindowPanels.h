#pragma once

class QFrame;
class QHBoxLayout;
class QLabel;
class QString;
class QWidget;

// The raised, light-blue panels under the tool bar of the list and results windows: the title
// in large type, and the query bar the window fills (a row layout, margins set).
class WindowPanels {
public:
    static QLabel* title(QWidget* parent, const QString& text);
    static QFrame* queryBar(QWidget* parent, QHBoxLayout** layout);
};
