#pragma once

#include <QString>
#include <QStringList>

// The program's error log: what went wrong behind a failure message (the database's text, the
// file, the errno), with the time, the logged-in user's code and the window. It lives in the
// user's data folder (QStandardPaths::AppLocalDataLocation) as "errors.log" and at most
// files() - 1 older copies ("errors.log.1", ...), each at most maxBytes(): when an entry would
// grow the file beyond that, the copies move up one and the oldest is dropped. Writing never
// throws: a log that cannot be written (a full disk) is skipped.
class ErrorLog {
public:
    // Set by the program after a login; the log knows nothing of sessions.
    static void setUserCode(const QString& code);
    static QString userCode();

    // window: the window that showed the failure (its class name); lines: the message shown
    // and what caused it, one item a line.
    static bool write(const QString& window, const QStringList& lines);

    static QString folder();
    static QString filePath();
    // The log files there are, newest first.
    static QStringList files();

    static qint64 maxBytes();
    static int maxFiles();
    // For tests: smaller bounds (0 puts back the defaults, 1 MB and 3 files).
    static void setLimits(qint64 maxBytes, int files);
};
