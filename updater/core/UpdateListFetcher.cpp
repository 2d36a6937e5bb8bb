#include "UpdateListFetcher.h"

#include "ResumableDownload.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

UpdateListFetcher::UpdateListFetcher() : m_client(std::make_unique<ResumableDownload>()) {
    m_client->setConnectTimeout(30000);
    m_client->setHeaderTimeout(30000);
    m_client->setBodyTimeout(30000);
    m_client->setTotalTimeout(120000);
}

UpdateListFetcher::~UpdateListFetcher() = default;

void UpdateListFetcher::setTimeout(int ms) {
    m_client->setConnectTimeout(ms);
    m_client->setHeaderTimeout(ms);
    m_client->setBodyTimeout(ms);
}

void UpdateListFetcher::setTotalTimeout(int ms) {
    m_client->setTotalTimeout(ms);
}

QByteArray UpdateListFetcher::get(const QString& url, qint64 maxBytes) {
    m_busy = true;
    try {
        QByteArray body = m_client->get(url, maxBytes);
        m_busy = false;
        m_connected = true;
        return body;
    } catch (const ResumableDownload::Failure& f) {
        m_busy = false;
        throw Failure(f.reason, f.cancelled);
    }
}

void UpdateListFetcher::save(const QByteArray& text, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text + "\n") != text.size() + 1 || !file.commit())
        throw Failure(QStringLiteral("无法写入 ") + path, false);
}

void UpdateListFetcher::cancel() {
    m_client->requestCancel();
}

void UpdateListFetcher::disconnect() {
    m_connected = false;
}
