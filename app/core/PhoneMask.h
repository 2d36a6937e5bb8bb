#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class BatchDataSet;
struct TUser;

// Private telephone numbers: a number belongs to a user, known by user code (the registering agent
// for the owner's and customer's numbers, the handling agent for the deal party's). Others see it
// masked (the first three and the last four digits, the rest "*"), unless the agency shows every
// number (parameter DisPlayTel "1") or they hold the right 查看他人电话 (administrators do).
// Masking is for display only: a value typed in the data set shows and is stored as typed.
class PhoneMask {
public:
    static QString mask(const QString& phone);
    // Whether viewer sees whole a number owned by the user with code ownerCode; seesOthers: the
    // viewer holds 查看他人电话.
    static bool seesWhole(const QString& ownerCode, const TUser& viewer, bool showAll, bool seesOthers);
    // The same for the logged-in user and the parameter as they are now.
    static bool seesWhole(const QString& ownerCode);
    // The text shown to the logged-in user for a number owned by ownerCode.
    static QString shown(const QString& phone, const QString& ownerCode);
    // Shows the phone columns of every row of data masked by the rule, for the logged-in user and
    // the parameter as they are when a cell is drawn. owners: the column holding the owner's code
    // for each phone column; columns not named are owned by ownerColumn().
    static void install(BatchDataSet& data, const QStringList& phoneColumns,
                        const QHash<QString, QString>& owners = {});
    static QString ownerColumn() { return QStringLiteral("编辑人代码"); }
};
