#pragma once

#include <QByteArrayView>
#include <QString>

// How the readers turn a spreadsheet's stored cell values into the texts the program reads.
class SheetCell {
public:
    // A number as a clerk would type it: no exponent for ordinary sizes, no trailing zeros.
    static QString number(double value);
    // A date serial number (days since the workbook's epoch) as "yyyy-MM-dd"; the time of day is
    // dropped. date1904: the workbook counts from 1904 (old Mac workbooks).
    static QString dateSerial(double serial, bool date1904 = false);
    // Whether a number format shows a date: the built-in date formats and any format whose code
    // holds y, m, d (outside quoted text, colours and conditions).
    static bool isDateFormat(int builtinId, const QString& code);
    // "AB12" -> 27 (0-based column); -1 when the reference has no letters.
    static int columnOf(const QString& reference);
    static int columnOf(QByteArrayView reference);
};
