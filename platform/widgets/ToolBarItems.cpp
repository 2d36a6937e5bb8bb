/*
 * Static helpers that build tool-bar pieces and append them to the bar's own layout, so the bar
 * must already have one; the title panel is only returned, and the caller places it.
 */
#include "ToolBarItems.h"

#include "ProgramLook.h"
#include "ToolbarGlyphs.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QToolButton>

QToolButton* ToolBarItems::addButton(QWidget* bar, const QString& name, const QString& caption, int glyph) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(caption);
    b->setAccessibleName(caption);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(20, 20));
    b->setMinimumSize(44, 35);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(ToolbarGlyphs::glyph(glyph));
    bar->layout()->addWidget(b);
    return b;
}

QLabel* ToolBarItems::titlePanel(QWidget* window, const QString& title) {
    auto* panel = new QLabel(title, window);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setAlignment(Qt::AlignCenter);
    panel->setFont(ProgramLook::song(24));
    panel->setFixedHeight(38);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(217, 232, 240));
    panel->setPalette(pal);
    return panel;
}

QFrame* ToolBarItems::addSeparator(QWidget* bar) {
    auto* s = new QFrame(bar);
    s->setFrameShape(QFrame::VLine);
    s->setFrameShadow(QFrame::Sunken);
    // The fixed 8-pixel width gives the sunken line room on both sides and keeps it from
    // stretching.
    s->setFixedWidth(8);
    bar->layout()->addWidget(s);
    return s;
}
