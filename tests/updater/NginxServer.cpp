/*
 * Runs nginx in the foreground as a child process, with a config written into a temporary prefix
 * and listening on a free loopback port; TLS and a rate limit are optional and set before start.
 * start() writes nginx.conf, launches nginx with that prefix and config, then probes the port
 * until it accepts a connection. If nginx does not come up, it puts the process output and error
 * log into errorText() and stops the process. stop() terminates nginx and kills it if it lingers;
 * the destructor calls stop().
 */
#include "NginxServer.h"

#include "ScriptServer.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>

#include <unistd.h>

NginxServer::~NginxServer() {
    stop();
}

QString NginxServer::baseUrl() const {
    // The scheme follows whether a certificate was set; calling useTls after start changes the URL
    // but not the running server.
    return (m_certificate.isEmpty() ? QStringLiteral("http://127.0.0.1:%1/")
                                    : QStringLiteral("https://127.0.0.1:%1/"))
        .arg(m_port);
}

void NginxServer::useTls(const QString& certificate, const QString& key) {
    m_certificate = certificate;
    m_key = key;
}

bool NginxServer::start(const QString& root) {
    const QString dir = m_prefix.path();
    // The temp paths in the config point under this folder, so it must exist first.
    QDir(dir).mkpath(QStringLiteral("temp"));
    m_port = ScriptServer::freePort();
    QString conf;
    // As root nginx would hand its workers to "nobody", who may not read the test's files.
    if (geteuid() == 0)
        conf += QStringLiteral("user root;\n");
    // The placeholders are: %1 the prefix, %2 the port, %3 the served root, %4 the " ssl" suffix
    // on listen, %5 the certificate lines, and %6 the limit_rate line inside the http block. Each
    // arg call fills the lowest remaining number, so the calls follow that order.
    conf += QStringLiteral("worker_processes 1;\n"
                           "pid %1/nginx.pid;\n"
                           "error_log %1/error.log;\n"
                           "events { worker_connections 64; }\n"
                           "http {\n"
                           "  access_log off;\n"
                           "  sendfile on;\n"
                           "%6"
                           "  default_type application/octet-stream;\n"
                           "  types { text/html htm html; }\n"
                           "  client_body_temp_path %1/temp/body;\n"
                           "  proxy_temp_path %1/temp/proxy;\n"
                           "  fastcgi_temp_path %1/temp/fastcgi;\n"
                           "  uwsgi_temp_path %1/temp/uwsgi;\n"
                           "  scgi_temp_path %1/temp/scgi;\n"
                           "  server {\n"
                           "    listen 127.0.0.1:%2%4;\n"
                           "    root %3;\n"
                           "%5"
                           "  }\n"
                           "}\n")
                .arg(dir)
                .arg(m_port)
                .arg(root)
                .arg(m_certificate.isEmpty() ? QString() : QStringLiteral(" ssl"))
                .arg(m_certificate.isEmpty()
                         ? QString()
                         : QStringLiteral("    ssl_certificate %1;\n    ssl_certificate_key %2;\n")
                               .arg(m_certificate, m_key))
                .arg(m_rate > 0 ? QStringLiteral("  limit_rate %1;\n").arg(m_rate) : QString());
    QFile file(dir + QStringLiteral("/nginx.conf"));
    if (!file.open(QIODevice::WriteOnly) || file.write(conf.toUtf8()) < 0)
        return false;
    file.close();
    // Merged channels let readAll collect both stdout and stderr for errorText().
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // "daemon off;" keeps nginx in the foreground, so QProcess tracks the real server and stop()
    // can terminate it.
    m_process.start(QStringLiteral("nginx"),
                    {QStringLiteral("-p"), dir, QStringLiteral("-c"), file.fileName(), QStringLiteral("-e"),
                     dir + QStringLiteral("/error.log"), QStringLiteral("-g"),
                     QStringLiteral("daemon off;")});
    if (!m_process.waitForStarted(5000)) {
        m_error = m_process.errorString();
        return false;
    }
    // Up when it accepts a connection; give up after a bounded number of tries.
    for (int i = 0; i < 100; ++i) {
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), m_port);
        if (probe.waitForConnected(100))
            return true;
        if (m_process.state() == QProcess::NotRunning)
            break;
        // Waiting for the process to finish doubles as a short pause that also notices an exit.
        m_process.waitForFinished(50);
    }
    QFile log(dir + QStringLiteral("/error.log"));
    // If the log cannot be opened, its readAll adds nothing to the message.
    log.open(QIODevice::ReadOnly);
    m_error = QString::fromUtf8(m_process.readAll() + log.readAll());
    stop();
    return false;
}

void NginxServer::stop() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks nginx to stop with SIGTERM first, and only kills it after 5 s without an exit.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}
