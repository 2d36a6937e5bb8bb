#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QDeadlineTimer>
#include <QHostAddress>

#include <atomic>
#include <functional>
#include <memory>

class QTcpSocket;

// What the update list says of one file; empty values are not checked.
struct ReleaseFile {
    QString datetime;
    qint64 size = -1;
    QByteArray sha256; // hex
};

// The updater's one HTTP/1.1 client, on a blocking socket (TLS for "https://"), meant to run on a
// thread of its own: the update list is a plain GET; a file is a HEAD for the full length and its
// validator, then a ranged GET (tied to that validator by If-Range) from the local copy's size on,
// appended to it. Every wait, the name lookup included, ends at once on requestCancel().
// The partial copy stays on disk after a failure, and the next call goes on where this one
// stopped, but only while it still belongs to the same release. A server that answers with the
// whole file (200: it ignores ranges, or the file changed) has the copy start again from zero with
// that answer; any other answer that does not continue the copy exactly starts it again from zero
// at the next call. A complete copy is checked against the list row.
class ResumableDownload : public QObject {
    Q_OBJECT
public:
    explicit ResumableDownload(QObject* parent = nullptr);
    ~ResumableDownload() override;

    // True only when the local copy is the whole file and matches the row's size and hash.
    bool DownloadFile(const QString& url, const QString& localFile, const ReleaseFile& release = {});

    // The whole body of url, at most maxBytes, with the list's request headers; an error status,
    // a redirect, an over-long body or the total time running out throw Failure.
    struct Failure {
        QString reason;
        bool cancelled = false;
    };
    QByteArray get(const QString& url, qint64 maxBytes);

    // The interrupt button: the download ends at the next wait or block, whatever its stage. May
    // be called from any thread.
    void requestCancel() { m_cancelRequested = true; }
    bool cancelRequested() const { return m_cancelRequested; }
    // Each download and fetch clears an earlier request when it starts, unless its owner clears
    // it itself (clearCancel()), so that a request made just before the start is not lost.
    void setOwnerClearsCancel(bool owner) { m_ownerClearsCancel = owner; }
    void clearCancel() { m_cancelRequested = false; }

    // Waits in milliseconds: connecting (TLS handshake included), a whole header block, and each
    // body receive. A server that goes silent or drips its headers fails after its wait.
    void setConnectTimeout(int ms) { m_connectTimeout = ms; }
    void setHeaderTimeout(int ms) { m_headerTimeout = ms; }
    void setBodyTimeout(int ms) { m_bodyTimeout = ms; }
    // The bound on one whole download or list fetch, however steadily the server drips.
    void setTotalTimeout(int ms) { m_totalTimeout = ms; }

    // How host names become addresses (QHostInfo by default); tests put a slow one in. It runs
    // on a thread of its own, so a lookup that hangs does not hold the interrupt up.
    using Resolver = std::function<QList<QHostAddress>(const QString& host)>;
    void setResolver(Resolver resolver) { m_resolver = std::move(resolver); }

    // Where the records of partial copies go (see ResumeRecord); beside each copy by default.
    void setRecordFolder(const QString& folder) { m_recordFolder = folder; }

    const QString& remoteHost() const { return m_remoteHost; }
    const QString& remotePath() const { return m_remotePath; }
    bool rangeAccepted() const { return m_rangeAccepted; }
    qint64 resumeOffset() const { return m_resumeOffset; }

    // URL pieces: "http://" or "https://" (any case) is dropped; the host part is all before the
    // first "/" (with its ":port" when given, as the Host header wants it), the path all after it.
    static QString UrlHost(const QString& url);
    static QString UrlPath(const QString& url);
    static QString UrlHostName(const QString& url);
    static bool UrlIsHttps(const QString& url);
    // 80 (443 for https) without a port; 0 when the port text is not a valid port.
    static quint16 UrlPort(const QString& url);

    static QByteArray headRequest(const QString& path, const QString& host);
    // validator: the HEAD's ETag or Last-Modified; sent as If-Range when continuing a copy.
    static QByteArray rangedGetRequest(const QString& path, const QString& host, qint64 offset,
                                       const QString& validator = QString());
    static QByteArray listRequest(const QString& path, const QString& host);

    // "共 1,234 字节，已下载 567 字节"; zero shows as nothing, as the old "#,##" pattern did.
    static QString progressText(qint64 announced, qint64 received);
    static QString groupedNumber(qint64 value);

    // The body moves in blocks of this size, each written at once and shown as progress.
    static constexpr qint64 BlockSize = 256 * 1024;
    // Limits on what a server may send before the body.
    static constexpr int MaxHeaderLine = 8192;
    static constexpr int MaxHeaderLines = 100;

signals:
    void logLine(const QString& text);
    void progress(qint64 announced, qint64 received);

private:
    struct Response;
    std::unique_ptr<QTcpSocket> connectSocket(const QString& url);
    void sendRequest(QTcpSocket& socket, const QByteArray& request);
    Response readResponse(QTcpSocket& socket);
    QByteArray readLine(QTcpSocket& socket, const QDeadlineTimer& deadline);
    bool waitReadable(QTcpSocket& socket, const QDeadlineTimer& deadline);
    QHostAddress lookUp(const QString& host, const QDeadlineTimer& deadline);
    void pump();

    QString m_remoteHost;
    QString m_remotePath;
    bool m_rangeAccepted = false;
    std::atomic<bool> m_cancelRequested = false;
    bool m_ownerClearsCancel = false;
    qint64 m_resumeOffset = 0;

    int m_connectTimeout = 30000;
    int m_headerTimeout = 60000;
    int m_bodyTimeout = 60000;
    int m_totalTimeout = 4 * 3600 * 1000;
    QDeadlineTimer m_total;
    Resolver m_resolver;
    QString m_recordFolder;
};
