#pragma once

class QFrame;
class QHBoxLayout;
class QLabel;
class RangeDateEdit;
class QString;
class QWidget;

// The raised, light-blue panels under the tool bar of the list and results windows: the title
// in large type, and the query bar the window fills (a row layout, margins set).
class WindowPanels {
public:
    static QLabel* title(QWidget* parent, const QString& text);
    static QFrame* queryBar(QWidget* parent, QHBoxLayout** layout);

    // The period of a query bar: its caption (Label1), the first date (Dtp1), "--" (Label2) and the
    // last date (Dtp2), added to the bar's row.
    struct DateRange {
        QLabel* label;
        RangeDateEdit* from;
        QLabel* dash;
        RangeDateEdit* to;
    };
    static DateRange dateRange(QFrame* bar, QHBoxLayout* layout, const QString& caption);
};
