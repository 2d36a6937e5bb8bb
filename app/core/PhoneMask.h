#pragma once

#include <QString>
#include <QStringList>

class BatchDataSet;
struct TUser;

// Private telephone numbers: the owner's and the customer's numbers of a record registered by
// another agent show masked to operators (the first three and the last four digits, the rest "*"),
// unless the agency shows every number (parameter DisPlayTel "1"). The registering agent and the
// administrators always see them whole.
class PhoneMask {
public:
    static QString mask(const QString& phone);
    // Whether viewer sees the numbers of a record whose 编辑人 is registeredBy whole.
    static bool seesWhole(const QString& registeredBy, const TUser& viewer, bool showAll);
    // The text shown to the logged-in user for a number of a record registered by registeredBy.
    static QString shown(const QString& phone, const QString& registeredBy);
    // Shows the phone columns of every row of data masked by the rule, for the logged-in user and
    // the parameter as they are when a cell is drawn.
    static void install(BatchDataSet& data, const QStringList& phoneColumns);
    static QString ownerColumn() { return QStringLiteral("编辑人"); }
};
