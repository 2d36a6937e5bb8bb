/*
 * Previews keys through an application-wide event filter: a key press aimed at any widget of the
 * watched window, while that window is shown, goes to the handler first, and a true result stops
 * it; the destructor removes the filter.
 */
#include "KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

KeyPreview::KeyPreview(QWidget* window, Handler handler)
    : QObject(window), m_window(window), m_handler(std::move(handler)) {
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview() {
    qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != m_window || !m_window->isVisible())
        return false;
    return m_handler(static_cast<QKeyEvent*>(event));
}
