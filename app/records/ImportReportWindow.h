#pragma once

#include "RecordImport.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

// The end of an import: how many rows went in, and the rows left out with the reason of each,
// which 保存为表格 writes as a spreadsheet in the sheet's own layout (the reason and the row's
// number at the end), ready to be fixed and imported again.
class ImportReportWindow : public QDialog {
    Q_OBJECT
public:
    ImportReportWindow(const QString& title, const RecordImport::Outcome& outcome, QWidget* parent = nullptr);

    QLabel* LbResult;
    QTableWidget* GridSkipped;
    QPushButton* BtSave;
    QPushButton* BtClose;

    void BtSaveClick();
    static QString summary(const RecordImport::Outcome& outcome);

private:
    QString m_title;
};
