#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The updater's own "vexa.ini" beside its program: the product's update list name, the program
// to start after an update, the update servers in file order, the publisher's key and the
// release installed last.
class UpdateSettings {
public:
    explicit UpdateSettings(const QString& path);

    QString subSys() const { return m_subSys; }
    QString exe() const { return m_exe; }
    // The publisher's public key; only a list signed with its secret key is used.
    QString publicKey() const { return m_publicKey; }
    // True when the file has a PublicKey line at all (an empty one is an error, not "unsigned").
    bool publicKeyGiven() const { return m_publicKeyGiven; }
    // AllowUnsigned=1: a list without signature is accepted (and the wizard says so).
    bool allowUnsigned() const { return m_allowUnsigned; }
    // The release installed last; 0 when none.
    qint64 installedRelease() const { return m_release; }
    // Server name and base URL, in file order.
    const QList<QPair<QString, QString>>& servers() const { return m_servers; }

    // Reads the file again: a name that is not there gives "http://".
    QString serverUrl(const QString& name) const;

    const QString& path() const { return m_path; }

private:
    QString m_path;
    QString m_subSys;
    QString m_exe;
    QString m_publicKey;
    bool m_publicKeyGiven = false;
    bool m_allowUnsigned = false;
    qint64 m_release = 0;
    QList<QPair<QString, QString>> m_servers;
};
