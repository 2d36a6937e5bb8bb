// Pictures of the administration windows, to look at them as a clerk would: admin_grabs <folder>.
#include "AdminTestBed.h"
#include "AuditTrail.h"
#include "BatchDataSet.h"
#include "DbEdit.h"
#include "ModalSeam.h"
#include "PasswordHash.h"
#include "Session.h"
#include "TFrm_AuditLog.h"
#include "TFrm_ComPany.h"
#include "TFrm_dict.h"
#include "TModifyPassWordFrm.h"
#include "TSysConfigFrm.h"
#include "TUser.h"
#include "TUserAboutBox.h"
#include "TUserDM.h"
#include "Tuser_Form.h"
#include "TuseraddForm.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace {
// Folder every picture is written to; main sets it once from the first argument, or the current
// folder, before any window is grabbed.
QString out;

// When a size is given, the window is first taken out of any maximized or minimized state so that
// resize takes effect. Pending events are then processed so layout and painting settle before the
// grab. The picture lands at out/name.png.
void save(QWidget* w, const QString& name, QSize size = QSize()) {
    if (size.isValid()) {
        w->setWindowState(Qt::WindowNoState);
        w->resize(size);
    }
    QApplication::processEvents();
    w->grab().save(out + u'/' + name + QStringLiteral(".png"));
}

// Grabs the next modal window, after prepare.
void grabNext(const QString& name, QSize size = QSize(), std::function<void(QWidget*)> prepare = {}) {
    // Nothing is grabbed here: the handler only runs later, when the next modal window opens. That
    // is why it captures name, size and prepare by value, since grabNext has returned by then.
    // prepare runs before the grab so that typed text shows in the picture.
    ModalSeam::drive([=](QWidget* w) {
        if (prepare)
            prepare(w);
        save(w, name, size);
    });
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    ModalSeam::setTestMode(true);
    // The SQLCipher engine; the three users below all get hashed passwords, and only the
    // administrator's id is kept, for logIn.
    AdminTestBed bed(QStringLiteral("sqlcipher"));
    const int admin = bed.addUser(QStringLiteral("admin"), PasswordHash::hash(QStringLiteral("a")),
                                  QStringLiteral("王经理"), QStringLiteral("管理员"));
    bed.addUser(QStringLiteral("li"), PasswordHash::hash(QStringLiteral("l")), QStringLiteral("李文"),
                QStringLiteral("操作员"));
    bed.addUser(QStringLiteral("zhao"), PasswordHash::hash(QStringLiteral("z")), QStringLiteral("赵敏"),
                QStringLiteral("操作员"));
    // Logs in from the stored row, so the windows open as this administrator rather than as the
    // bed's maintenance user.
    bed.logIn(admin);

    // The handler must be registered before ShowUserForm opens the window. Inside it, grabNext is
    // registered before the tool button is clicked, so the add dialog that the click opens is the
    // one grabbed, with its four edits typed in.
    ModalSeam::drive([](QWidget* w) {
        auto* form = static_cast<Tuser_Form*>(w);
        save(form, QStringLiteral("users"), QSize(1280, 800));
        grabNext(QStringLiteral("user-add"), QSize(), [](QWidget* d) {
            auto* dialog = static_cast<TuseraddForm*>(d);
            ShellTestDb::typeText(dialog->DBEdit1, QStringLiteral("wang"));
            ShellTestDb::typeText(dialog->DBEdit2, QStringLiteral("王芳"));
            ShellTestDb::typeText(dialog->DBEdit3, QStringLiteral("abc"));
            ShellTestDb::typeText(dialog->MaskEdit1, QStringLiteral("abc"));
        });
        form->ToolButton1->click();
    });
    ShowUserForm();

    grabNext(QStringLiteral("password"), QSize(), [](QWidget* w) {
        auto* d = static_cast<TModifyPassWordFrm*>(w);
        d->EdtOld->setText(QStringLiteral("a"));
    });
    ShowModifyPassWordForm();

    // Same order as for the user form: the dictionary window is grabbed first, then the dialog
    // opened by TbModfiy is grabbed as dict-add.
    ModalSeam::drive([](QWidget* w) {
        auto* form = static_cast<TFrm_dict*>(w);
        save(form, QStringLiteral("dict"), QSize(1280, 800));
        grabNext(QStringLiteral("dict-add"));
        form->TbModfiy->click();
    });
    ShowDictForm();

    // Opens the settings window four times, each with Pc1 on another tab, giving sysconfig-0 to
    // sysconfig-3.
    for (int page = 0; page < 4; ++page) {
        grabNext(QStringLiteral("sysconfig-%1").arg(page), QSize(),
                 [page](QWidget* w) { static_cast<TSysConfigFrm*>(w)->Pc1->setCurrentIndex(page); });
        ShowSysConfigForm();
    }

    grabNext(QStringLiteral("about"));
    ShowAboutBox();
    grabNext(QStringLiteral("company"));
    ShowCompanyForm();

    // The change log after a few saves of the lease list: new, changed, let, deleted.
    {
        // The watch is set before the first save, so the change log that the last grab shows holds
        // these saves. Each applyBatch below is one save.
        BatchDataSet lease(Session::current().ADOConnection1);
        AuditTrail::watch(lease, QStringLiteral("房屋出租管理"));
        lease.setTableName(QStringLiteral("H_出租表"));
        lease.setSql(QStringLiteral("select * from H_出租表"));
        lease.open();
        // Three new listings; for i = 3 the number is 00000103, the house number is 33 and the
        // price is 2300 + 300 = 2600.
        for (int i = 1; i <= 3; ++i) {
            lease.append();
            lease.setValue(QStringLiteral("收件号"), QStringLiteral("0000010%1").arg(i));
            lease.setValue(QStringLiteral("房屋地址"), QStringLiteral("西湖区文三路 %1 号").arg(i * 11));
            lease.setValue(QStringLiteral("状态位"), QStringLiteral("未出租"));
            lease.setValue(QStringLiteral("承租价格"), 2300 + i * 100);
            lease.applyBatch();
        }
        // Edits the row still current after the loop, then saves it as a change.
        lease.setValue(QStringLiteral("房屋地址"), QStringLiteral("西湖区文三路 35 号 2 单元"));
        lease.applyBatch();
        // Three fields in one save: the listing becomes let, with a tenant and today as the date.
        lease.setValue(QStringLiteral("状态位"), QStringLiteral("已出租"));
        lease.setValue(QStringLiteral("承租人姓名"), QStringLiteral("赵六"));
        lease.setValue(QStringLiteral("受理日期"), QDate::currentDate());
        lease.applyBatch();
        // Moves to the first listing so that the delete removes it, not the row edited above.
        lease.first();
        lease.deleteCurrent();
        lease.applyBatch();
    }
    grabNext(QStringLiteral("auditlog"), QSize(1280, 800));
    ShowAuditLogForm();
    // No app.exec(): each window ran its own modal loop inside its Show routine and has already
    // been grabbed.
    return 0;
}
