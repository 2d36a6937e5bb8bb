/*
 * Builds the follow-up reminder list on the alarm family; detail() casts the base's detail window
 * to the reminder detail type.
 */
#include "Tfrm_Alarm.h"

#include "AlarmFamily.h"
#include "TFrm_AlarmDetail.h"

Tfrm_Alarm::Tfrm_Alarm(QWidget* parent) : RecordListWindow(AlarmFamily::get(), parent) {
    setObjectName(QStringLiteral("frm_Alarm"));
}

TFrm_AlarmDetail* Tfrm_Alarm::detail() const {
    return static_cast<TFrm_AlarmDetail*>(detailWindow());
}
