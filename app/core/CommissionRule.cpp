/*
 * Proposes a commission from a price column. apply() checks the editor text with wanted(), parses
 * the price text with wholeAmount() into a whole number rounded half to even, and scales it with
 * propose(). Only after both succeed does it edit the row. Parsing and scaling throw
 * FieldValueError instead of returning a value that does not fit in 64 bits.
 */
#include "CommissionRule.h"

#include "BatchDataSet.h"
#include "FieldValueError.h"

#include <limits>

namespace {
// The message shared by every overflow case in this file.
QString tooLarge() {
    return QStringLiteral("金额超出范围,请检查输入!!!");
}
} // namespace

bool CommissionRule::wanted(const QString& editorText) {
    // Only an empty text or a lone "0" asks for a proposal; "0.0" or " 0" do not.
    return editorText.isEmpty() || editorText == QLatin1String("0");
}

qint64 CommissionRule::wholeAmount(const QString& amountText, const QString& column) {
    const QString t = amountText.trimmed();
    if (t.isEmpty())
        return 0;
    // Exact decimal rounding on the text: binary fractions would turn some halves into near-halves.
    int i = 0;
    bool negative = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        ++i;
    }
    const int intStart = i;
    // Only ASCII digits pass: isDigit() alone would accept digits from other scripts, which the
    // subtraction of '0' below cannot convert.
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
        ++i;
    const QString intPart = t.mid(intStart, i - intStart);
    QString frac;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        const int fracStart = i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
            ++i;
        frac = t.mid(fracStart, i - fracStart);
    }
    // The whole text must be consumed. "12." and ".5" pass, while "-" and "1e3" are refused.
    if (i != t.size() || (intPart.isEmpty() && frac.isEmpty()))
        throw FieldValueError(column, QStringLiteral("\"%1\"不是有效的金额!!!").arg(amountText));

    qint64 whole = 0;
    for (QChar c : intPart) {
        const int digit = c.unicode() - '0';
        // Checked before multiplying, so the running value never exceeds the qint64 maximum.
        if (whole > (std::numeric_limits<qint64>::max() - digit) / 10)
            throw FieldValueError(column, tooLarge());
        whole = whole * 10 + digit;
    }
    const QChar first = frac.isEmpty() ? QLatin1Char('0') : frac[0];
    bool restNonZero = false;
    for (int k = 1; k < frac.size(); ++k)
        restNonZero = restNonZero || frac[k] != QLatin1Char('0');
    // Halves go to the even neighbour: "2.5" gives 2, "3.5" gives 4, "2.51" gives 3. Only the
    // first fraction digit and whether any later digit is non-zero matter. A sign only flips the
    // rounded magnitude, so "-2.5" gives -2.
    const bool up =
        first > QLatin1Char('5') || (first == QLatin1Char('5') && (restNonZero || whole % 2 == 1));
    if (up) {
        if (whole == std::numeric_limits<qint64>::max())
            throw FieldValueError(column, tooLarge());
        ++whole;
    }
    return negative ? -whole : whole;
}

qint64 CommissionRule::propose(qint64 amount, int percent, const QString& column) {
    // Widened to 128 bits so amount * percent cannot overflow. The division truncates toward zero:
    // 1999 at 5 percent gives 9995 / 100 = 99.
    const __int128 product = static_cast<__int128>(amount) * percent / 100;
    if (product > std::numeric_limits<qint64>::max() || product < std::numeric_limits<qint64>::min())
        throw FieldValueError(column, tooLarge());
    return static_cast<qint64>(product);
}

bool CommissionRule::apply(BatchDataSet& data, const QString& editorText, const QString& commissionColumn,
                           const QString& priceColumn, int percent) {
    if (!wanted(editorText))
        return false;
    // Parsing and proposing both come before edit(), so a throw leaves the row unedited.
    const qint64 amount = wholeAmount(data.text(priceColumn), priceColumn);
    const qint64 commission = propose(amount, percent, commissionColumn);
    data.edit();
    data.setValue(commissionColumn, QVariant::fromValue<qlonglong>(commission));
    return true;
}
