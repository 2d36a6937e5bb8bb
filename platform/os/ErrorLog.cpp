#include "ErrorLog.h"

#include "SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <algorithm>

namespace {
constexpr qint64 DefaultBytes = 1 << 20;
constexpr int DefaultFiles = 3;

struct State {
    QMutex mutex;
    QString userCode;
    qint64 maxBytes = DefaultBytes;
    int files = DefaultFiles;
};
State& state() {
    static State s;
    return s;
}

QString numbered(const QString& path, int n) {
    return n == 0 ? path : path + QStringLiteral(".%1").arg(n);
}

// One entry: a head line, then every line of the cause indented, so entries stay apart.
QByteArray entry(const QString& user, const QString& window, const QStringList& lines, qint64 limit) {
    QString text = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
                   QStringLiteral("  用户 ") + (user.isEmpty() ? QStringLiteral("-") : user) +
                   QStringLiteral("  窗口 ") + (window.isEmpty() ? QStringLiteral("-") : window) + u'\n';
    for (const QString& line : lines)
        for (const QString& part : line.split(u'\n'))
            text += QStringLiteral("    ") + part + u'\n';
    QByteArray bytes = text.toUtf8();
    // A single entry never fills a file on its own (a statement can be long): it is cut short.
    const qint64 room = std::max<qint64>(256, limit / 4);
    if (bytes.size() > room) {
        bytes.truncate(room - 16);
        // Not in the middle of a character.
        while (!bytes.isEmpty() && (uchar(bytes.back()) & 0xC0) == 0x80)
            bytes.chop(1);
        if (!bytes.isEmpty() && uchar(bytes.back()) >= 0xC0)
            bytes.chop(1);
        bytes += " ...(cut)\n";
    }
    return bytes;
}
} // namespace

void ErrorLog::setUserCode(const QString& code) {
    QMutexLocker lock(&state().mutex);
    state().userCode = code;
}

QString ErrorLog::userCode() {
    QMutexLocker lock(&state().mutex);
    return state().userCode;
}

QString ErrorLog::folder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString ErrorLog::filePath() {
    return folder() + QStringLiteral("/errors.log");
}

QStringList ErrorLog::files() {
    const QString path = filePath();
    QStringList out;
    for (int n = 0; n < maxFiles() + 2; ++n)
        if (QFile::exists(numbered(path, n)))
            out << numbered(path, n);
    return out;
}

qint64 ErrorLog::maxBytes() {
    QMutexLocker lock(&state().mutex);
    return state().maxBytes;
}

int ErrorLog::maxFiles() {
    QMutexLocker lock(&state().mutex);
    return state().files;
}

void ErrorLog::setLimits(qint64 maxBytes, int files) {
    QMutexLocker lock(&state().mutex);
    state().maxBytes = maxBytes > 0 ? maxBytes : DefaultBytes;
    state().files = files > 0 ? files : DefaultFiles;
}

bool ErrorLog::write(const QString& window, const QStringList& lines) {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    const QString dir = folder();
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return false;
    const QString path = filePath();
    const QByteArray bytes = entry(s.userCode, window, lines, s.maxBytes);
    // Database texts may quote a row: the log is the user's own, like the settings file.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (QFileInfo(path).size() + bytes.size() > s.maxBytes) {
        // The new file is written whole before anything moves: on a full disk nothing rotates and
        // the oldest copy stays.
        try {
            SafeFile fresh(path);
            fresh.open(ownerOnly);
            fresh.write(bytes);
            fresh.finish();
            QFile::remove(numbered(path, s.files - 1));
            for (int n = s.files - 2; n >= 0; --n)
                QFile::rename(numbered(path, n), numbered(path, n + 1));
            fresh.commit();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    QFile file(path);
    const bool fresh = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    if (fresh)
        file.setPermissions(ownerOnly);
    return file.write(bytes) == bytes.size();
}
