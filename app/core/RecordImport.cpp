/*
 * Imports a spreadsheet sheet as new records of a family in two passes. survey() reads the whole
 * sheet, prepares each row (converting every mapped cell, checking it against the dictionary, and
 * looking for duplicates within the file and in the table), counts the rows that would fail, and
 * may keep a packed copy of the rows. run() then reads that copy, or the file again, and writes
 * the rows through a BatchDataSet in batches of m_batchSize, applying each batch as one unit.
 * setMapping() must come before either pass, since prepare() reads the targets it sets. Both
 * passes clear the per-file duplicate state at their start and at their end.
 */
#include "RecordImport.h"

#include "AuditTrail.h"
#include "BatchDataSet.h"
#include "BillNumbers.h"
#include "CompareKeys.h"
#include "DatabaseConnection.h"
#include "DateText.h"
#include "DbError.h"
#include "FamilyWatchers.h"
#include "FreeQuery.h"
#include "RecordFamily.h"
#include "RecordStateMachine.h"
#include "Session.h"
#include "SpreadsheetReader.h"
#include "UserRights.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace {

// Text over 30 characters is cut to its first 30 plus "…", so a 40-character cell is shown as 30
// characters and an ellipsis.
QString quoted(const QString& caption, const QString& text) {
    return QStringLiteral("%1“%2”").arg(caption,
                                        text.size() > 30 ? text.left(30) + QStringLiteral("…") : text);
}

// Commas, ASCII or full-width, are read as thousands separators: "1,234.5" gives 1234.5. Empty
// text, infinity and NaN are refused.
bool readNumber(const QString& text, double* value) {
    QString t = text.trimmed();
    t.remove(u',');
    t.remove(u'，');
    bool ok = false;
    *value = t.toDouble(&ok);
    return ok && !t.isEmpty() && std::isfinite(*value);
}

// DateText comes first; the pattern then takes year, month and day joined by -, /, . or 年/月, an
// optional 日, and anything after a space, such as a time. Numbers that are out of range, like
// month 13, give an invalid QDate, which convert() reports.
QDate readDate(const QString& text) {
    const QDate d = DateText::parse(text);
    if (d.isValid())
        return d;
    static const QRegularExpression parts(
        QStringLiteral("^\\s*(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?(\\s.*)?$"));
    const QRegularExpressionMatch m = parts.match(text);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

// Cells holding only whitespace count as empty, and so does a row with no cells.
bool isEmptyRow(const QStringList& cells) {
    for (const QString& c : cells)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

// Drops trailing colons, ASCII or full-width, so an editor label like "房屋地址：" becomes "房屋地址".
QString label(const QString& text) {
    QString t = text.trimmed();
    while (t.endsWith(u':') || t.endsWith(u'：'))
        t.chop(1);
    return t;
}

// A row's cells in one string: each cell its length (two units) and its text.
QString packed(const QStringList& cells) {
    // Reserves the exact final length: every cell's text plus its two length units.
    qsizetype n = 0;
    for (const QString& c : cells)
        n += c.size() + 2;
    QString out;
    out.reserve(n);
    for (const QString& c : cells) {
        // The length goes in low 16 bits first, then high: the cells "ab" and "" pack as the units
        // 2, 0, 'a', 'b', 0, 0.
        out += QChar(char16_t(c.size() & 0xFFFF));
        out += QChar(char16_t((c.size() >> 16) & 0xFFFF));
        out += c;
    }
    return out;
}

QStringList unpacked(const QString& packed) {
    QStringList cells;
    // Reverses packed(): the units 2, 0, 'a', 'b', 0, 0 read back as "ab" and "". The loop ends
    // when fewer than two units remain.
    for (qsizetype i = 0; i + 1 < packed.size();) {
        const qsizetype n = qsizetype(packed[i].unicode()) | (qsizetype(packed[i + 1].unicode()) << 16);
        cells << packed.mid(i + 2, n);
        i += 2 + n;
    }
    return cells;
}

// What tells a file changed since it was read: its size and the time it was written.
std::pair<qint64, qint64> stamp(const QString& path) {
    const QFileInfo info(path);
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

// For as long as it lives, the page cache of a file connection holds 48 MB.
class LargerPageCache {
public:
    // Only a SqlCipher connection is changed; on any other engine m_was stays null and the
    // destructor does nothing.
    explicit LargerPageCache(DatabaseConnection& connection) : m_connection(connection) {
        if (connection.engine() != SqlEngine::SqlCipher)
            return;
        // The setting in force now, saved so the destructor can restore it.
        m_was = pragma(QStringLiteral("PRAGMA cache_size"));
        // A negative cache_size counts kibibytes: -49152 is 48 MB.
        pragma(QStringLiteral("PRAGMA cache_size = -%1").arg(Kilobytes));
    }
    // Restores the saved size; the error is swallowed because a destructor must not throw.
    ~LargerPageCache() {
        if (m_was.isNull())
            return;
        try {
            pragma(QStringLiteral("PRAGMA cache_size = %1").arg(m_was.toLongLong()));
        } catch (const DbError&) {
            // The cache stays larger until the connection closes: no harm.
        }
    }
    // A copy would restore the setting a second time.
    LargerPageCache(const LargerPageCache&) = delete;
    LargerPageCache& operator=(const LargerPageCache&) = delete;

private:
    static constexpr int Kilobytes = 48 * 1024;
    // Runs the statement and returns the first column of its first row, or a null QVariant when it
    // returns no row.
    QVariant pragma(const QString& sql) {
        QSqlQuery q(m_connection.database());
        if (!q.exec(sql))
            throw DbError::fromSqlError(q.lastError(), sql);
        return q.next() ? q.value(0) : QVariant();
    }
    DatabaseConnection& m_connection;
    QVariant m_was;
};

} // namespace

// Checks the import right before anything else, then opens the family's data set with no rows. The
// data set only gives the columns and appends the new rows, with the family's watchers and audit
// trail attached as in its windows.
RecordImport::RecordImport(const RecordFamily& family, DatabaseConnection& connection)
    : m_family(family), m_connection(connection), m_data(std::make_unique<BatchDataSet>(connection)) {
    UserRights::require(UserRights::Right::Import);
    m_data->setSql(family.baseSql + QStringLiteral(" where 1=0"));
    m_data->setTableName(family.table);
    m_data->setKeyField(family.keyField);
    FamilyWatchers::attach(family, *m_data);
    AuditTrail::watch(*m_data, family.listCaption);
    // The numbering function captures the connection's address and a copy of the bill type, not
    // the family, and draws count bill numbers at once.
    DatabaseConnection* db = &connection;
    const QString billType = family.billType;
    m_data->setNumbering(family.billColumn, [db, billType](int count) {
        QVariantList numbers;
        for (const QString& n : NextBillNos(*db, billType, count))
            numbers << n;
        return numbers;
    });
    m_data->open();

    // What a clerk's new record gets by itself is not taken from the sheet: the key, the bill
    // number, the state, the presets (date, clerk), the deal and the owners' user codes.
    QSet<QString> own{family.keyField, family.billColumn};
    if (family.hasStates())
        own.insert(family.stateColumn);
    for (const RecordFamily::Preset& p : family.presets) {
        own.insert(p.column);
        // For a preset name column such as 编辑人, its code column too.
        own.insert(RecordFamily::userCodeColumn(p.column));
    }
    for (const QString& c : family.dealColumns())
        own.insert(c);
    own.insert(QStringLiteral("编辑人代码"));
    own.insert(QStringLiteral("受理人代码"));
    // Editor name to dictionary type, used to tell which pick edits give a column its dictionary.
    QHash<QString, QString> dictOfEditor;
    for (const RecordFamily::PickList& p : family.pickLists)
        dictOfEditor.insert(p.editor, p.dictType);

    // Every column that is not the record's own becomes importable. Its names collect the column
    // name, its grid caption and its editor's label, and its kind and length limit come from the
    // data set.
    const QStringList names = m_data->columnNames();
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        if (own.contains(name))
            continue;
        ImportColumn c;
        c.column = name;
        c.caption = name;
        c.names << name;
        c.kind = m_data->columnKind(i);
        c.maxLength = m_data->maxLength(i);
        for (const RecordFamily::GridColumn& g : family.columns)
            if (g.column == name && !g.caption.isEmpty())
                c.names << g.caption;
        for (const RecordFamily::Editor& e : family.editors) {
            if (e.column != name)
                continue;
            if (!e.label.isEmpty()) {
                // Problem messages then call the column by the label the detail window shows.
                c.caption = label(e.label);
                c.names << c.caption;
            }
            // A pick list named after its column holds that column's whole values (产权证号头
            // offers only the start of a number).
            if (e.kind == RecordFamily::EditorKind::PickEdit && dictOfEditor.value(e.name) == name)
                c.dictType = name;
        }
        m_columns << c;
    }

    // Every dictionary value, grouped by type. passes() and addToDictionary() keep using this
    // cache, so values added during the import count at once.
    FreeQuery q(connection);
    q.setSql(QStringLiteral("Select TypeName, Value from S_字典"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        m_dictionary[q.text(QStringLiteral("TypeName"))].insert(q.text(QStringLiteral("Value")));
}

RecordImport::~RecordImport() = default;

// A linear search; -1 when no importable column has this name.
int RecordImport::columnOf(const QString& column) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].column == column)
            return i;
    return -1;
}

// One target per sheet column, by position. An empty or unknown name gives -1, and prepare()
// ignores that cell.
void RecordImport::setMapping(const QStringList& targets) {
    m_mapping = targets;
    m_targets.clear();
    for (const QString& t : targets)
        m_targets << (t.isEmpty() ? -1 : columnOf(t));
}

// Reads one trimmed cell as the column's kind. A failure sets problem and returns a null QVariant.
QVariant RecordImport::convert(const ImportColumn& c, const QString& raw, QString* problem) const {
    const QString text = raw.trimmed();
    switch (c.kind) {
    case BatchDataSet::ColumnKind::Integer:
    case BatchDataSet::ColumnKind::Money: {
        // An empty number cell gives null, which writeBatch() leaves unset.
        if (text.isEmpty())
            return {};
        double v = 0;
        if (!readNumber(text, &v)) {
            *problem = quoted(c.caption, text) + QStringLiteral("不是数字");
            return {};
        }
        if (c.kind == BatchDataSet::ColumnKind::Integer) {
            // Whole values within ±2147483647 pass: "12.0" gives 12, while "12.5" is a problem.
            if (v != std::floor(v) || std::fabs(v) > 2147483647.0) {
                *problem = quoted(c.caption, text) + QStringLiteral("不是整数");
                return {};
            }
            return QVariant(qint64(v));
        }
        return QVariant(v);
    }
    case BatchDataSet::ColumnKind::Date: {
        if (text.isEmpty())
            return {};
        const QDate d = readDate(text);
        if (!d.isValid()) {
            *problem = quoted(c.caption, text) + QStringLiteral("不是日期");
            return {};
        }
        return d;
    }
    case BatchDataSet::ColumnKind::Boolean: {
        // Matched without case, so "YES" and "Y" count too.
        static const QStringList yes{QStringLiteral("是"), QStringLiteral("1"),   QStringLiteral("true"),
                                     QStringLiteral("y"),  QStringLiteral("yes"), QStringLiteral("√")};
        // The null QString in this list makes an empty cell read as false.
        static const QStringList no{QStringLiteral("否"), QStringLiteral("0"),  QStringLiteral("false"),
                                    QStringLiteral("n"),  QStringLiteral("no"), QString()};
        if (yes.contains(text, Qt::CaseInsensitive))
            return true;
        if (no.contains(text, Qt::CaseInsensitive))
            return false;
        *problem = quoted(c.caption, text) + QStringLiteral("不是“是”或“否”");
        return {};
    }
    default:
        break;
    }
    // Text is limited to maxLength UTF-16 units when the column has a limit; beyond it, the cell
    // is a problem.
    if (c.maxLength > 0 && text.size() > c.maxLength) {
        *problem = quoted(c.caption, text) + QStringLiteral("过长（最多 %1 字）").arg(c.maxLength);
        return {};
    }
    return text;
}

// Converts every mapped cell of one sheet line and keeps the raw cells for the skipped list. A
// cell with a problem adds no value. A value missing from its dictionary is only noted here;
// passes() decides later, against the dictionary as it is then.
RecordImport::Row RecordImport::prepare(int line, const QStringList& cells) {
    Row row;
    row.line = line;
    row.cells = cells;
    row.values.reserve(m_targets.size());
    QStringList phoneKeys;
    QString addressKey;
    for (int i = 0; i < m_targets.size(); ++i) {
        const int target = m_targets[i];
        if (target < 0)
            continue;
        const ImportColumn& c = m_columns[target];
        QString problem;
        const QVariant v = convert(c, cells.value(i), &problem);
        if (!problem.isEmpty()) {
            row.problems << problem;
            continue;
        }
        // Checked only for columns whose pick list is named after the column, and only for
        // non-empty values.
        if (!c.dictType.isEmpty() && !v.toString().isEmpty() &&
            !m_dictionary.value(c.dictType).contains(v.toString()))
            row.notInDictionary.append({c.dictType, v.toString()});
        row.values.append({target, v});
        if (m_family.duplicatePhones.contains(c.column))
            if (const QString k = CompareKeys::phoneKey(v.toString()); !k.isEmpty())
                phoneKeys << k;
        if (m_family.duplicateAddress && c.column == QStringLiteral("房屋地址"))
            addressKey = CompareKeys::addressKey(v.toString());
    }
    for (const QString& k : std::as_const(phoneKeys))
        if (const int first = m_filePhones.value(k); first > 0 && first != line)
            row.duplicates << QStringLiteral("电话与第 %1 行相同").arg(first);
    if (!addressKey.isEmpty())
        if (const int first = m_fileAddresses.value(addressKey); first > 0 && first != line)
            row.duplicates << QStringLiteral("地址与第 %1 行相同").arg(first);
    // Only a row that can be imported stands in the way of the rows after it.
    if (row.problems.isEmpty()) {
        for (const QString& k : std::as_const(phoneKeys))
            m_filePhones.insert(k, line);
        if (!addressKey.isEmpty())
            m_fileAddresses.insert(addressKey, line);
    }
    return row;
}

// Reads the registered keys once per pass. Only a hash of each key is kept, a pre-filter that
// checkRegistered() confirms with an exact query, so a hash collision costs a query, not a false
// duplicate. With duplicateState set, rows in any other state are skipped.
void RecordImport::readRegistered() {
    if (m_registeredRead)
        return;
    m_registeredPhones.clear();
    m_registeredAddresses.clear();
    const auto read = [this](const QString& keySql, QSet<size_t>& into) {
        const bool byState = !m_family.duplicateState.isEmpty();
        const QString sql =
            QStringLiteral("Select %1%2 from %3")
                .arg(keySql, byState ? QStringLiteral(", ") + m_family.stateColumn : QString(),
                     m_family.table);
        // Row by row from the engine: a long table costs a hash a key, not its rows.
        QSqlQuery q(m_connection.database());
        q.setForwardOnly(true);
        if (!q.exec(sql))
            throw DbError::fromSqlError(q.lastError(), sql);
        while (q.next()) {
            if (byState && q.value(1).toString().trimmed() != m_family.duplicateState)
                continue;
            const QString key = q.value(0).toString();
            if (!key.isEmpty())
                into.insert(qHash(key));
        }
    };
    for (const QString& column : m_family.duplicatePhones)
        read(CompareKeys::phoneKeySql(column, m_connection.engine()), m_registeredPhones);
    if (m_family.duplicateAddress)
        read(CompareKeys::addressKeySql(QStringLiteral("房屋地址"), m_connection.engine()),
             m_registeredAddresses);
    m_registeredRead = true;
}

// Adds the keys of rows just written, so the pre-filter of later batches finds them without
// reading the table again.
void RecordImport::noteRegistered(const Row& row) {
    for (const auto& [target, v] : row.values) {
        const QString& column = m_columns[target].column;
        if (m_family.duplicatePhones.contains(column)) {
            if (const QString k = CompareKeys::phoneKey(v.toString()); !k.isEmpty())
                m_registeredPhones.insert(qHash(k));
        } else if (m_family.duplicateAddress && column == QStringLiteral("房屋地址")) {
            if (const QString k = CompareKeys::addressKey(v.toString()); !k.isEmpty())
                m_registeredAddresses.insert(qHash(k));
        }
    }
}

// Marks the rows of one batch whose phone or address is already in the table. Nothing is done when
// the family compares neither.
void RecordImport::checkRegistered(QList<Row>& rows) {
    if (rows.isEmpty() || (m_family.duplicatePhones.isEmpty() && !m_family.duplicateAddress))
        return;
    readRegistered();
    // The keys of every row that the table may hold, then one statement per compared column for
    // all of them, each using the key's index.
    QHash<QString, QList<int>> phones;
    QHash<QString, QList<int>> addresses;
    for (int r = 0; r < rows.size(); ++r) {
        for (const auto& [target, v] : std::as_const(rows[r].values)) {
            const QString& column = m_columns[target].column;
            if (m_family.duplicatePhones.contains(column)) {
                // Only keys whose hash is among the registered ones go to the exact lookup;
                // several rows may share a key.
                if (const QString k = CompareKeys::phoneKey(v.toString());
                    !k.isEmpty() && m_registeredPhones.contains(qHash(k)))
                    phones[k] << r;
            } else if (m_family.duplicateAddress && column == QStringLiteral("房屋地址")) {
                if (const QString k = CompareKeys::addressKey(v.toString());
                    !k.isEmpty() && m_registeredAddresses.contains(qHash(k)))
                    addresses[k] << r;
            }
        }
    }
    const auto lookUp = [&](const QHash<QString, QList<int>>& keys, const QString& keySql,
                            const QString& what) {
        if (keys.isEmpty())
            return;
        // One placeholder per distinct key: :K0, :K1 and so on.
        const QStringList list = keys.keys();
        QStringList places;
        for (int i = 0; i < list.size(); ++i)
            places << QStringLiteral(":K%1").arg(i);
        FreeQuery q(m_connection);
        const QString state =
            m_family.duplicateState.isEmpty() ? QString() : QStringLiteral(", ") + m_family.stateColumn;
        q.setSql(QStringLiteral("Select %1 as DupKey, %2%3 from %4 where %1 IN (%5)")
                     .arg(keySql, m_family.billColumn, state, m_family.table, places.join(u',')));
        for (int i = 0; i < list.size(); ++i)
            q.setParam(QStringLiteral("K%1").arg(i), list[i]);
        q.open();
        QHash<int, QStringList> found;
        for (q.first(); !q.eof(); q.next()) {
            // Rows outside duplicateState do not count, as in readRegistered().
            if (!m_family.duplicateState.isEmpty() &&
                q.text(m_family.stateColumn).trimmed() != m_family.duplicateState)
                continue;
            for (int r : keys.value(q.text(QStringLiteral("DupKey"))))
                if (!found[r].contains(q.text(m_family.billColumn)))
                    found[r] << q.text(m_family.billColumn);
        }
        // At most three bill numbers are named, then " 等": five matches show the first three
        // followed by 等.
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            QStringList bills = it.value();
            const int more = int(bills.size()) - 3;
            bills = bills.mid(0, 3);
            rows[it.key()].duplicates << QStringLiteral("%1已登记：%2%3")
                                             .arg(what, bills.join(QStringLiteral("、")),
                                                  more > 0 ? QStringLiteral(" 等") : QString());
        }
    };
    for (const QString& column : m_family.duplicatePhones) {
        QHash<QString, QList<int>> ofColumn;
        // Any of the row's numbers against each registered number column.
        ofColumn = phones;
        // The keys from all of a row's phone columns are looked up in each compared column, so one
        // number may bring a message per column.
        lookUp(ofColumn, CompareKeys::phoneKeySql(column, m_connection.engine()), QStringLiteral("电话"));
    }
    lookUp(addresses, CompareKeys::addressKeySql(QStringLiteral("房屋地址"), m_connection.engine()),
           QStringLiteral("地址"));
}

// The file's keys and the registered hashes go; the hashes are read again on the next check.
void RecordImport::forgetFileRows() {
    m_filePhones.clear();
    m_fileAddresses.clear();
    // The next pass reads the table again: others may have saved meanwhile.
    m_registeredRead = false;
    m_registeredPhones.clear();
    m_registeredAddresses.clear();
}

// Problems always block. Duplicates block unless m_importDuplicates is set. Dictionary misses
// block only while the value is still missing from the cache.
bool RecordImport::passes(const Row& row) const {
    if (!row.problems.isEmpty() || (!row.duplicates.isEmpty() && !m_importDuplicates))
        return false;
    for (const auto& [type, value] : row.notInDictionary)
        if (!m_dictionary.value(type).contains(value))
            return false;
    return true;
}

// Problems, then dictionary misses, then duplicates, joined by full-width semicolons.
QString RecordImport::reasonOf(const Row& row) {
    QStringList all = row.problems;
    for (const auto& [type, value] : row.notInDictionary)
        all << QStringLiteral("“%1”不在字典“%2”中").arg(value, type);
    all << row.duplicates;
    return all.join(QStringLiteral("；"));
}

// Does nothing for an empty or known value; otherwise inserts it, adds it to the cache and records
// an audit event.
void RecordImport::addToDictionary(const QString& type, const QString& value) {
    if (value.isEmpty() || m_dictionary.value(type).contains(value))
        return;
    FreeQuery q(m_connection);
    q.setSql(QStringLiteral("insert into S_字典 (TypeName, Value) values (:TypeName, :Value)"));
    q.setParam(QStringLiteral("TypeName"), type);
    q.setParam(QStringLiteral("Value"), value);
    q.execute();
    m_dictionary[type].insert(value);
    AuditTrail::event(m_connection, QStringLiteral("字典"), AuditTrail::inserted(),
                      QStringLiteral("%1：%2").arg(type, value));
}

// The first row with any non-empty cell is the header; returning false from the callback stops the
// reader there. For a sheet of empty rows, the result is empty and *line is 0.
QStringList RecordImport::headers(const QString& path, int sheet, int* line) {
    QStringList found;
    int at = 0;
    SpreadsheetReader::read(path, sheet, [&](int l, const QStringList& cells) {
        if (isEmptyRow(cells))
            return true;
        found = cells;
        at = l;
        return false;
    });
    for (QString& h : found)
        h = h.trimmed();
    if (line)
        *line = at;
    return found;
}

// A kept copy serves only the same path and sheet, with the size and write time it had when read.
bool RecordImport::copyFits(const QString& path, int sheet) const {
    if (!m_copy || m_copy->path != path || m_copy->sheet != sheet)
        return false;
    const auto [size, modified] = stamp(path);
    return size == m_copy->size && modified == m_copy->modified;
}

// Reads the whole sheet without writing, to show problems, dictionary misses and the first rows
// before the import.
RecordImport::Survey RecordImport::survey(const QString& path, int sheet, const Progress& progress) {
    forgetFileRows();
    m_copy.reset();
    auto copy = std::make_unique<SheetCopy>();
    copy->path = path;
    copy->sheet = sheet;
    std::tie(copy->size, copy->modified) = stamp(path);
    Survey s;
    s.headers = headers(path, sheet, &s.headerLine);
    copy->headers = s.headers;
    copy->headerLine = s.headerLine;
    // Rows wait in pending until m_batchSize of them can be checked against the table together.
    QList<Row> pending; // checked against the database a batch at a time
    const auto flush = [&] {
        checkRegistered(pending);
        for (Row& r : pending) {
            if (!passes(r))
                ++s.rowsWithProblems;
            for (const auto& [type, value] : std::as_const(r.notInDictionary)) {
                QStringList& values = s.notInDictionary[type];
                // At most 500 distinct values per dictionary type are listed.
                if (!values.contains(value) && values.size() < 500)
                    values << value;
            }
            if (s.firstRows.size() < previewRows)
                s.firstRows << r;
        }
        pending.clear();
    };
    // read counts every line the reader reports, header and empty lines included, and is what
    // progress is told.
    int read = 0;
    bool stopped = false;
    SpreadsheetReader::read(path, sheet, [&](int line, const QStringList& cells) {
        ++read;
        if (line <= s.headerLine || isEmptyRow(cells))
            return true;
        ++s.rows;
        if (copy) {
            copy->rows.push_back({line, read, packed(cells)});
            // The packed length of the row. Once the total passes maxCopyChars, the copy is
            // dropped for good.
            copy->chars += copy->rows.back().cells.size();
            if (copy->chars > maxCopyChars)
                copy.reset(); // the import reads the file again
        }
        pending << prepare(line, cells);
        if (pending.size() >= m_batchSize) {
            flush();
            // Progress is asked only after a batch. Stopping skips the final flush and keeps no
            // copy.
            if (progress && !progress(read)) {
                stopped = true;
                return false;
            }
        }
        return true;
    });
    if (!stopped) {
        flush();
        // Kept only when the whole sheet was read, and the file did not change meanwhile.
        if (copy && stamp(path) == std::pair(copy->size, copy->modified))
            m_copy = std::move(copy);
    }
    // Clears the file's keys so run() starts from none.
    forgetFileRows();
    return s;
}

// Writes the rows of one batch that pass into the data set, then applies them all together. An
// error from applyBatch() reaches run().
void RecordImport::writeBatch(QList<Row>& batch, Outcome& outcome) {
    checkRegistered(batch);
    const Session& session = Session::current();
    const QDate today = QDate::currentDate();
    int written = 0;
    QList<const Row*> rowsWritten;
    for (const Row& row : std::as_const(batch)) {
        if (!passes(row)) {
            outcome.skipped.append({row.line, row.cells, reasonOf(row)});
            continue;
        }
        // Each row starts with what a clerk's new row gets (bill number, presets, user) before the
        // sheet's values; null values leave those untouched.
        m_data->append();
        try {
            RecordStateMachine(m_family, *m_data)
                .presetNewRow(session.CurrentUser.UserFullName, today, session.CurrentUser.UserCode);
            for (const auto& [target, v] : row.values)
                if (!v.isNull())
                    m_data->setValue(m_columns[target].column, v);
            m_data->post();
            ++written;
            rowsWritten << &row;
        } catch (const DbError& e) {
            // A value the column cannot hold after all: this row stays out, the others go on.
            m_data->cancel();
            outcome.skipped.append({row.line, row.cells, e.message()});
        }
    }
    if (written > 0) {
        // Applies the posted rows as one batch.
        m_data->applyBatch();
        ++outcome.batches;
        outcome.imported += written;
        // The rows after these find them registered, as they would in the table.
        for (const Row* row : std::as_const(rowsWritten))
            noteRegistered(*row);
    }
    // The written rows are not kept: a long sheet costs one batch of memory.
    m_data->open();
    // Empties the batch so the caller fills it anew.
    batch.clear();
}

// Writes the sheet's rows, except the lines in leftOut, and reports what was imported, skipped or
// failed.
RecordImport::Outcome RecordImport::run(const QString& path, int sheet, const QSet<int>& leftOut,
                                        const Progress& progress) {
    UserRights::require(UserRights::Right::Import);
    forgetFileRows();
    // The batches insert into every index of the table at random places: on the file, a page cache
    // that holds those indexes spares reading and deciphering their pages again batch after batch.
    const LargerPageCache cache(m_connection);
    Outcome outcome;
    // The rows the survey kept, when it read this very file; the file otherwise.
    const std::unique_ptr<SheetCopy> copy = copyFits(path, sheet) ? std::move(m_copy) : nullptr;
    m_copy.reset();
    int headerLine = 0;
    if (copy) {
        outcome.headers = copy->headers;
        headerLine = copy->headerLine;
    } else {
        outcome.headers = headers(path, sheet, &headerLine);
    }
    QList<Row> batch;
    int read = 0;
    const auto take = [&](int line, const QStringList& cells) {
        if (line <= headerLine || isEmptyRow(cells))
            return true;
        // A line left out is recorded as skipped at once; the other rows are recorded only when
        // their batch is written, which is why the list is sorted at the end.
        if (leftOut.contains(line)) {
            outcome.skipped.append({line, cells, QStringLiteral("未选择导入")});
            return true;
        }
        batch << prepare(line, cells);
        if (batch.size() >= m_batchSize) {
            writeBatch(batch, outcome);
            // A stop after a written batch leaves nothing pending, since writeBatch() emptied it.
            if (progress && !progress(read)) {
                outcome.cancelled = true;
                return false;
            }
        }
        return true;
    };
    try {
        if (copy) {
            // read takes the count the file reading had at this row, so progress matches that of a
            // run from the file.
            for (const SheetCopy::Kept& k : copy->rows) {
                read = k.read;
                if (!take(k.line, unpacked(k.cells)))
                    break;
            }
        } else {
            SpreadsheetReader::read(path, sheet, [&](int line, const QStringList& cells) {
                ++read;
                return take(line, cells);
            });
        }
        // The last, partial batch, unless the user stopped.
        if (!outcome.cancelled && !batch.isEmpty())
            writeBatch(batch, outcome);
    } catch (const DbError& e) {
        // The failed batch rolled back whole; what was committed before it stays.
        m_data->cancelBatch();
        outcome.error = e.message();
    }
    forgetFileRows();
    // In the sheet's order, however the batches fell.
    std::stable_sort(outcome.skipped.begin(), outcome.skipped.end(),
                     [](const Skipped& a, const Skipped& b) { return a.line < b.line; });
    if (outcome.imported > 0)
        AuditTrail::event(m_connection, m_family.listCaption, QStringLiteral("导入"),
                          QStringLiteral("%1 行").arg(outcome.imported));
    return outcome;
}
