#include "ImportReportWindow.h"

#include "ErrorGuard.h"
#include "ExportCommand.h"
#include "ExportTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

ImportReportWindow::ImportReportWindow(const QString& title, const RecordImport::Outcome& outcome,
                                       QWidget* parent)
    : QDialog(parent), m_title(title) {
    setObjectName(QStringLiteral("ImportReportWindow"));
    setWindowTitle(QStringLiteral("导入结果"));
    resize(1000, 560);
    auto* layout = new QVBoxLayout(this);
    LbResult = new QLabel(summary(outcome), this);
    LbResult->setObjectName(QStringLiteral("LbResult"));
    LbResult->setWordWrap(true);
    LbResult->setAccessibleName(QStringLiteral("导入结果"));
    layout->addWidget(LbResult);

    QStringList captions = outcome.headers;
    for (QString& c : captions)
        if (c.isEmpty())
            c = QStringLiteral("（无标题）");
    captions << QStringLiteral("问题") << QStringLiteral("原行号");
    GridSkipped = new QTableWidget(int(outcome.skipped.size()), int(captions.size()), this);
    GridSkipped->setObjectName(QStringLiteral("GridSkipped"));
    GridSkipped->setAccessibleName(QStringLiteral("未导入的行"));
    GridSkipped->setHorizontalHeaderLabels(captions);
    GridSkipped->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridSkipped->verticalHeader()->hide();
    const int reason = int(captions.size()) - 2;
    for (int r = 0; r < outcome.skipped.size(); ++r) {
        const RecordImport::Skipped& s = outcome.skipped[r];
        for (int c = 0; c < reason; ++c)
            GridSkipped->setItem(r, c, new QTableWidgetItem(s.cells.value(c)));
        auto* why = new QTableWidgetItem(s.reason);
        why->setToolTip(s.reason);
        GridSkipped->setItem(r, reason, why);
        GridSkipped->setItem(r, reason + 1, new QTableWidgetItem(QString::number(s.line)));
    }
    GridSkipped->resizeColumnsToContents();
    // On screen the reason comes first; the saved sheet keeps the file's own layout.
    GridSkipped->horizontalHeader()->moveSection(reason + 1, 0);
    GridSkipped->horizontalHeader()->moveSection(reason + 1, 0);
    GridSkipped->setColumnWidth(reason, qMin(GridSkipped->columnWidth(reason), 360));
    layout->addWidget(GridSkipped, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtSave = new QPushButton(QStringLiteral("保存为表格..."), this);
    BtSave->setObjectName(QStringLiteral("BtSave"));
    BtSave->setAccessibleName(QStringLiteral("保存为表格"));
    BtSave->setEnabled(!outcome.skipped.isEmpty());
    BtClose = new QPushButton(QStringLiteral("关闭"), this);
    BtClose->setObjectName(QStringLiteral("BtClose"));
    BtClose->setAccessibleName(QStringLiteral("关闭"));
    BtClose->setDefault(true);
    buttons->addWidget(BtSave);
    buttons->addWidget(BtClose);
    layout->addLayout(buttons);
    connect(BtSave, &QPushButton::clicked, this, ErrorGuard::wrap(this, [this](bool) { BtSaveClick(); }));
    connect(BtClose, &QPushButton::clicked, this, &QDialog::accept);
}

QString ImportReportWindow::summary(const RecordImport::Outcome& outcome) {
    QString text;
    if (outcome.cancelled)
        text = QStringLiteral("导入已取消。已提交的 %1 批共 %2 行已导入，其余未导入。")
                   .arg(outcome.batches)
                   .arg(outcome.imported);
    else if (!outcome.error.isEmpty())
        text = QStringLiteral("导入中途出错，已提交的 %1 批共 %2 行已导入：%3")
                   .arg(outcome.batches)
                   .arg(outcome.imported)
                   .arg(outcome.error);
    else
        text = QStringLiteral("已导入 %1 行。").arg(outcome.imported);
    if (!outcome.skipped.isEmpty())
        text +=
            QStringLiteral("\n以下 %1 行未导入，可保存为表格，改正后再导入。").arg(outcome.skipped.size());
    return text;
}

void ImportReportWindow::BtSaveClick() {
    QList<int> columns;
    for (int c = 0; c < GridSkipped->columnCount(); ++c)
        columns << c;
    const ExportTable table = ExportTable::fromModel(GridSkipped->model(), columns, QStringLiteral("未导入"));
    ExportCommand::run(this, table, m_title + QStringLiteral("_未导入"));
}
