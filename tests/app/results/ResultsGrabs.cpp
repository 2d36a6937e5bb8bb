// Pictures of the results pages, the reports and their previews at a clerk's screen size, to look
// at them (not a test): results_grabs <folder>.
#include "ModalSeam.h"
#include "ResultsFixture.h"
#include "Session.h"
#include "SessionTestBed.h"
#include "ShowResults.h"
#include "ShowSaleForm.h"
#include "TFrm_PersonStat.h"
#include "TUser.h"
#include "TablePreviewDialog.h"
#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
// Folder the pictures are written to. main sets it before any picture is saved.
QString out;

// Clears any maximized state first, because a maximized window keeps the screen's size and ignores
// the resize. Then sets 1280 by 800 and writes the widget as name.png in out. The short waits let
// the window take each change before the grab.
void save(QWidget* w, const QString& name) {
    w->setWindowState(Qt::WindowNoState);
    QTest::qWait(50);
    w->resize(1280, 800);
    QTest::qWait(50);
    w->grab().save(out + u'/' + name + QStringLiteral(".png"));
}

// The handler is registered with ModalSeam::drive before open() runs, so it gets the results
// window open() shows. It queries from `from` to 2024-03-31 and pictures the page, and with
// preview set, the print preview as name-preview.png too. The default start gives the quarter's
// three months. 2023-11-01 gives five months over two years.
void grab(const QString& name, const std::function<void()>& open, bool preview = false,
          const QDate& from = QDate(2024, 1, 1)) {
    ModalSeam::drive([=](QWidget* w) {
        auto* r = static_cast<ResultsWindow*>(w);
        r->setPeriod(from, QDate(2024, 3, 31));
        r->TbQueryClick();
        save(w, name);
        if (preview) {
            r->TbPrint->click();
            auto* p = r->findChild<TablePreviewDialog*>();
            // Gives the preview at most 20 rounds of events to lay out its pages. If none are laid
            // out by then, it is pictured as it stands.
            for (int i = 0; i < 20 && p->pageCount() == 0; ++i)
                QApplication::processEvents();
            save(p, name + QStringLiteral("-preview"));
            delete p;
        }
    });
    open();
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The first argument names the folder, otherwise the current directory is used. mkpath also
    // creates any missing parent folders.
    out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    ModalSeam::setTestMode(true);
    SessionTestBed bed(QStringLiteral("sqlcipher"));
    ResultsFixture::fill(bed);
    // A list window with its 导出 button.
    for (int i = 0; i < 12; ++i)
        bed.insertRow(QStringLiteral("H_出售表"),
                      {{QStringLiteral("收件号"), QStringLiteral("B10000%1").arg(i, 2, 10, QLatin1Char('0'))},
                       {QStringLiteral("房屋地址"), QStringLiteral("文三路%1号").arg(i + 1)},
                       {QStringLiteral("售价"), 80 + i},
                       {QStringLiteral("编辑日期"), QDate::currentDate().addDays(-(i % 5))},
                       {QStringLiteral("编辑人"), QStringLiteral("张三")},
                       {QStringLiteral("状态位"), QStringLiteral("未出售")}});
    ModalSeam::drive([](QWidget* w) { save(w, QStringLiteral("sale-list")); });
    ShowSaleForm();
    grab(QStringLiteral("personstat-operator"), [] { ShowPersonStatForm(nullptr); });
    // Every grab after this runs as an administrator. personstat-operator above is the only one
    // taken as an operator.
    Session::current().CurrentUser.UserType = QStringLiteral("管理员");
    grab(QStringLiteral("personstat-admin"), [] { ShowPersonStatForm(nullptr); });
    grab(QStringLiteral("allstat"), [] { ShowAllStatForm(nullptr); });
    // A period over two years: the months carry their year where it changes.
    grab(
        QStringLiteral("allstat-years"), [] { ShowAllStatForm(nullptr); }, false, QDate(2023, 11, 1));
    grab(
        QStringLiteral("personstat-years"), [] { ShowPersonStatForm(nullptr); }, false, QDate(2023, 8, 1));
    grab(QStringLiteral("deal-ledger"), [] { ShowDealLedgerForm(nullptr); });
    grab(
        QStringLiteral("report-deals"), [] { ShowReportForm(TFrm_Report::Kind::Deals, nullptr); }, true);
    grab(QStringLiteral("report-stock"), [] { ShowReportForm(TFrm_Report::Kind::Stock, nullptr); });
    grab(
        QStringLiteral("report-commission"), [] { ShowReportForm(TFrm_Report::Kind::Commission, nullptr); },
        true);
    return 0;
}
