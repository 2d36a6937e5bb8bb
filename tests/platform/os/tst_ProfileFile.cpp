/*
 * Exercises ProfileFile, a settings-file reader and writer, against small files written into one
 * temporary folder. The helpers write and read move raw bytes, so each test compares exact file
 * contents. Reads find sections and keys regardless of case, trim blanks, keep every = after the
 * first and fall back to the caller's default. Writes change only the touched line, add new keys
 * to their section and new sections at the end. A write that fails throws and leaves the file byte
 * for byte as it was.
 */
#include "ProfileFile.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestProfileFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Each call replaces t.ini in the shared temporary folder and returns its path, so every test
    // or data row starts from its own content.
    QString write(const QByteArray& content) {
        const QString path = m_dir.filePath(QStringLiteral("t.ini"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        return path;
    }
    // Returns the raw bytes, so comparisons see line endings and quoting exactly as written.
    QByteArray read(const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    // A missing key or section gives the caller's default, while a present key with an empty value
    // gives an empty string, not the default.
    void readsWithoutRegardToCase_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exact") << "LocalDB"
                               << "DBnames"
                               << "/srv/House.HDB";
        QTest::newRow("lower") << "localdb"
                               << "dbnames"
                               << "/srv/House.HDB";
        QTest::newRow("upper") << "LOCALDB"
                               << "DBNAMES"
                               << "/srv/House.HDB";
        QTest::newRow("blanks around value") << "DataBase"
                                             << "ServerName"
                                             << "db1";
        QTest::newRow("missing key") << "DataBase"
                                     << "UserName"
                                     << "default";
        QTest::newRow("missing section") << "Nowhere"
                                         << "x"
                                         << "default";
        QTest::newRow("empty value") << "DataBase"
                                     << "Password"
                                     << "";
        QTest::newRow("chinese") << "服务器"
                                 << "本地"
                                 << "http://127.0.0.1/";
        QTest::newRow("value with =") << "DataBase"
                                      << "DataBaseName"
                                      << "a=b";
    }
    void readsWithoutRegardToCase() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // One file mixes CRLF and LF endings, starts with three raw bytes ahead of a ; comment,
        // pads a key and value with blanks and holds a value containing =, so every row is served
        // by the same parse.
        const QString path = write("\xEF\xBB\xBF; comment\r\n[LocalDB]\r\nDBnames=/srv/House.HDB\r\n"
                                   "[DataBase]\r\n  ServerName =  db1  \r\nPassword=\r\nDataBaseName=a=b\r\n"
                                   "[服务器]\n本地=http://127.0.0.1/\n");
        ProfileFile ini(path);
        QCOMPARE(ini.readString(section, key, QStringLiteral("default")), expected);
    }

    // Only a whole number, sign allowed, is read; letters, an empty value and a fraction all give
    // the default 7.
    void integers_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("one") << "1" << 1;
        QTest::newRow("two") << "2" << 2;
        QTest::newRow("negative") << "-3" << -3;
        QTest::newRow("letters") << "abc" << 7;
        QTest::newRow("empty") << "" << 7;
        QTest::newRow("decimal") << "1.5" << 7;
    }
    void integers() {
        QFETCH(QString, value);
        QFETCH(int, expected);
        ProfileFile ini(write("[Connect]\nConnectOption=" + value.toUtf8() + "\n"));
        // The file spells Connect and ConnectOption, but the lookup is in lower case, so integer
        // reads also ignore case.
        QCOMPARE(ini.readInteger(QStringLiteral("connect"), QStringLiteral("connectoption"), 7), expected);
    }

    // keys and entries follow file order, not sorted order, keep the key's written case, and split
    // a line at its first = only, so the later = stays in the value.
    void keepsKeysInFileOrder() {
        ProfileFile ini(
            write("[update]\nzeta=http://z/\nalpha=http://a/\nMid=http://m/=x\n[vexa]\nexe=Lintara\n"));
        QCOMPARE(ini.keys(QStringLiteral("UPDATE")), (QStringList{"zeta", "alpha", "Mid"}));
        QCOMPARE(ini.entries(QStringLiteral("update")).at(2).second, QStringLiteral("http://m/=x"));
        // Sections come back in file order with their written case, although the lookup above used
        // UPDATE.
        QCOMPARE(ini.sections(), (QStringList{"update", "vexa"}));
    }

    void writeKeepsUntouchedLines() {
        const QString path =
            write("; settings\n[Connect]\nConnectOption=1\n\n[LocalDB]\nDBnames=\n\n[Other]\nx=1\n");
        ProfileFile ini(path);
        // The existing DBnames line is replaced in place, keeping its original key spelling; blank
        // lines and the other sections are untouched.
        ini.writeString(QStringLiteral("localdb"), QStringLiteral("DBNAMES"), QStringLiteral("/a/House.HDB"));
        QCOMPARE(read(path),
                 QByteArray("; settings\n[Connect]\nConnectOption=1\n\n[LocalDB]\nDBnames=/a/House.HDB\n\n"
                            "[Other]\nx=1\n"));
        // A new key in an existing section goes after that section's last key, before the blank
        // line that separates it from [Other].
        ini.writeString(QStringLiteral("LocalDB"), QStringLiteral("Extra"), QStringLiteral("v"));
        QCOMPARE(read(path),
                 QByteArray("; settings\n[Connect]\nConnectOption=1\n\n[LocalDB]\nDBnames=/a/House.HDB\n"
                            "Extra=v\n\n[Other]\nx=1\n"));
        ini.writeString(QStringLiteral("DataBase"), QStringLiteral("UserName"), QStringLiteral("sa"));
        // A section not yet in the file is appended at the end; a fresh ProfileFile re-reads the
        // file, so these checks see what is on disk.
        ProfileFile again(path);
        QCOMPARE(again.readString(QStringLiteral("database"), QStringLiteral("username")),
                 QStringLiteral("sa"));
        QCOMPARE(again.readString(QStringLiteral("LocalDB"), QStringLiteral("DBnames")),
                 QStringLiteral("/a/House.HDB"));
        QCOMPARE(again.sections(), (QStringList{"Connect", "LocalDB", "Other", "DataBase"}));
    }

    void writeCreatesMissingFileWithPermissions() {
        // The path steps through new/.., and the folder new is made only just before the write, so
        // the earlier read finds no file and returns the default.
        const QString path = m_dir.filePath(QStringLiteral("new/../fresh.ini"));
        ProfileFile ini(path);
        QVERIFY(!ini.exists());
        QCOMPARE(ini.readString(QStringLiteral("LocalDB"), QStringLiteral("DBnames"), QStringLiteral("d")),
                 QStringLiteral("d"));
        // Permissions set before writing apply to the file the write creates, here owner-only,
        // checked below by the absence of group and other read bits.
        ini.setWritePermissions(QFile::ReadOwner | QFile::WriteOwner);
        QDir().mkpath(m_dir.filePath(QStringLiteral("new")));
        ini.writeString(QStringLiteral("LocalDB"), QStringLiteral("DBnames"), QStringLiteral("/x"));
        // A write to a file that did not exist produces just the section header and the one key.
        QCOMPARE(read(path), QByteArray("[LocalDB]\nDBnames=/x\n"));
        QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    void writeFailureThrows() {
        // The folder chain does not exist, so the file cannot be created and writeString throws
        // std::runtime_error instead of returning quietly.
        ProfileFile ini(m_dir.filePath(QStringLiteral("no/such/folder/x.ini")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ini.writeString(QStringLiteral("a"), QStringLiteral("b"),
                                                                     QStringLiteral("c")));
    }

    // A settings file on a full disk: the write fails saying so, and every line stays (an updater
    // on a nearly full disk once left vexa.ini holding one key).
    void fullDiskKeepsEveryLine() {
        // SmallDisk mounts a small tmpfs; where that cannot be done, the test is skipped.
        SmallDisk disk(QStringLiteral("64k"));
        if (!disk.isReady())
            QSKIP("a small tmpfs cannot be mounted here (needs root and mount rights)");
        const QString path = disk.path() + QStringLiteral("/vexa.ini");
        const QByteArray before = "[vexa]\nSubSys=Lintara\nexe=Lintara\nPublicKey=abc=\nRelease=2\n\n"
                                  "[update]\n本店升级服务器=https://update.example.lan/lintara/\n";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        ProfileFile ini(path);
        // fill takes the remaining space with a file named filler, so the next write runs out of
        // room.
        QVERIFY(disk.fill(QStringLiteral("filler")));
        try {
            ini.writeString(QStringLiteral("vexa"), QStringLiteral("Release"), QStringLiteral("3"));
            QFAIL("the write reported success on a full disk");
        } catch (const std::runtime_error& e) {
            // The exception text must carry the system's words for ENOSPC.
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("No space left on device")),
                     e.what());
        }
        // The file still holds its old bytes, and only filler and vexa.ini remain, so no temporary
        // copy is left on the disk.
        QCOMPARE(read(path), before);
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("filler"), QStringLiteral("vexa.ini")}));
    }

    void garbledFileReadsAsDefaults() {
        // The explicit length 20 keeps the NUL bytes inside the data; nothing parses as a section,
        // so the reads give the default 1 and an empty QString.
        ProfileFile ini(write(QByteArray("\x00\xff\xfe garbage ]]][[ \x01\x02", 20)));
        QCOMPARE(ini.readInteger(QStringLiteral("Connect"), QStringLiteral("ConnectOption"), 1), 1);
        QCOMPARE(ini.readString(QStringLiteral("LocalDB"), QStringLiteral("DBnames")), QString());
    }

    // What is written reads back exactly, in this object and in a fresh one; plain values stay plain
    // on their line.
    void valuesReadBackAsWritten_data() {
        // Each row gives a value and the exact line the file must hold afterwards.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("plain") << "p=w;1" << QByteArray("k=p=w;1");
        // Values whose blanks would be trimmed, or whose surrounding quotes would be lost on
        // reading, are wrapped in double quotes; a lone leading quote with no partner stays plain.
        QTest::newRow("blanks at both ends") << "  x " << QByteArray("k=\"  x \"");
        QTest::newRow("quoted") << "\"x\"" << QByteArray("k=\"\"x\"\"");
        QTest::newRow("single quoted") << "'x'" << QByteArray("k=\"'x'\"");
        QTest::newRow("one quote") << "\"x" << QByteArray("k=\"x");
        QTest::newRow("empty") << "" << QByteArray("k=");
        QTest::newRow("chinese") << "房屋 中介" << QByteArray("k=房屋 中介");
    }
    void valuesReadBackAsWritten() {
        QFETCH(QString, value);
        QFETCH(QByteArray, line);
        const QString path = write("[s]\nk=old\n");
        ProfileFile ini(path);
        ini.writeString(QStringLiteral("s"), QStringLiteral("k"), value);
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("k")), value);
        // A fresh ProfileFile on the same path must give the same value, so it survives the trip
        // through the file, not just this object's memory.
        QCOMPARE(ProfileFile(path).readString(QStringLiteral("s"), QStringLiteral("k")), value);
        QCOMPARE(read(path), "[s]\n" + line + "\n");
    }

    // A line break would start new lines or sections; an unreadable file would be mangled.
    void refusedWrites() {
        const QString path = write("[s]\nk=old\n");
        ProfileFile ini(path);
        // Values with a newline, carriage return or tab are refused with std::invalid_argument,
        // and the file is left unchanged.
        for (const QString& v :
             {QStringLiteral("a\n[Connect]"), QStringLiteral("a\rb"), QStringLiteral("a\tb")})
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                     ini.writeString(QStringLiteral("s"), QStringLiteral("k"), v));
        QCOMPARE(read(path), QByteArray("[s]\nk=old\n"));
        const QByteArray junk("[s]\nk=\xb7\xbf\n");
        // These bytes make readable() false; writing to such a file throws std::runtime_error and
        // leaves its bytes exactly as they were.
        ProfileFile garbled(write(junk));
        QVERIFY(!garbled.readable());
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            garbled.writeString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")));
        QCOMPARE(read(garbled.path()), junk);
    }

    void firstDuplicateKeyWins() {
        // With k and K in one section, the lookup ignores case and returns the value from the
        // first line.
        ProfileFile ini(write("[a]\nk=1\nK=2\n"));
        QCOMPARE(ini.readString(QStringLiteral("a"), QStringLiteral("k")), QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_ProfileFile.moc"
