#include "WindowPanels.h"

#include "ProgramLook.h"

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
