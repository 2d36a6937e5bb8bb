/*
 * Reads the [vexa] and [update] sections of the settings file once, at construction, into fields.
 * Only serverUrl reads the file again on each call, so it alone sees edits made after the object
 * was built.
 */
#include "UpdateSettings.h"

#include "ProfileFile.h"

UpdateSettings::UpdateSettings(const QString& path) : m_path(path) {
    const ProfileFile ini(path);
    const QString vexa = QStringLiteral("vexa");
    m_subSys = ini.readString(vexa, QStringLiteral("SubSys"));
    m_exe = ini.readString(vexa, QStringLiteral("exe"));
    m_publicKeyGiven = ini.hasKey(vexa, QStringLiteral("PublicKey"));
    m_publicKey = ini.readString(vexa, QStringLiteral("PublicKey")).trimmed();
    m_allowUnsigned = ini.readString(vexa, QStringLiteral("AllowUnsigned")).trimmed() == QLatin1String("1");
    // A Release value that is missing, does not parse or is negative reads as 0, the value meaning
    // no release installed.
    m_release = qMax<qint64>(0, ini.readString(vexa, QStringLiteral("Release")).trimmed().toLongLong());
    m_servers = ini.entries(QStringLiteral("update"));
}

QString UpdateSettings::serverUrl(const QString& name) const {
    return ProfileFile(m_path).readString(QStringLiteral("update"), name, QStringLiteral("http://"));
}
