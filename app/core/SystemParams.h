#pragma once

#include <QString>

// The parameter table S_参数表 and the program-wide routines around the settings record.

// Fills AppGlobals from the company profile and S_参数表 (after a successful login).
void LoadSystemParams();
// 参数值 of the row whose 编码 is name; empty when there is no such row.
QString GetParam(const QString& name);
// Sets 参数值 of the row whose 编码 is name; no row, no effect. Database errors propagate.
void SetParam(const QString& name, const QString& value);
// Turns the 业务联系电话 switch (DisPlayTel) on or off for every workstation; needs the right
// 系统配置 (RightRefused otherwise).
void SetShowTel(bool showAll);
