#pragma once

#include <QApplication>
#include <QWidget>

// The open top-level window of class W, or null. Windows that exist only while their opening
// routine runs say themselves whether they are open; no pointer has to remember them.
template <class W> W* OpenWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w))
            return found;
    return nullptr;
}
