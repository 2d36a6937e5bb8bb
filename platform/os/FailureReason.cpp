/*
 * Maps a failure to what the user can do: text() gives the message box's second line, and the
 * three classifiers read a kind from a ReasonedError, from an errno value, or from a Qt file
 * device's error text, which fromFile passes on to fromErrno once it matches.
 */
#include "FailureReason.h"

#include "ReasonedError.h"

#include <QFileDevice>

#include <cerrno>
#include <cstring>

QString FailureReason::text(FailureKind kind) {
    switch (kind) {
    case FailureKind::Conflict:
        return QStringLiteral("该记录已被其他用户修改或删除,请刷新后重试!");
    case FailureKind::DiskFull:
        return QStringLiteral("磁盘空间已满，请清理磁盘后再试。");
    case FailureKind::ServerUnreachable:
        return QStringLiteral("无法连接数据库服务器，请检查网络及服务器后再试。");
    case FailureKind::Busy:
        return QStringLiteral("数据库正被其他工作站占用，请稍候再试。");
    case FailureKind::Unknown:
        break;
    }
    return {};
}

// dynamic_cast gives null for any other exception type, plain std::runtime_error included, so
// those map to Unknown.
FailureKind FailureReason::of(const std::exception& error) {
    const auto* reasoned = dynamic_cast<const ReasonedError*>(&error);
    return reasoned ? reasoned->kind() : FailureKind::Unknown;
}

FailureKind FailureReason::fromErrno(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return FailureKind::DiskFull;
    case ECONNREFUSED:
    case ECONNRESET:
    case ECONNABORTED:
    case ETIMEDOUT:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ENETDOWN:
        return FailureKind::ServerUnreachable;
    case EBUSY:
    case ETXTBSY:
        return FailureKind::Busy;
    default:
        return FailureKind::Unknown;
    }
}

FailureKind FailureReason::fromFile(const QFileDevice& file) {
    if (file.error() == QFileDevice::NoError)
        return FailureKind::Unknown;
    const QString text = file.errorString();
    // Only these four values are tried, so a file error yields DiskFull, Busy or Unknown, never
    // ServerUnreachable.
    for (int error : {ENOSPC, EDQUOT, EBUSY, ETXTBSY})
        if (text.contains(QString::fromLocal8Bit(std::strerror(error)), Qt::CaseInsensitive))
            return fromErrno(error);
    return FailureKind::Unknown;
}
