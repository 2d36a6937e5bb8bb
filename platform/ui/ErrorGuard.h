#pragma once

#include "MessageBoxService.h"

#include <QString>
#include <exception>
#include <utility>

class QWidget;

// The one place where an error that no handler caught is shown: the error text in a box, and
// the program goes on. Every slot connected to a widget signal runs through wrap(), so no
// exception ever leaves a slot into Qt.
//
// Failures a handler catches to show a text of its own ("保存失败!!!") go through refuse(): the
// box keeps that text and adds, in a second line, what the user can do when the cause is one he
// can act on (another workstation changed the row, the disk is full, the server is out of reach).
// Either way the cause (the database's text, the file, the statement) goes into the error log.
class ErrorGuard {
public:
    static void report(QWidget* parent, const QString& text);
    static void report(QWidget* parent, const std::exception& error);

    // A "提示" box with the error icon.
    static void refuse(QWidget* parent, const QString& text, const std::exception& cause);
    static MsgAnswer show(QWidget* parent, const QString& caption, const QString& text, MsgIcon icon,
                          const std::exception& cause);
    // text, and under it the reason line of cause when it has one.
    static QString withReason(const QString& text, const std::exception& cause);
    // Writes the message shown and its cause into the error log, under parent's window.
    static void log(QWidget* parent, const QString& shown, const std::exception& cause);
    // The name the log gives parent's window: its class.
    static QString windowName(const QWidget* parent);

    template <class F> static bool run(QWidget* parent, F&& f) {
        try {
            std::forward<F>(f)();
            return true;
        } catch (const std::exception& e) {
            report(parent, e);
        } catch (...) {
            report(parent, QStringLiteral("未知错误"));
        }
        return false;
    }

    template <class F> static auto wrap(QWidget* parent, F f) {
        return [parent, f = std::move(f)](auto&&... args) { run(parent, [&] { f(args...); }); };
    }
};
