/*
 * Builds a session over a fresh scratch database on one engine, set up as it would be after a
 * login, and gives tests small helpers that write and read rows through that session's own
 * connection. The constructor sets the date format, opens the connection with the scratch
 * database's settings, and fills in the current user and the program-wide settings. Every helper
 * then runs a FreeQuery on that connection. engines() and addEngineRows() let one test class run
 * once per engine that is available.
 */
#include "SessionTestBed.h"

#include "DatabaseConnection.h"
#include "DateText.h"
#include "FreeQuery.h"
#include "Session.h"
#include "TSetValue.h"
#include "TUser.h"
#include "TestSupport.h"

#include <QDir>
#include <QTest>

SessionTestBed::SessionTestBed(const QString& engine) : m_db(engine) {
    // The ISO short format is set before the session exists, so date text the core makes during a
    // test is ISO from the first query on.
    DateText::setShortFormat(QString::fromLatin1(DateText::Iso));
    m_session = std::make_unique<Session>();
    // m_db is declared before m_session and is built in the initializer list, so the scratch
    // database and its settings already exist when the connection opens.
    m_session->ADOConnection1.open(m_db.settings());
    // The user is reset to a default TUser first, so any field not set below keeps TUser's
    // default.
    m_session->CurrentUser = TUser();
    m_session->CurrentUser.UserFullName = QStringLiteral("张三");
    m_session->CurrentUser.UserCode = QStringLiteral("zs");
    m_session->CurrentUser.UserType = QStringLiteral("操作员");
    m_session->AppGlobals = TSetValue();
    m_session->AppGlobals.LeaseCommission = 30;
    m_session->AppGlobals.SaleCommission = 2;
    m_session->AppGlobals.PrintMode = 1;
    m_session->AppGlobals.CompanyName = QStringLiteral("安居房屋中介");
    m_session->AppGlobals.CompanyTel = QStringLiteral("0571-88886666");
    m_session->AppGlobals.AppPath = TestSupport::programDir();
}

// Defaulted here rather than in the header because Session is only forward-declared there, and
// unique_ptr<Session> needs the complete type where it is destroyed.
SessionTestBed::~SessionTestBed() = default;

QStringList SessionTestBed::engines() {
    // sqlcipher is always listed; postgresql is added only when TestSupport::pgAvailable() reports
    // its server.
    QStringList list{QStringLiteral("sqlcipher")};
    if (TestSupport::pgAvailable())
        list << QStringLiteral("postgresql");
    return list;
}

void SessionTestBed::addEngineRows() {
    QTest::addColumn<QString>("engine");
    // Each row's tag and its "engine" value are the engine name; tests read the value with
    // QFETCH_GLOBAL.
    for (const QString& e : engines())
        QTest::newRow(qPrintable(e)) << e;
}

DatabaseConnection& SessionTestBed::connection() {
    return m_session->ADOConnection1;
}

int SessionTestBed::insertRow(const QString& table, const QVariantMap& values) {
    ScratchDatabase::insertRow(connection(), table, values);
    FreeQuery q(connection());
    // The returned ID is the table's largest ID after the insert. It is the new row's ID only
    // while IDs rise with each insert and nothing writes between the two statements: rows 1 and 2,
    // then an insert, gives 3.
    q.setSql(QStringLiteral("select max(ID) as ID from %1").arg(table));
    q.open();
    return q.value(QStringLiteral("ID")).toInt();
}

QVariant SessionTestBed::rowValue(const QString& table, int id, const QString& column) {
    FreeQuery q(connection());
    // Table and column names go into the SQL text because names cannot be bound; only the ID is a
    // parameter.
    q.setSql(QStringLiteral("select %1 as v from %2 where ID=:id").arg(column, table));
    q.setParam(QStringLiteral("id"), id);
    q.open();
    // A missing row gives the text "<no row>" instead of a value, so a test can tell a missing row
    // apart from a null column.
    if (q.isEmpty())
        return QStringLiteral("<no row>");
    return q.value(QStringLiteral("v"));
}

int SessionTestBed::rowCount(const QString& table) {
    FreeQuery q(connection());
    q.setSql(QStringLiteral("select count(*) as n from %1").arg(table));
    q.open();
    return q.value(QStringLiteral("n")).toInt();
}

QStringList SessionTestBed::columnValues(const QString& table, const QString& column) {
    FreeQuery q(connection());
    // Ordered by ID so the list follows the order the rows were inserted.
    q.setSql(QStringLiteral("select %1 as v from %2 order by ID").arg(column, table));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.text(QStringLiteral("v"));
    return out;
}

void SessionTestBed::addDictValue(const QString& type, const QString& value) {
    FreeQuery q(connection());
    q.setSql(QStringLiteral("insert into S_字典 (TypeName, Value) values (:t, :v)"));
    q.setParam(QStringLiteral("t"), type);
    q.setParam(QStringLiteral("v"), value);
    q.execute();
}

qint64 SessionTestBed::billCounter(const QString& type) {
    FreeQuery q(connection());
    // Reads the stored counter for one bill type; tests compare it before and after a batch to see
    // whether numbers were drawn or given back.
    q.setSql(QStringLiteral("select BillNo from S_收件单号 where Billtype=:t"));
    q.setParam(QStringLiteral("t"), type);
    q.open();
    return q.value(QStringLiteral("BillNo")).toLongLong();
}
