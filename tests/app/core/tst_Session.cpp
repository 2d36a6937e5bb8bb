#include "DbError.h"
#include "FreeQuery.h"
#include "PasswordHash.h"
#include "Session.h"
#include "SessionTestBed.h"
#include "SystemParams.h"
#include "UserLogin.h"

#include <QTest>

// The session the program and its tests make: one at a time, every routine with a query of its
// own on its connection, and the login's look-up on it.
class TestSession : public QObject {
    Q_OBJECT

private slots:
    void newestIsCurrent() {
        QVERIFY(!Session::find());
        QVERIFY_THROWS_EXCEPTION(DbError, Session::current());
        {
            Session first;
            QCOMPARE(&Session::current(), &first);
            QVERIFY(!Session::openConnection()); // made, not yet connected
            {
                Session second(QStringLiteral("second"));
                QCOMPARE(&Session::current(), &second);
            }
            QCOMPARE(Session::find(), &first);
        }
        QVERIFY(!Session::find());
    }

    void initTestCase_data() { SessionTestBed::addEngineRows(); }

    // A routine called while another walks its rows leaves them alone (they once shared one
    // scratch query, and the inner call emptied the outer one).
    void routinesKeepTheirOwnRows() {
        QFETCH_GLOBAL(QString, engine);
        SessionTestBed bed(engine);
        FreeQuery outer = bed.session().query();
        outer.setSql(QStringLiteral("select 编码 from S_参数表 order by 编码"));
        outer.open();
        QVERIFY(outer.recordCount() > 2);
        QStringList seen;
        for (outer.first(); !outer.eof(); outer.next()) {
            seen << outer.text(QStringLiteral("编码"));
            GetParam(QStringLiteral("PDJG"));
        }
        QCOMPARE(seen.size(), outer.recordCount());
    }

    void login_data() {
        QTest::addColumn<QString>("stored"); // the stored password of user "wang"; "-": no users at all
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("outcome");
        const int ok = int(UserLogin::Outcome::Accepted);
        const int noUser = int(UserLogin::Outcome::NoSuchUser);
        const int wrong = int(UserLogin::Outcome::WrongPassword);
        QTest::newRow("first start makes admin") << "-"
                                                 << "admin"
                                                 << "" << ok;
        QTest::newRow("first start, other code") << "-"
                                                 << "wang"
                                                 << "" << noUser;
        QTest::newRow("hash, right") << PasswordHash::hash(QStringLiteral("秘密1")) << "wang"
                                     << "秘密1" << ok;
        QTest::newRow("hash, wrong") << PasswordHash::hash(QStringLiteral("秘密1")) << "wang"
                                     << "秘密2" << wrong;
        QTest::newRow("typed by an older program") << "abc"
                                                   << "wang"
                                                   << "abc" << ok;
        QTest::newRow("code compared whole") << "abc"
                                             << "Wang"
                                             << "abc" << noUser;
    }

    // The look-up on both engines; a password an older program stored as typed is a hash after
    // the login that matched it.
    void login() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(QString, stored);
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(int, outcome);
        SessionTestBed bed(engine);
        FreeQuery q = bed.session().query();
        q.setSql(QStringLiteral("delete from S_用户表"));
        q.execute();
        if (stored != QLatin1String("-")) {
            q.setSql(QStringLiteral("insert into S_用户表 (用户代码, 用户姓名, 用户口令, 类型) "
                                    "values ('wang', '王五', :p, '操作员')"));
            q.setParam(QStringLiteral("p"), stored);
            q.execute();
        }
        const UserLogin::Result r = UserLogin::check(bed.session(), code, password);
        QCOMPARE(int(r.outcome), outcome);
        if (r.outcome != UserLogin::Outcome::Accepted)
            return;
        QCOMPARE(r.user.UserCode, code);
        QVERIFY(PasswordHash::isHash(r.user.UserPassword));
        q.setSql(QStringLiteral("select 用户口令 from S_用户表"));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.text(QStringLiteral("用户口令")), r.user.UserPassword);
        UserLogin::logIn(bed.session(), r.user);
        QCOMPARE(bed.session().CurrentUser.UserCode, code);
        QVERIFY(bed.session().loggedIn());
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "tst_Session.moc"
