/*
 * Redirects XDG_DATA_HOME to a temporary folder while the object lives, and on destruction
 * restores the old value or unsets it; the user code and limits are cleared at both ends.
 */
#include "ErrorLogScope.h"

#include "ErrorLog.h"

#include <QFile>

ErrorLogScope::ErrorLogScope()
    : m_before(qgetenv("XDG_DATA_HOME")), m_had(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", m_dir.path().toUtf8());
    ErrorLog::setUserCode(QString());
    ErrorLog::setLimits(0, 0);
}

ErrorLogScope::~ErrorLogScope() {
    if (m_had)
        qputenv("XDG_DATA_HOME", m_before);
    else
        qunsetenv("XDG_DATA_HOME");
    ErrorLog::setUserCode(QString());
    ErrorLog::setLimits(0, 0);
}

QString ErrorLogScope::text() const {
    QString out;
    const QStringList files = ErrorLog::files();
    // Walks ErrorLog::files() from the back; a file that fails to open adds nothing.
    for (auto it = files.crbegin(); it != files.crend(); ++it) {
        QFile f(*it);
        if (f.open(QIODevice::ReadOnly))
            out += QString::fromUtf8(f.readAll());
    }
    return out;
}
