/*
 * Settings dialog spread over six tabs. Its values are read by GetParam and written by SetParam,
 * and several are also held in Session::current().AppGlobals. ShowSysConfigForm builds the dialog,
 * calls FillFromSettings to load the stored texts, and runs it modally. BtnOKClick then checks
 * each field on its own, stores those that pass and refuses the rest one message at a time. One
 * table, kRates, drives the eight rate and band fields. Its order ties each entry to
 * dxEdit1–dxEdit8, its parameter key, its error text and its AppGlobals member.
 */
#include "TSysConfigFrm.h"

#include "UserRights.h"

#include "EditorLabel.h"
#include "ErrorGuard.h"
#include "FollowUps.h"
#include "InputEdits.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "PhotoStore.h"
#include "ProgramLook.h"
#include "Session.h"
#include "SystemParams.h"
#include "TSetValue.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>
#include <memory>

namespace {
// One row of the rate table: the key it is stored under, the caption and error text shown for it,
// the AppGlobals member that holds it as a number, and whether a % sign follows its editor.
struct Rate {
    const char* key;
    const char* caption;
    const char* error;
    // Pointer to a TSetValue member. It is applied to AppGlobals with .* only once the value has
    // been accepted and stored.
    int32_t TSetValue::*field;
    bool percent;
};

// In the order they are saved and reported: the six rates of 合算参数, then the two bands of 配对参数.
const std::array<Rate, 8> kRates{{
    {"CCYJ", "出售佣金比例:", "出售佣金比例填写出错!!!", &TSetValue::SaleCommission, true},
    {"CZYJ", "出租佣金比例:", "出租佣金比例填写出错!!!", &TSetValue::LeaseCommission, true},
    {"QZQGYJ", "求租求购佣金比例:", "求租求购佣金比例填写出错!!!", &TSetValue::DemandCommission, true},
    {"AJYJ", "按揭贷款佣金比例:", "按揭贷款佣金比例填写出错!!!", &TSetValue::MortgageCommission, true},
    {"DLXSYJ", "代理销售佣金比例:", "代理销售佣金比例填写出错!!!", &TSetValue::AgencySaleCommission, true},
    {"DBZQF", "代办产权费:", "代办产权费填写出错!!!", &TSetValue::TitleAgencyFee, false},
    {"PDJG", "价格上下浮动:", "配对价格浮动比例填写出错!!!", &TSetValue::MatchPriceBand, true},
    {"PDMJ", "面积上下浮动:", "配对面积浮动比例填写出错!!!", &TSetValue::MatchAreaBand, true},
}};

// Indexed by radio item: item i stores kModeTexts[i] in PrintModal and kModeCodes[i] in
// AppGlobals.PrintMode. For example, 预览 (item 1) stores "Preview" and 1, and 打印 (item 0) stores
// "Print" and 2. Both arrays must stay in step with the three radio captions.
const std::array<const char*, 3> kModeTexts{"Print", "Preview", "Design"};
const std::array<uint8_t, 3> kModeCodes{2, 1, 0};
} // namespace

TSysConfigFrm::TSysConfigFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SysConfigFrm"));
    setWindowTitle(QStringLiteral("系统设置"));
    setFont(ProgramLook::song(13));
    setFixedSize(481, 306);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 10);
    Pc1 = new QTabWidget(this);
    Pc1->setObjectName(QStringLiteral("Pc1"));
    outer->addWidget(Pc1, 1);

    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    auto* printPage = new QVBoxLayout(TabSheet2);
    RBPrintMode = new QGroupBox(QStringLiteral("打印模式"), TabSheet2);
    RBPrintMode->setObjectName(QStringLiteral("RBPrintMode"));
    auto* modes = new QHBoxLayout(RBPrintMode);
    RBPrintModeItems = new QButtonGroup(this);
    const QStringList modeCaptions{QStringLiteral("打印"), QStringLiteral("预览"), QStringLiteral("设计")};
    // Button ids are the item indexes 0 to 2. printModeIndex returns them, and the two mode tables
    // are indexed by them.
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(modeCaptions[i], RBPrintMode);
        radio->setObjectName(QStringLiteral("RBPrintMode%1").arg(i));
        RBPrintModeItems->addButton(radio, i);
        modes->addWidget(radio, 1);
    }
    printPage->addWidget(RBPrintMode);
    printPage->addStretch(1);
    Pc1->addTab(TabSheet2, QStringLiteral("打印参数"));

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    // The 配对参数 page is built now so the loop below can place the two bands on it, but it is added
    // as a tab only after 显示参数.
    TabSheet4 = new QWidget;
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    auto* rates = new QGridLayout(TabSheet1);
    rates->setContentsMargins(30, 14, 30, 14);
    rates->setVerticalSpacing(8);
    auto* bands = new QGridLayout(TabSheet4);
    bands->setContentsMargins(30, 14, 30, 14);
    bands->setVerticalSpacing(8);
    // These are addresses of the members, so the loop can assign each new editor to dxEdit1 …
    // dxEdit8 in kRates order.
    std::array<QLineEdit**, 8> edits{&dxEdit1, &dxEdit2, &dxEdit3, &dxEdit4,
                                     &dxEdit5, &dxEdit6, &dxEdit7, &dxEdit8};
    for (int i = 0; i < 8; ++i) {
        // Entries 0 to 5 go on 合算参数 in rows 0 to 5. Entries 6 and 7 go on 配对参数 in rows 0 and 1,
        // leaving row 2 for the note.
        QWidget* page = i < 6 ? TabSheet1 : TabSheet4;
        QGridLayout* grid = i < 6 ? rates : bands;
        const int row = i < 6 ? i : i - 6;
        auto* label = new QLabel(QString::fromUtf8(kRates[size_t(i)].caption), page);
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("dxEdit%1").arg(i + 1));
        edit->setFixedWidth(49);
        edit->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #0000FF; background: #ffffff; }"));
        EditorLabel::attach(label, edit);
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(edit, row, 1);
        // The fee (entry 5) is the only one that is not a percentage, so it alone gets no sign.
        if (kRates[size_t(i)].percent)
            grid->addWidget(new QLabel(QStringLiteral("%"), page), row, 2);
        *edits[size_t(i)] = edit;
    }
    rates->setColumnStretch(3, 1);
    Pc1->addTab(TabSheet1, QStringLiteral("合算参数"));
    auto* bandNote =
        new QLabel(QStringLiteral("配对时，房源的租金或售价、建筑面积与客户需求相差在以上比例之内的，"
                                  "视为相配。"),
                   TabSheet4);
    bandNote->setWordWrap(true);
    bandNote->setStyleSheet(QStringLiteral("color:#555;"));
    bands->addWidget(bandNote, 2, 0, 1, 4);
    bands->setColumnStretch(3, 1);
    bands->setRowStretch(3, 1);

    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    auto* showPage = new QVBoxLayout(TabSheet3);
    showPage->setContentsMargins(30, 14, 30, 14);
    auto* show = new QHBoxLayout;
    LbTel = new QLabel(QStringLiteral("业务联系电话:"), TabSheet3);
    CHTel = new QCheckBox(QStringLiteral("是否直接显示"), TabSheet3);
    CHTel->setObjectName(QStringLiteral("CHTel"));
    LbTel->setBuddy(CHTel);
    show->addWidget(LbTel);
    show->addWidget(CHTel);
    show->addStretch(1);
    showPage->addLayout(show);
    auto* telNote = new QLabel(QStringLiteral("不勾选时，其他业务员登记的业主和客户电话只显示前三位和后四位，"
                                              "登记人和管理员始终看到完整号码。"),
                               TabSheet3);
    telNote->setWordWrap(true);
    telNote->setStyleSheet(QStringLiteral("color:#555;"));
    showPage->addWidget(telNote);
    showPage->addStretch(1);
    Pc1->addTab(TabSheet3, QStringLiteral("显示参数"));
    // The tabs end up in this order: 打印参数, 合算参数, 显示参数, 配对参数, 照片参数, 跟进参数.
    Pc1->addTab(TabSheet4, QStringLiteral("配对参数"));

    TabSheet5 = new QWidget;
    TabSheet5->setObjectName(QStringLiteral("TabSheet5"));
    auto* photos = new QGridLayout(TabSheet5);
    photos->setContentsMargins(30, 14, 30, 14);
    photos->setVerticalSpacing(8);
    auto* limitLabel = new QLabel(QStringLiteral("照片容量上限:"), TabSheet5);
    dxEdit9 = new QLineEdit(TabSheet5);
    dxEdit9->setObjectName(QStringLiteral("dxEdit9"));
    dxEdit9->setFixedWidth(70);
    dxEdit9->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #0000FF; background: #ffffff; }"));
    EditorLabel::attach(limitLabel, dxEdit9);
    photos->addWidget(limitLabel, 0, 0, Qt::AlignRight);
    photos->addWidget(dxEdit9, 0, 1);
    photos->addWidget(new QLabel(QStringLiteral("MB"), TabSheet5), 0, 2);
    LbPhotoSize = new QLabel(TabSheet5);
    LbPhotoSize->setObjectName(QStringLiteral("LbPhotoSize"));
    photos->addWidget(LbPhotoSize, 1, 0, 1, 4);
    auto* photoNote =
        new QLabel(QStringLiteral("数据库中全部照片超过此容量时，添加照片前先询问。"), TabSheet5);
    photoNote->setWordWrap(true);
    photoNote->setStyleSheet(QStringLiteral("color:#555;"));
    photos->addWidget(photoNote, 2, 0, 1, 4);
    photos->setColumnStretch(3, 1);
    photos->setRowStretch(3, 1);
    Pc1->addTab(TabSheet5, QStringLiteral("照片参数"));

    TabSheet6 = new QWidget;
    TabSheet6->setObjectName(QStringLiteral("TabSheet6"));
    auto* followPage = new QGridLayout(TabSheet6);
    followPage->setContentsMargins(30, 14, 30, 14);
    followPage->setVerticalSpacing(8);
    auto* daysLabel = new QLabel(QStringLiteral("未跟进天数:"), TabSheet6);
    dxEdit10 = new QLineEdit(TabSheet6);
    dxEdit10->setObjectName(QStringLiteral("dxEdit10"));
    dxEdit10->setFixedWidth(49);
    dxEdit10->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #0000FF; background: #ffffff; }"));
    EditorLabel::attach(daysLabel, dxEdit10);
    followPage->addWidget(daysLabel, 0, 0, Qt::AlignRight);
    followPage->addWidget(dxEdit10, 0, 1);
    followPage->addWidget(new QLabel(QStringLiteral("天"), TabSheet6), 0, 2);
    auto* daysNote = new QLabel(
        QStringLiteral("业务员自己登记的记录超过以上天数没有跟进的，在列表中以底色标出。"), TabSheet6);
    daysNote->setWordWrap(true);
    daysNote->setStyleSheet(QStringLiteral("color:#555;"));
    followPage->addWidget(daysNote, 1, 0, 1, 4);
    followPage->setColumnStretch(3, 1);
    followPage->setRowStretch(2, 1);
    Pc1->addTab(TabSheet6, QStringLiteral("跟进参数"));

    auto* buttons = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnExit = new QPushButton(QStringLiteral("退出"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addSpacing(30);
    buttons->addWidget(BtnExit);
    buttons->addStretch(1);
    outer->addLayout(buttons);

    // Selects 打印 by default until FillFromSettings chooses the stored mode.
    setPrintModeIndex(0);
    connect(BtnOK, &QPushButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { BtnOKClick(); }));
    connect(BtnExit, &QPushButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { BtnExitClick(); }));
}

int TSysConfigFrm::printModeIndex() const {
    // Returns -1 when no button in the group is checked.
    return RBPrintModeItems->checkedId();
}

void TSysConfigFrm::setPrintModeIndex(int index) {
    if (index < 0) {
        // An exclusive group will not let its checked button be unchecked. So exclusivity is
        // lifted while every button is cleared, then restored, leaving no item selected.
        RBPrintModeItems->setExclusive(false);
        for (QAbstractButton* b : RBPrintModeItems->buttons())
            b->setChecked(false);
        RBPrintModeItems->setExclusive(true);
        return;
    }
    // Expects 0 to 2; button(index) is the radio registered with that id.
    RBPrintModeItems->button(index)->setChecked(true);
}

void TSysConfigFrm::FillFromSettings() {
    ClearInputs(this);
    // Selects the item whose code matches the session's PrintMode. If the code matches none of the
    // three, the loop selects nothing.
    for (int i = 0; i < 3; ++i)
        if (Session::current().AppGlobals.PrintMode == kModeCodes[size_t(i)])
            setPrintModeIndex(i);
    // The stored texts, not the rates in memory.
    const std::array<QLineEdit*, 8> edits{dxEdit1, dxEdit2, dxEdit3, dxEdit4,
                                          dxEdit5, dxEdit6, dxEdit7, dxEdit8};
    for (size_t i = 0; i < edits.size(); ++i)
        edits[i]->setText(GetParam(QString::fromLatin1(kRates[i].key)));
    dxEdit10->setText(GetParam(FollowUps::daysParam()));
    CHTel->setChecked(Session::current().AppGlobals.ShowTel);
    // Operators without the 系统配置 right see the switch but cannot move it. BtnOKClick checks the
    // right again.
    CHTel->setEnabled(UserRights::held(UserRights::Right::SystemConfig));
    dxEdit9->setText(GetParam(PhotoStore::limitParam()));
    // Converts bytes to MB with one decimal, so 5,242,880 bytes shows as 现有照片共 5.0 MB.
    LbPhotoSize->setText(
        QStringLiteral("现有照片共 %1 MB")
            .arg(QString::number(PhotoStore::databaseBytes(Session::current().ADOConnection1) / 1048576.0,
                                 'f', 1)));
}

void TSysConfigFrm::BtnOKClick() {
    const int mode = printModeIndex();
    // When nothing is selected (-1), both the stored print mode and the session's stay as they
    // were.
    if (mode >= 0) {
        SetParam(QStringLiteral("PrintModal"), QString::fromLatin1(kModeTexts[size_t(mode)]));
        Session::current().AppGlobals.PrintMode = kModeCodes[size_t(mode)];
    }
    // The switch decides for every workstation: only a holder of 系统配置 moves it.
    if (CHTel->isChecked() != Session::current().AppGlobals.ShowTel) {
        if (UserRights::held(UserRights::Right::SystemConfig))
            SetShowTel(CHTel->isChecked());
        else
            MessageBoxService::refuse(this, UserRights::refusalText());
    }

    const std::array<QLineEdit*, 8> edits{dxEdit1, dxEdit2, dxEdit3, dxEdit4,
                                          dxEdit5, dxEdit6, dxEdit7, dxEdit8};
    // Each field is judged on its own. One bad entry shows its error, and the following ones are
    // still checked and saved.
    for (size_t i = 0; i < edits.size(); ++i) {
        const Rate& rate = kRates[i];
        const QString text = edits[i]->text();
        bool ok = false;
        // toInt accepts whole numbers only, so "3.5", "" and "abc" fail. "150" is accepted for a
        // commission but refused for a band.
        const int value = text.toInt(&ok);
        // No rate, fee or band is below nothing: a negative one would turn commissions into refunds.
        if (ok && value < 0)
            ok = false;
        // A band is a share of the demand's own figure, at most all of it.
        if (ok && i >= 6 && value > 100)
            ok = false;
        // A bad rate keeps the value the program works with until the clerk corrects it.
        if (ok) {
            try {
                // The typed text is stored as it is, while the session gets the parsed number. For
                // example, "05" is stored as "05" and held as 5.
                SetParam(QString::fromLatin1(rate.key), text);
            } catch (const std::exception& e) {
                ErrorGuard::log(this, QString::fromUtf8(rate.error), e);
                ok = false;
            }
        }
        if (ok)
            Session::current().AppGlobals.*rate.field = value;
        else
            MessageBoxService::refuse(this, QString::fromUtf8(rate.error));
    }
    // Read where photos are added; a bad limit keeps the stored one.
    const QString limit = dxEdit9->text().trimmed();
    // An accepted limit is stored after passing through toLongLong, so "0050" would be kept as
    // "50".
    if (PhotoStore::acceptsLimit(limit))
        SetParam(PhotoStore::limitParam(), QString::number(limit.toLongLong()));
    else
        MessageBoxService::refuse(this, QStringLiteral("照片容量上限填写出错!!!"));

    // At least one day: nought would mark every record of the agent at once.
    bool daysOk = false;
    // For example, " 7 " is trimmed and stored as 7, while "0" or "-3" are refused and the stored
    // number of days stays.
    const int days = dxEdit10->text().trimmed().toInt(&daysOk);
    if (daysOk && days >= 1)
        SetParam(FollowUps::daysParam(), QString::number(days));
    else
        MessageBoxService::refuse(this, daysError());
    // This message is shown and the dialog closed even when fields above were refused. Those
    // fields keep their previous values.
    MessageBoxService::inform(this, QStringLiteral("保存成功！"));
    accept();
}

void TSysConfigFrm::BtnExitClick() {
    reject();
}

void ShowSysConfigForm() {
    auto dialog = std::make_unique<TSysConfigFrm>();
    // Loads the stored values before the dialog is shown. Without this call, the editors keep what
    // the constructor left.
    dialog->FillFromSettings();
    ModalSeam::exec(dialog.get());
}
