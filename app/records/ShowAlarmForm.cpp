/*
 * Opens the follow-up reminder list with its detail window, and checks whether any reminder is
 * due, offering to open that list when one is.
 */
#include "ShowAlarmForm.h"

#include "AlarmFamily.h"
#include "DateText.h"
#include "FreeQuery.h"
#include "MessageBoxService.h"
#include "ProgramEnd.h"
#include "Session.h"
#include "ShowRecordForm.h"
#include "SqlDialect.h"
#include "TFrm_AlarmDetail.h"
#include "Tfrm_Alarm.h"

#include <QDate>

void ShowAlarmForm() {
    ShowRecordForm<Tfrm_Alarm, TFrm_AlarmDetail>();
}

void AlarmCheck(QWidget* parent) {
    DatabaseConnection* connection = Session::openConnection();
    // Nothing is checked once the program is ending or when no connection opens.
    if (ProgramEnd::requested() || !connection)
        return;
    const SqlDialect& dialect = connection->dialect();
    FreeQuery q(*connection);
    // The query spans from AlarmFamily::Days days before today up to today, for AlarmFamily's
    // state; only whether any row comes back matters.
    q.setSql(dialect.withBooleanLiterals(AlarmFamily::query()));
    q.setParam(QStringLiteral("BeginDate"),
               dialect.dateParam(DateText::format(QDate::currentDate().addDays(-AlarmFamily::Days))));
    q.setParam(QStringLiteral("EndDate"), dialect.dateParam(DateText::today()));
    q.setParam(QStringLiteral("Stat"), AlarmFamily::state());
    q.open();
    const bool due = !q.isEmpty();
    q.close();
    if (!due)
        return;
    if (MessageBoxService::ask(parent, QStringLiteral("有房屋出租报警,需要直接进入功能模块吗？")))
        ShowAlarmForm();
}
