/*
 * Builds the raised pale-blue panels of the list windows. raise gives any frame the fill and
 * raised border; title makes the large title label; queryBar makes the bar and its row layout;
 * dateRange fills such a row with a captioned pair of date editors. The query bar's layout comes
 * back through the pointer, so dateRange and the window's own controls can add to it.
 */
#include "WindowPanels.h"

#include "ProgramLook.h"
#include "RangeDateEdit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>

namespace {
const QColor PanelColour(217, 232, 240); // 15788249 as $BBGGRR

void raise(QFrame* panel) {
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, PanelColour);
    panel->setPalette(pal);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
}
} // namespace

QLabel* WindowPanels::title(QWidget* parent, const QString& text) {
    auto* panel = new QLabel(text, parent);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(41);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFont(ProgramLook::song(29));
    raise(panel);
    return panel;
}

QFrame* WindowPanels::queryBar(QWidget* parent, QHBoxLayout** layout) {
    auto* bar = new QFrame(parent);
    bar->setObjectName(QStringLiteral("Panel2"));
    bar->setMinimumHeight(31);
    raise(bar);
    *layout = new QHBoxLayout(bar);
    (*layout)->setContentsMargins(8, 2, 8, 2);
    (*layout)->setSpacing(6);
    return bar;
}

WindowPanels::DateRange WindowPanels::dateRange(QFrame* bar, QHBoxLayout* layout, const QString& caption) {
    DateRange r;
    r.label = new QLabel(caption, bar);
    r.label->setObjectName(QStringLiteral("Label1"));
    r.from = new RangeDateEdit(bar);
    r.from->setObjectName(QStringLiteral("Dtp1"));
    r.from->setAccessibleName(QStringLiteral("开始日期"));
    r.label->setBuddy(r.from);
    r.dash = new QLabel(QStringLiteral("--"), bar);
    r.dash->setObjectName(QStringLiteral("Label2"));
    r.to = new RangeDateEdit(bar);
    r.to->setObjectName(QStringLiteral("Dtp2"));
    r.to->setAccessibleName(QStringLiteral("结束日期"));
    r.dash->setBuddy(r.to);
    // The controls are added in reading order after whatever the row already holds, and both
    // editors start on today.
    layout->addWidget(r.label);
    layout->addWidget(r.from);
    layout->addWidget(r.dash);
    layout->addWidget(r.to);
    return r;
}
