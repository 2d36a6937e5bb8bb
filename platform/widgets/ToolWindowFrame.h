#pragma once

#include <Qt>

class QDialog;
class QFrame;
class QHBoxLayout;
class QString;
class QToolButton;
class QVBoxLayout;

// The frame of a window with a tool bar on top: its flags and the program's font, the outer column
// without margins (but the bottom one) or spacing, and the tool bar (ToolBar1) as its first row.
// The window adds its buttons, then ends the row, then its panels to the outer column.
class ToolWindowFrame {
public:
    ToolWindowFrame(QDialog* window, Qt::WindowFlags flags, int bottomMargin = 0);

    QVBoxLayout* outer() const { return m_outer; }
    QFrame* toolBar() const { return m_bar; }
    QHBoxLayout* tools() const { return m_tools; }

    QToolButton* addButton(const QString& name, const QString& caption, int glyph);
    // 查看 (TbOpen): opens the record the window's list stands on.
    QToolButton* addOpenButton();
    void addSeparator();
    // The buttons are all there: the rest of the row stays empty.
    void endTools();

private:
    QVBoxLayout* m_outer;
    QFrame* m_bar;
    QHBoxLayout* m_tools;
};
