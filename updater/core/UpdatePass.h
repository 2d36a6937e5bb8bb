#pragma once

#include "ResumableDownload.h"
#include "UpdateList.h"
#include "UpdateSettings.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class QThread;
class UpdateListFetcher;

// One pass of the updater without any window: fetch the update list, check it (signature and key
// chain, release number, product, expiry, every row's path, size and hash), compare each row with
// the installed file (by hash where the list gives one) and download what differs or is missing
// into update/staging/, then, on request, install the release all or nothing. The fetching and downloading
// run on a thread of their own, so the window that observes the pass through its signals never waits inside a
// handler.
class UpdatePass : public QObject {
    Q_OBJECT
public:
    // Row pictures of the wizard: the same numbers as its image list.
    enum RowState { NoState = -1, Working = 0, Downloaded = 1, Failed = 2, UpToDate = 3 };
    // How the last pass ended.
    enum class End { NotRun, ListNotFetched, ListRefused, Aborted, Completed };

    explicit UpdatePass(const QString& appDir, QObject* parent = nullptr);
    ~UpdatePass() override;

    const QString& appDir() const { return m_appDir; }

    // Starts a pass against the base address (ending in "/"). A pass still ending is waited for.
    void start(const QString& baseUrl);
    bool running() const { return m_running; }
    // "中断下载": ends the list fetch or the download in hand; the pass goes on with the next row.
    void interrupt();
    // "上一步" or closing: ends the pass itself.
    void abort();
    // Blocks until the pass thread has ended (it ends soon after abort()).
    void wait();

    End end() const { return m_end; }
    // Every row of the last pass is downloaded and checked or already up to date.
    bool readyToInstall() const { return m_end == End::Completed && m_allReady; }
    bool listSigned() const { return m_signed; }
    const UpdateList& list() const { return m_list; }

    struct InstallResult {
        bool installed = false;
        bool restored = true;
        QString message; // for the user; empty on success
    };
    // Installs the release of the last pass, all or nothing (see UpdateInstaller). Runs at once on
    // the calling thread.
    InstallResult install();
    // The folder under backup/ that keeps the files this release replaces.
    QString backupFolder() const;

    // Tests: waits of the HTTP client and how names are looked up.
    ResumableDownload& download() { return *m_download; }
    UpdateListFetcher& listFetcher() { return *m_fetcher; }

signals:
    // The list could not be fetched (not sent when the user interrupted the fetch).
    void listFailed(const QString& reason);
    // The list was fetched but is not taken; the text says why and that nothing was installed.
    void listRefused(const QString& message);
    // The list is taken: its file names in order; isSigned false for an unsigned list that the
    // settings allow.
    void listAccepted(const QStringList& names, bool isSigned);
    void rowStarted(int row, const QString& datetime, const QString& paths);
    void rowStatus(int row, const QString& status);
    void rowFinished(int row, int state);
    void logLine(const QString& text);
    void progress(qint64 announced, qint64 received);
    // On the thread that started the pass, after every signal of the pass.
    void finished();

private:
    void run();
    QString refusalOf(const QByteArray& served);
    // Follows the list's key chain from the workstation's key; sets m_signer, the key the list
    // must be signed with. Empty when the chain holds.
    QString chainRefusal(const QString& key);
    int handleRow(int row);
    int upToDate(int row, const QString& name);

    QString m_appDir;
    QString m_baseUrl;
    UpdateSettings m_settings;
    UpdateList m_list;
    QByteArray m_listText;
    bool m_signed = false;
    QString m_signer;
    QList<int> m_states;
    bool m_allReady = false;
    End m_end = End::NotRun;
    bool m_running = false;
    std::atomic<bool> m_abort = false;
    QElapsedTimer m_progressSent; // pass thread only
    qint64 m_progressFloor = -1;
    std::unique_ptr<ResumableDownload> m_download;
    std::unique_ptr<UpdateListFetcher> m_fetcher;
    QThread* m_thread = nullptr;
    int m_generation = 0;
};
