#include "UpdatePass.h"

#include "FailureReason.h"
#include "FileDigest.h"
#include "ReleaseDate.h"
#include "ReleaseSignature.h"
#include "UpdateInstaller.h"
#include "UpdateListFetcher.h"
#include "UpdateTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTimeZone>

#include <algorithm>
#include <limits>

namespace {
const QString Nothing = QStringLiteral("，未安装任何文件！");

bool isHash(const QString& text) {
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    return hex.match(text).hasMatch();
}

bool isSize(const QString& text) {
    bool ok = false;
    return text.toLongLong(&ok) >= 0 && ok;
}
} // namespace

UpdatePass::UpdatePass(const QString& appDir, QObject* parent)
    : QObject(parent), m_appDir(appDir.endsWith(QLatin1Char('/')) ? appDir : appDir + QLatin1Char('/')),
      m_settings(m_appDir + QStringLiteral("vexa.ini")), m_download(std::make_unique<ResumableDownload>()),
      m_fetcher(std::make_unique<UpdateListFetcher>()) {
    // Emitted on the pass thread, delivered to the observers on theirs.
    connect(m_download.get(), &ResumableDownload::logLine, this, &UpdatePass::logLine);
    // Progress goes to the window at most some thirty times a second (and at each file's first
    // and last block): a queued report per block would cost the transfer more than it shows.
    connect(
        m_download.get(), &ResumableDownload::progress, m_download.get(),
        [this](qint64 announced, qint64 received) {
            if (m_progressSent.isValid() && m_progressSent.elapsed() < 30 && received < announced &&
                received > m_progressFloor)
                return;
            m_progressSent.start();
            m_progressFloor = -1;
            emit progress(announced, received);
        },
        Qt::DirectConnection);
    // An interrupt pressed as a row or the fetch starts must not be cleared by that start.
    m_download->setOwnerClearsCancel(true);
    m_fetcher->client().setOwnerClearsCancel(true);
    m_download->setRecordFolder(UpdateInstaller::recordFolder(m_appDir));
}

UpdatePass::~UpdatePass() {
    // Observers may be half gone by now: end the pass without telling anyone.
    blockSignals(true);
    abort();
    wait();
}

void UpdatePass::start(const QString& baseUrl) {
    wait();
    m_baseUrl = baseUrl;
    m_settings = UpdateSettings(m_appDir + QStringLiteral("vexa.ini"));
    m_list = UpdateList();
    m_states.clear();
    m_signed = false;
    m_signer.clear();
    m_allReady = false;
    m_end = End::NotRun;
    m_abort = false;
    m_running = true;
    m_download->clearCancel();
    m_fetcher->client().clearCancel();
    m_thread = QThread::create([this] { run(); });
    const int generation = ++m_generation;
    connect(m_thread, &QThread::finished, this, [this, generation] {
        // A pass already waited for (wait()) has had its end told.
        if (generation == m_generation)
            wait();
    });
    m_thread->start();
}

void UpdatePass::interrupt() {
    m_download->requestCancel();
    m_fetcher->cancel();
}

void UpdatePass::abort() {
    m_abort = true;
    interrupt();
}

void UpdatePass::wait() {
    if (!m_thread)
        return;
    QThread* thread = m_thread;
    m_thread = nullptr;
    ++m_generation;
    thread->wait();
    delete thread;
    // What the pass reported is told before its end, also when the end is not waited for in the
    // event loop (only queued reports run here, no input).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    if (m_running) {
        m_running = false;
        emit finished();
    }
}

void UpdatePass::run() {
    const QString url = m_baseUrl + m_settings.subSys() + QStringLiteral(".htm");
    QByteArray served;
    try {
        served = m_fetcher->get(url);
    } catch (const UpdateListFetcher::Failure& f) {
        m_end = End::ListNotFetched;
        if (!f.cancelled)
            emit listFailed(f.reason);
        return;
    }
    if (m_abort) {
        m_end = End::Aborted;
        return;
    }
    if (const QString refusal = refusalOf(served); !refusal.isEmpty()) {
        m_end = End::ListRefused;
        emit listRefused(refusal);
        return;
    }
    try {
        UpdateListFetcher::save(m_listText, m_appDir + QStringLiteral("update/update.ini"));
    } catch (const UpdateListFetcher::Failure& f) {
        m_end = End::ListNotFetched;
        emit listFailed(f.reason);
        return;
    }
    QStringList names;
    for (const UpdateList::Row& r : m_list.rows)
        names << r.name;
    m_states = QList<int>(m_list.rows.size(), NoState);
    emit listAccepted(names, m_signed);
    for (int i = 0; i < m_list.rows.size() && !m_abort; ++i)
        m_states[i] = handleRow(i);
    m_end = m_abort ? End::Aborted : End::Completed;
    m_allReady = std::all_of(m_states.cbegin(), m_states.cend(),
                             [](int s) { return s == Downloaded || s == UpToDate; });
}

QString UpdatePass::refusalOf(const QByteArray& served) {
    QByteArray body;
    QByteArray signature;
    UpdateList::splitSignature(served, body, signature);
    const QString key = m_settings.publicKey();
    const bool keyValid = ReleaseSignature::isPublicKey(key);
    if (m_settings.publicKeyGiven() && !keyValid)
        return QStringLiteral("升级设置中的发布者公钥无效，未安装任何文件！");
    if (!keyValid && !m_settings.allowUnsigned())
        return QStringLiteral("升级设置中没有发布者公钥，无法确认升级信息，未安装任何文件！");
    // Where a key is set only a list signed by its holder (or by a key it led to) is taken; an
    // unsigned list only where no key is set and the settings allow it.
    if (keyValid && signature.isEmpty())
        return QStringLiteral("升级信息没有发布者签名，未安装任何文件！");

    QString text;
    if (!UpdateList::decode(body, text))
        return QStringLiteral("升级信息既不是 UTF-8 也不是 GB2312 文本，未安装任何文件！");
    m_list = UpdateList::parse(text);
    m_listText = text.toUtf8();
    if (keyValid) {
        if (const QString refusal = chainRefusal(key); !refusal.isEmpty())
            return refusal;
        if (!ReleaseSignature::verify(body, signature, m_signer))
            return QStringLiteral("升级信息的发布者签名无效，未安装任何文件！");
        m_signed = true;
    }

    // Every list says which release of which product it is and until when it holds; an unsigned
    // one too, though nobody vouches for what it says.
    if (m_list.release() < 0)
        return QStringLiteral("升级信息没有有效的版本号") + Nothing;
    if (m_list.subSys.compare(m_settings.subSys(), Qt::CaseInsensitive) != 0)
        return QStringLiteral("升级信息属于其他产品（%1）").arg(m_list.subSys) + Nothing;
    const QDateTime expires = m_list.expires();
    if (!expires.isValid())
        return QStringLiteral("升级信息没有有效期") + Nothing;
    if (expires < QDateTime::currentDateTimeUtc())
        return QStringLiteral("升级信息已于 %1 过期")
                   .arg(expires.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))) +
               Nothing;
    if (m_list.release() <= m_settings.installedRelease())
        return QStringLiteral("升级信息的版本 %1 不高于已安装的版本 %2")
                   .arg(m_list.release())
                   .arg(m_settings.installedRelease()) +
               Nothing;
    if (!m_list.files.isEmpty() &&
        UpdateTarget::relativeTarget(QStringLiteral("x"), m_list.files + QLatin1Char('/')).isEmpty())
        return QStringLiteral("升级信息中的文件夹无效") + Nothing;
    if (const QStringList clash = m_list.caseCollisions(); !clash.isEmpty())
        return QStringLiteral("升级信息中有只差大小写的文件名（%1）").arg(clash.join(QStringLiteral("；"))) +
               Nothing;
    if (const QStringList clash = m_list.targetCollisions(); !clash.isEmpty())
        return QStringLiteral("升级信息中有安装到同一个文件的行（%1）")
                   .arg(clash.join(QStringLiteral("；"))) +
               Nothing;
    // One refused row refuses the whole release: installing the rest would leave a mixed program.
    for (const UpdateList::Row& r : m_list.rows) {
        if (const QString refusal = UpdateTarget::refusal(m_appDir, r.name, UpdateTarget::folderOf(r.paths));
            !refusal.isEmpty())
            return refusal + Nothing;
        if (!r.sizeText.isEmpty() && !isSize(r.sizeText))
            return r.name + QStringLiteral("文件长度无法识别") + Nothing;
        if (!r.sha256.isEmpty() && !isHash(r.sha256))
            return r.name + QStringLiteral("文件校验值无法识别") + Nothing;
        // A signed list vouches for the files only through their sizes and hashes.
        if (m_signed && (r.sizeText.isEmpty() || r.sha256.isEmpty()))
            return r.name + QStringLiteral("文件没有长度或校验值") + Nothing;
    }
    return {};
}

QString UpdatePass::chainRefusal(const QString& key) {
    m_signer = key;
    const QList<UpdateList::ChainLink>& chain = m_list.keyChain;
    if (chain.isEmpty())
        return {};
    qsizetype from = -1;
    for (qsizetype i = 0; i < chain.size() && from < 0; ++i)
        if (chain[i].key == key)
            from = i;
    if (from < 0)
        return QStringLiteral("升级信息由发布者的新密钥签名，本机的发布者公钥不在其密钥链中；"
                              "请向发布者索取新的公钥，写入 vexa.ini 的 PublicKey") +
               Nothing;
    // Each key after ours is vouched for by the one before it.
    for (qsizetype i = from + 1; i < chain.size(); ++i) {
        if (!ReleaseSignature::isPublicKey(chain[i].key) ||
            !ReleaseSignature::verify(UpdateList::linkMessage(chain[i - 1].key, chain[i].key),
                                      chain[i].signature, chain[i - 1].key))
            return QStringLiteral("升级信息的密钥链第 %1 环（%2… → %3…）签名无效")
                       .arg(i)
                       .arg(chain[i - 1].key.left(8), chain[i].key.left(8)) +
                   Nothing;
    }
    m_signer = chain.last().key;
    return {};
}

int UpdatePass::handleRow(int row) {
    const UpdateList::Row& r = m_list.rows[row];
    // "中断下载" stops the download in hand; the next row's download runs.
    m_download->clearCancel();
    m_progressFloor = std::numeric_limits<qint64>::max(); // the first block of a file is always told
    if (m_abort)
        return Failed;
    emit rowStarted(row, r.datetime, r.paths);
    const QString files = m_list.files.isEmpty() || m_list.files.endsWith(QLatin1Char('/'))
                              ? m_list.files
                              : m_list.files + QLatin1Char('/');
    const QString remote = m_baseUrl + files + r.name;
    emit logLine(QStringLiteral("连接远程文件：") + remote);
    const QString target = m_appDir + UpdateTarget::relativeTarget(r.name, UpdateTarget::folderOf(r.paths));
    ReleaseFile release;
    release.datetime = r.datetime;
    release.size = r.sizeText.isEmpty() ? -1 : r.sizeText.toLongLong();
    release.sha256 = r.sha256.toLatin1();

    QDateTime local;
    if (!UpdateInstaller::GetFileDateTime(target, local)) {
        emit rowStatus(row, QStringLiteral("需要创建"));
    } else if (!release.sha256.isEmpty()) {
        // By content: installed files carry the time they were downloaded, not the release's.
        const bool same = (release.size < 0 || QFileInfo(target).size() == release.size) &&
                          FileDigest::sha256Hex(target).compare(release.sha256, Qt::CaseInsensitive) == 0;
        if (same)
            return upToDate(row, r.name);
        emit rowStatus(row, QStringLiteral("需要升级"));
    } else {
        // A list without hashes (an unsigned one) can only be compared by date.
        const QDateTime releaseDate = ReleaseDate::parse(r.datetime);
        if (!releaseDate.isValid()) {
            emit logLine(r.name + QStringLiteral("修改日期无法识别，跳过下载"));
            emit rowFinished(row, Failed);
            return Failed;
        }
        if (releaseDate <= local)
            return upToDate(row, r.name);
        emit rowStatus(row, QStringLiteral("需要升级"));
    }
    QDir().mkpath(UpdateInstaller::stagingFolder(m_appDir));
    const bool ok = m_download->DownloadFile(remote, UpdateInstaller::stagedCopy(m_appDir, r.name), release);
    emit rowFinished(row, ok ? Downloaded : Failed);
    return ok ? Downloaded : Failed;
}

int UpdatePass::upToDate(int row, const QString& name) {
    emit rowStatus(row, QStringLiteral("不需更新"));
    emit logLine(name + QStringLiteral("文件不需要更新，跳过下载"));
    emit rowFinished(row, UpToDate);
    return UpToDate;
}

QString UpdatePass::backupFolder() const {
    return QString::number(m_list.release());
}

UpdatePass::InstallResult UpdatePass::install() {
    InstallResult result;
    wait();
    if (!readyToInstall()) {
        result.message = QStringLiteral("升级文件没有全部下载，未安装任何文件!!!");
        return result;
    }
    // An earlier install's journal is finished or undone first: its backups may hold the only
    // copies of the old files, so nothing under backup/ goes while it is there.
    if (const UpdateInstaller::Recovery earlier = UpdateInstaller::recover(m_appDir); !earlier.text.isEmpty())
        emit logLine(earlier.text);
    if (UpdateInstaller::journalPending(m_appDir)) {
        result.restored = false;
        result.message =
            QStringLiteral("上次的升级还没有完成恢复，原来的文件在 backup/ 中，未安装任何文件!!!");
        return result;
    }
    const QString backupRoot = m_appDir + QStringLiteral("backup/");
    const QString backupDir = backupRoot + backupFolder() + QLatin1Char('/');
    // What an earlier, undone try of this release left there is not a backup of anything.
    QDir(backupDir).removeRecursively();
    QList<UpdateInstaller::Item> items;
    for (int i = 0; i < m_list.rows.size(); ++i) {
        const UpdateList::Row& r = m_list.rows[i];
        const QString relative = UpdateTarget::relativeTarget(r.name, UpdateTarget::folderOf(r.paths));
        if (m_states[i] == Downloaded)
            items.append(
                {UpdateInstaller::stagedCopy(m_appDir, r.name), m_appDir + relative, backupDir + relative});
        else
            UpdateInstaller::backup(m_appDir + relative, backupDir + relative);
    }
    // Only a signed list's number becomes the installed release, and only a signed list moves the
    // workstation on to the key at the end of its chain.
    QList<UpdateInstaller::Setting> settings;
    if (m_signed) {
        settings.append({QStringLiteral("Release"), QString::number(m_list.release())});
        if (m_signer != m_settings.publicKey())
            settings.append({QStringLiteral("PublicKey"), m_signer});
    }
    const UpdateInstaller::Outcome out = UpdateInstaller::installAll(
        m_appDir, items, [this](const QString& line) { emit logLine(line); }, settings, m_list.release());
    result.installed = out.installed;
    result.restored = out.restored;
    if (out.installed) {
        // The last two releases stay restorable by hand; a backup goes only once no journal needs it.
        if (!UpdateInstaller::journalPending(m_appDir))
            UpdateInstaller::pruneBackups(backupRoot, 2);
        m_end = End::NotRun;
    } else if (out.restored) {
        result.message = QStringLiteral("升级失败，已恢复原来的文件!!!");
    } else {
        result.message = QStringLiteral("升级失败，部分文件未能恢复，程序可能无法运行；下次启动时将再次恢复，"
                                        "原来的文件在 backup/%1/ 中!!!")
                             .arg(backupFolder());
    }
    if (!result.message.isEmpty() && out.kind != FailureKind::Unknown)
        result.message += QLatin1Char('\n') + FailureReason::text(out.kind);
    return result;
}
