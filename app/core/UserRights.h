#pragma once

#include <QList>
#include <QSet>
#include <QString>

class DatabaseConnection;
struct TUser;

// What a user may do besides the daily work, one list for every window. Administrators hold every
// right; an operator holds the defaults below unless an administrator granted or withdrew a right
// for that user's code (S_用户权限, the same on every workstation). Windows ask before they act and
// show refusalText() in a "提示" box; the core routines behind them ask again.
class UserRights {
public:
    enum class Right {
        SeeOthersPhones, // 查看他人电话
        Export,          // 导出
        Import,          // 导入: listings and clients read from spreadsheets
        DeleteRecords,   // 删除记录
        AllFigures,      // 报表与全部业务统计: every agent's figures
        SystemConfig,    // 系统配置, the 业务联系电话 switch included
        RestoreCompact,  // 恢复与整理 (a backup stays open to everyone)
        UserAdmin,       // 用户管理
        AuditLog,        // 操作日志
    };

    static QList<Right> all();
    static QString name(Right right);
    // Whether an operator holds right when no administrator decided otherwise.
    static bool operatorDefault(Right right);
    static QString table() { return QStringLiteral("S_用户权限"); }
    static QString refusalText() { return QStringLiteral("无权限,请找管理员!!!"); }

    // The rights user holds, read from connection.
    static QSet<Right> read(DatabaseConnection& connection, const TUser& user);
    // Whether the logged-in user holds right (false without a session or a login).
    static bool held(Right right);
    // Throws RightRefused with refusalText() unless the logged-in user holds right.
    static void require(Right right);
    // Grants or withdraws right for the operator userCode; only a holder of 用户管理 who is an
    // administrator may, and the change is logged (without values of passwords, there are none).
    static void store(const QString& userCode, Right right, bool allowed);
    // The rights userCode holds as an operator (defaults with the stored decisions).
    static QSet<Right> operatorRights(DatabaseConnection& connection, const QString& userCode);
};

size_t qHash(UserRights::Right right, size_t seed = 0);
