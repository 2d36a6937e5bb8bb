/*
 * Wraps one ResumableDownload to fetch and store the update list: get turns the client's failures
 * into Failure, save writes through SafeFile, and two flags track a running request and an earlier
 * success.
 */
#include "UpdateListFetcher.h"

#include "ReasonedError.h"
#include "ResumableDownload.h"
#include "SafeFile.h"

#include <QDir>
#include <QFileInfo>

// By default each phase waits thirty seconds and the whole answer two minutes.
UpdateListFetcher::UpdateListFetcher() : m_client(std::make_unique<ResumableDownload>()) {
    m_client->setConnectTimeout(30000);
    m_client->setHeaderTimeout(30000);
    m_client->setBodyTimeout(30000);
    m_client->setTotalTimeout(120000);
}

UpdateListFetcher::~UpdateListFetcher() = default;

// The total bound stays as it was.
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
        // Only a success sets connected; a failure leaves it unchanged.
        m_connected = true;
        return body;
    } catch (const ResumableDownload::Failure& f) {
        m_busy = false;
        throw Failure(f.reason, f.cancelled);
    }
}

void UpdateListFetcher::save(const QByteArray& text, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    try {
        SafeFile::writeWhole(path, text + "\n");
    } catch (const ReasonedError& e) {
        // A storage error is reported as not cancelled.
        throw Failure(e.message(), false);
    }
}

void UpdateListFetcher::cancel() {
    m_client->requestCancel();
}

void UpdateListFetcher::disconnect() {
    m_connected = false;
}
