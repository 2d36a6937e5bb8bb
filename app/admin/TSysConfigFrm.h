#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

// "系统设置": how bills are printed, the six commission rates, whether business telephone numbers
// show whole, the 配对 bands and the days without a follow-up (stored in S_参数表 and held in
// AppGlobals at once), and the size of all photos above which adding more asks first (read by the
// photo strip when it adds).
class TSysConfigFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSysConfigFrm(QWidget* parent = nullptr);

    QTabWidget* Pc1;
    QWidget* TabSheet2; // 打印参数
    QWidget* TabSheet1; // 合算参数
    QWidget* TabSheet3; // 显示参数
    QWidget* TabSheet4; // 配对参数
    QWidget* TabSheet5; // 照片参数
    QWidget* TabSheet6; // 跟进参数
    QGroupBox* RBPrintMode;
    QButtonGroup* RBPrintModeItems; // items 0 打印, 1 预览, 2 设计
    QLineEdit* dxEdit1;
    QLineEdit* dxEdit2;
    QLineEdit* dxEdit3;
    QLineEdit* dxEdit4;
    QLineEdit* dxEdit5;
    QLineEdit* dxEdit6;
    QLineEdit* dxEdit7;  // 配对 price band
    QLineEdit* dxEdit8;  // 配对 area band
    QLineEdit* dxEdit9;  // ZPXE, the photos' size limit in MB
    QLabel* LbPhotoSize; // the photos stored now
    QLineEdit* dxEdit10; // days without a follow-up before an agent's record is marked
    QLabel* LbTel;
    QCheckBox* CHTel;
    QPushButton* BtnOK;
    QPushButton* BtnExit;

    // The radio item selected (-1 for none) and selecting one.
    int printModeIndex() const;
    void setPrintModeIndex(int index);

    // Fills the dialog from AppGlobals and S_参数表.
    void FillFromSettings();
    void BtnOKClick();
    void BtnExitClick();

    static QString daysError() { return QStringLiteral("未跟进天数填写出错!!!"); }
};

// Opens the settings dialog modally.
void ShowSysConfigForm();
