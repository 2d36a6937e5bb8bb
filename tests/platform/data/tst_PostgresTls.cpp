/*
 * Starts a private PostgreSQL cluster on a free loopback port through a shell script, with a
 * certificate from one of two test authorities. It then opens connections under each sslmode and
 * checks two things: whether the opening succeeds, and whether the session really runs over TLS.
 * initTestCase must run first, since it makes both authorities, picks the port and starts the
 * cluster; cleanupTestCase stops the cluster only if it started. iniKeys needs no server: it reads
 * the mode and CA file back from a MyConnect.ini it writes itself.
 */
#include "ConnectionSettings.h"
#include "DatabaseConnection.h"
#include "DbError.h"
#include "FreeQuery.h"
#include "MyConnectIni.h"
#include "TestCertificates.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// PostgreSQL over TLS: a private server on loopback with a certificate of a test authority; what
// each sslmode and CA file of MyConnect.ini gets from it.
class TestPostgresTls : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The server's key pair and the authority behind it; its ca file is what the "right" rows hand
    // to the client.
    TestCertificates::Files m_certs;
    TestCertificates::Files m_otherCa; // an authority that never signed the server's certificate
    int m_port = 0;
    // Set only when the start script succeeded, so cleanup stops only a cluster this run started.
    bool m_started = false;

    // Runs the cluster script with "start" or "stop" and reports success only on a normal exit
    // with code 0. The script gets the port, data folder and key pair as environment variables
    // added to the test's own environment, so m_port and m_certs must be set first. Output and
    // errors are merged so a failure's warning shows both; the wait is capped at 120 s.
    bool cluster(const QString& action) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LINTARA_PG_PORT"), QString::number(m_port));
        env.insert(QStringLiteral("LINTARA_PG_DIR"), m_dir.filePath(QStringLiteral("cluster")));
        env.insert(QStringLiteral("LINTARA_PG_SSL_CERT"), m_certs.certificate);
        env.insert(QStringLiteral("LINTARA_PG_SSL_KEY"), m_certs.key);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), {QStringLiteral(LINTARA_PG_CLUSTER_SCRIPT), action});
        p.waitForFinished(120000);
        if (p.exitCode() != 0)
            qWarning("pg-cluster.sh %s: %s", qPrintable(action), p.readAll().constData());
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // Builds the connection for one row, always as user postgres on database postgres at m_port;
    // an empty ca means no CA file is given.
    ConnectionSettings settings(const QString& host, const QString& mode, const QString& ca) const {
        ConnectionSettings s;
        s.engine = SqlEngine::PostgreSql;
        s.server = host;
        s.port = m_port;
        s.user = QStringLiteral("postgres");
        s.database = QStringLiteral("postgres");
        s.sslMode = mode;
        s.sslRootCert = ca;
        return s;
    }

private slots:
    // The order matters: the folder exists and is made readable before the certificates go into
    // it, and the certificates and the port exist before the start, because the script receives
    // their paths and the port number.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("ca"));
        QDir(m_dir.path()).mkpath(QStringLiteral("other"));
        // The folder the server's files are copied from is read by the postgres user.
        QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFileDevice::ExeOther |
                                                QFileDevice::ReadOther);
        m_certs = TestCertificates::make(m_dir.filePath(QStringLiteral("ca")));
        m_otherCa = TestCertificates::make(m_dir.filePath(QStringLiteral("other")));
        QVERIFY(!m_certs.ca.isEmpty() && !m_otherCa.ca.isEmpty());
        // Listening on port 0 lets the system pick a free loopback port; the probe is closed at
        // once so the cluster can bind that port.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        m_port = probe.serverPort();
        probe.close();
        m_started = cluster(QStringLiteral("start"));
        QVERIFY(m_started);
    }

    void cleanupTestCase() {
        if (m_started)
            cluster(QStringLiteral("stop"));
    }

    void modes_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("ca"); // "right", "other", "" (none given)
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("tls");
        QTest::newRow("default (prefer)") << "127.0.0.1"
                                          << ""
                                          << "" << true << true;
        QTest::newRow("disable") << "127.0.0.1"
                                 << "disable"
                                 << "" << true << false;
        QTest::newRow("require") << "127.0.0.1"
                                 << "require"
                                 << "" << true << true;
        QTest::newRow("verify-full, the server's authority") << "127.0.0.1"
                                                             << "verify-full"
                                                             << "right" << true << true;
        QTest::newRow("verify-full in capitals") << "127.0.0.1"
                                                 << "VERIFY-FULL"
                                                 << "right" << true << true;
        QTest::newRow("verify-full, another authority") << "127.0.0.1"
                                                        << "verify-full"
                                                        << "other" << false << false;
        QTest::newRow("verify-full, a name the certificate does not carry") << "localhost"
                                                                            << "verify-full"
                                                                            << "right" << false << false;
        QTest::newRow("verify-ca, the same name") << "localhost"
                                                  << "verify-ca"
                                                  << "right" << true << true;
        QTest::newRow("an unknown mode") << "127.0.0.1"
                                         << "sometimes"
                                         << "" << false << false;
    }
    void modes() {
        QFETCH(QString, host);
        QFETCH(QString, mode);
        QFETCH(QString, ca);
        QFETCH(bool, opens);
        QFETCH(bool, tls);
        // "right" maps to the server's authority, "other" to the unrelated one, and anything else
        // to no file.
        const QString file = ca == QLatin1String("right")   ? m_certs.ca
                             : ca == QLatin1String("other") ? m_otherCa.ca
                                                            : QString();
        DatabaseConnection c(QStringLiteral("tls"));
        bool opened = false;
        try {
            c.open(settings(host, mode, file));
            opened = true;
        } catch (const DbError& e) {
            // A throw fails the row with the driver's message unless the row expects the opening
            // to be refused.
            QVERIFY2(!opens, e.what());
        }
        QCOMPARE(opened, opens);
        if (!opened)
            return;
        // pg_stat_ssl's row for this session's own backend tells whether this very session is
        // encrypted, so prefer and require are checked for real TLS and not just for an open
        // connection.
        FreeQuery q(c);
        q.setSql(QStringLiteral("select ssl from pg_stat_ssl where pid = pg_backend_pid()"));
        q.open();
        QCOMPARE(q.value(0).toBool(), tls);
    }

    // MyConnect.ini names the mode and the CA file; without them the mode is prefer.
    void iniKeys() {
        // The first file has no Ssl keys, so read() must supply prefer and no CA file. The second
        // write appends the keys at the end, inside the [DataBase] section, and each read() parses
        // the file again.
        const QString path = m_dir.filePath(QStringLiteral("MyConnect.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Connect]\nConnectOption=2\n[DataBase]\nServerName=db.example.com\nDriver=PostgreSQL\n");
        f.close();
        QCOMPARE(MyConnectIni::read(path).sslMode, QStringLiteral("prefer"));
        QCOMPARE(MyConnectIni::read(path).sslRootCert, QString());
        QVERIFY(f.open(QIODevice::Append));
        f.write("SslMode=verify-full\nSslRootCert=certs/agency-ca.pem\n");
        f.close();
        QCOMPARE(MyConnectIni::read(path).sslMode, QStringLiteral("verify-full"));
        QCOMPARE(MyConnectIni::read(path).sslRootCert, QStringLiteral("certs/agency-ca.pem"));
    }
};

QTEST_MAIN(TestPostgresTls)
#include "tst_PostgresTls.moc"
