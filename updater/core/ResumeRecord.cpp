/*
 * Reads, writes and removes the small key=value record saying which release a partial copy belongs
 * to. pathFor picks where it lies, read parses it leniently, and write replaces it whole through
 * SafeFile, turning any exception into false.
 */
#include "ResumeRecord.h"

#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ResumeRecord::pathFor(const QString& copy, const QString& folder) {
    const QFileInfo info(copy);
    if (!folder.isEmpty())
        return QDir(folder).filePath(info.fileName());
    // "update/v.bin" gives "update/.v.bin.resume"; with a folder "r", it gives "r/v.bin".
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".resume");
}

ResumeRecord ResumeRecord::read(const QString& copy, const QString& folder) {
    ResumeRecord r;
    QFile f(pathFor(copy, folder));
    if (!f.open(QIODevice::ReadOnly))
        return r;
    // Only the first 4096 bytes are parsed; anything beyond is ignored.
    const QByteArray text = f.read(4096);
    for (const QByteArray& line : text.split('\n')) {
        const int eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq);
        const QString value = QString::fromUtf8(line.mid(eq + 1));
        // Lines without "=" and unknown keys are skipped, a repeated key keeps its last value, and
        // a length that does not parse becomes 0.
        if (key == "datetime")
            r.datetime = value;
        else if (key == "length")
            r.length = value.toLongLong();
        else if (key == "validator")
            r.validator = value;
    }
    return r;
}

bool ResumeRecord::write(const QString& copy, const ResumeRecord& record, const QString& folder) {
    // Header values end at the line break, so a value never spills into the next key.
    const auto oneLine = [](const QString& v) { return v.simplified().toUtf8(); };
    const QString path = pathFor(copy, folder);
    try {
        QDir().mkpath(QFileInfo(path).absolutePath());
        SafeFile::writeWhole(path, "datetime=" + oneLine(record.datetime) +
                                       "\nlength=" + QByteArray::number(record.length) +
                                       "\nvalidator=" + oneLine(record.validator) + "\n");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void ResumeRecord::remove(const QString& copy, const QString& folder) {
    // The result is not checked, so a record that is already gone is no failure.
    QFile::remove(pathFor(copy, folder));
}
