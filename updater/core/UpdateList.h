#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The update list as the server serves it: an ini text with one section per file of the release,
// in the order the wizard handles them, and the release's own section "[/release]" (no file can
// carry that name, since a file name has no "/"). A signed list begins with the line
// ";signature=<base64>", the publisher's signature over every byte after that line, so the list
// and its signature change together in one file.
class UpdateList {
public:
    struct Row {
        QString name;
        QString datetime;
        QString paths;
        QString sizeText;
        QString sha256;
    };

    // The section of the release itself and its keys.
    static constexpr const char* ReleaseSection = "/release";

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
    QString releaseText;   // "release": the release number, only ever higher
    QString subSys;        // "SubSys": the product the list is for
    QString expiresText;   // "expires": ISO date and time, UTC
    QString files;         // "files": the folder of the release's files under the base address
    QString nextPublicKey; // "NextPublicKey": the key that signs the releases after this one

    // The release number; -1 when missing or not a whole number above zero.
    qint64 release() const;
    // Invalid when missing or unreadable.
    QDateTime expires() const;
    // Pairs of names that differ only in letter case (they would collide in one folder).
    QStringList caseCollisions() const;
};
