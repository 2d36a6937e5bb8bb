/*
 * Sets up a dialog's outer column and its tool-bar row in the constructor; the add methods forward
 * to ToolBarItems on that bar, and endTools closes the row with a stretch. The frame object only
 * holds pointers to widgets and layouts that the window owns.
 */
#include "ToolWindowFrame.h"

#include "ProgramLook.h"
#include "ToolBarItems.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QString>
#include <QToolButton>
#include <QVBoxLayout>

ToolWindowFrame::ToolWindowFrame(QDialog* window, Qt::WindowFlags flags, int bottomMargin) {
    window->setWindowFlags(flags);
    window->setFont(ProgramLook::song(14));
    m_outer = new QVBoxLayout(window);
    m_outer->setContentsMargins(0, 0, 0, bottomMargin);
    m_outer->setSpacing(0);
    m_bar = new QFrame(window);
    m_bar->setObjectName(QStringLiteral("ToolBar1"));
    m_tools = new QHBoxLayout(m_bar);
    m_tools->setContentsMargins(4, 1, 4, 1);
    m_tools->setSpacing(1);
    m_outer->addWidget(m_bar);
}

QToolButton* ToolWindowFrame::addButton(const QString& name, const QString& caption, int glyph) {
    return ToolBarItems::addButton(m_bar, name, caption, glyph);
}

QToolButton* ToolWindowFrame::addOpenButton() {
    return addButton(QStringLiteral("TbOpen"), QStringLiteral("查看"), 7);
}

void ToolWindowFrame::addSeparator() {
    ToolBarItems::addSeparator(m_bar);
}

void ToolWindowFrame::endTools() {
    // Call this after the last button, because a widget added after the stretch would be pushed to
    // the row's right edge.
    m_tools->addStretch(1);
}
