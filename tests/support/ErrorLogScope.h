#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points the error log at a folder of its own for the lifetime of the object (the user's data
// folder is XDG_DATA_HOME), so a test reads back only what it wrote.
class ErrorLogScope {
public:
    ErrorLogScope();
    ~ErrorLogScope();
    ErrorLogScope(const ErrorLogScope&) = delete;
    ErrorLogScope& operator=(const ErrorLogScope&) = delete;

    // Every log file's content, oldest first.
    QString text() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_before;
    bool m_had = false;
};
