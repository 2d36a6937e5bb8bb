#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The update list as the server serves it: an ini text with one section per file of the release,
// in the order the wizard handles them, the release's own section "[/release]" and the chain of
// the publisher's keys "[/keys]" (no file can carry those names, since a file name has no "/").
// A signed list begins with the line ";signature=<base64>", the publisher's signature over every
// byte after that line, so the list and its signature change together in one file.
//
// The key chain holds every key the publisher has signed with, the first one first, one "key="
// line each; every key after the first carries, after a blank, its link: the signature of
// linkMessage() by the key before it. A workstation that knows any key of the chain can so follow
// it to the last key, the one the list is signed with, however many releases it missed.
class UpdateList {
public:
    struct ChainLink {
        QString key;
        QByteArray signature; // by the key before; empty for the first
    };
    struct Row {
        QString name;
        QString datetime;
        QString paths;
        QString sizeText;
        QString sha256;
    };

    // The section of the release itself and its keys, and that of the key chain.
    static constexpr const char* ReleaseSection = "/release";
    static constexpr const char* KeysSection = "/keys";

    // Splits off the signature line; signature is empty for an unsigned list.
    static void splitSignature(const QByteArray& served, QByteArray& body, QByteArray& signature);
    // The line a publisher puts before the body.
    static QByteArray signatureLine(const QString& signature);

    // The text of the body: UTF-8 (a byte-order mark dropped) or, failing that, GB2312. False with
    // nothing set when the bytes are neither.
    static bool decode(const QByteArray& body, QString& text);

    // Reads the decoded text. Never fails: what it cannot use it leaves out, and the checks of
    // the pass decide.
    static UpdateList parse(const QString& text);

    QList<Row> rows;
    bool hasReleaseSection = false;
    QString releaseText; // "release": the release number, only ever higher
    QString subSys;      // "SubSys": the product the list is for
    QString expiresText; // "expires": ISO date and time, UTC
    QString files;       // "files": the folder of the release's files under the base address
    QList<ChainLink> keyChain;

    // The release number; -1 when missing or not a whole number above zero.
    qint64 release() const;
    // Invalid when missing or unreadable.
    QDateTime expires() const;
    // Pairs of names that differ only in letter case (they would collide in one folder).
    QStringList caseCollisions() const;
    // Rows whose folder and name join into the same file ("c" in "sub/ab" and "bc" in "sub/a"):
    // "sub/abc：c、bc", one a file.
    QStringList targetCollisions() const;

    // What a link of the key chain signs: the key before and the new one.
    static QByteArray linkMessage(const QString& previousKey, const QString& key);
    // The "[/keys]" section for a chain (empty for none).
    static QByteArray chainSection(const QList<ChainLink>& chain);
};
