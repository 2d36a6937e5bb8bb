#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "UpdateList.h"

// Makes a release the way Corvane takes it, from a folder laid out like the program folder.
// Publishing is atomic for the clients: the files go into a new folder named after the release
// number ("<server>/<release>/"), and only then the update list "<SubSys>.htm" (release number,
// product, expiry, the files' folder, the publisher's key chain and one section per file with
// datetime, Paths, size and sha256, signed in its first line) replaces the old one in one rename.
// The two newest release folders stay, so a client still working from the previous list finds its
// files. The release folder's own vexa.ini gets the key and the release number, for workstations
// set up from it.
class ReleasePublisher {
public:
    struct Options {
        QString secretKey;         // empty: an unsigned list (only for updaters that allow it)
        qint64 release = 0;        // 0: one above the release the server folder holds now
        int validDays = 90;        // the list expires this many days after publishing; at least 1
        QString previousSecretKey; // a change of key: the key signed with until now vouches for
                                   // the new one, a link added to the published key chain
    };

    // Throws std::runtime_error with a message for the publisher on any problem; clients see the
    // old release until the new list is in place.
    static QStringList publish(const QString& releaseDir, const QString& serverDir, const QString& subSys,
                               const Options& options);
    static QStringList publish(const QString& releaseDir, const QString& serverDir, const QString& subSys,
                               const QString& secretKey) {
        return publish(releaseDir, serverDir, subSys, Options{secretKey, 0, 90, {}});
    }

    // The list body for the release folder (without signature line), writing nothing.
    static QByteArray updateList(const QString& releaseDir, const QString& subSys, qint64 release,
                                 const QDateTime& expires, const QList<UpdateList::ChainLink>& chain = {});
    // The release number of the list now published in serverDir; 0 when there is none.
    static qint64 publishedRelease(const QString& serverDir, const QString& subSys);
    // The key chain of the list now published in serverDir (empty when none).
    static QList<UpdateList::ChainLink> publishedChain(const QString& serverDir, const QString& subSys);

private:
    struct Entry {
        QString relative;
        QString name;
        QString folder;
    };
    static QList<Entry> entries(const QString& releaseDir);
};
