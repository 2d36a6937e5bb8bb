#include "ImportWindow.h"

#include "ErrorGuard.h"
#include "ImportMapping.h"
#include "ImportReportWindow.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "RecordFamily.h"
#include "Session.h"
#include "SpreadsheetReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    QString accessible = caption;
    accessible.remove(QStringLiteral("..."));
    b->setAccessibleName(accessible);
    return b;
}

// The folder the file dialog opens in: the last one chosen while the program runs.
QString& folder() {
    static QString last = QDir::homePath();
    return last;
}

const QColor ProblemColour(255, 228, 225);

} // namespace

ImportWindow::ImportWindow(const RecordFamily& family, QWidget* parent)
    : QDialog(parent), m_family(family),
      m_import(std::make_unique<RecordImport>(family, Session::current().ADOConnection1)) {
    setObjectName(QStringLiteral("ImportWindow"));
    setWindowTitle(QStringLiteral("导入 - %1").arg(family.listCaption));
    resize(1100, 700);
    auto* layout = new QVBoxLayout(this);

    auto* fileRow = new QHBoxLayout;
    auto* fileLabel = new QLabel(QStringLiteral("文件："), this);
    EdtFile = new QLineEdit(this);
    EdtFile->setObjectName(QStringLiteral("EdtFile"));
    EdtFile->setReadOnly(true);
    EdtFile->setAccessibleName(QStringLiteral("文件"));
    fileLabel->setBuddy(EdtFile);
    BtFile = button(this, "BtFile", QStringLiteral("选择文件..."));
    auto* sheetLabel = new QLabel(QStringLiteral("工作表："), this);
    CbSheet = new QComboBox(this);
    CbSheet->setObjectName(QStringLiteral("CbSheet"));
    CbSheet->setAccessibleName(QStringLiteral("工作表"));
    CbSheet->setMinimumWidth(160);
    sheetLabel->setBuddy(CbSheet);
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(EdtFile, 1);
    fileRow->addWidget(BtFile);
    fileRow->addSpacing(12);
    fileRow->addWidget(sheetLabel);
    fileRow->addWidget(CbSheet);
    layout->addLayout(fileRow);

    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* mapBox = new QGroupBox(QStringLiteral("列的对应"), split);
    auto* mapLayout = new QVBoxLayout(mapBox);
    GridMapping = new QTableWidget(0, 2, mapBox);
    GridMapping->setObjectName(QStringLiteral("GridMapping"));
    GridMapping->setAccessibleName(QStringLiteral("列的对应"));
    GridMapping->setHorizontalHeaderLabels({QStringLiteral("表格中的列"), QStringLiteral("导入到")});
    GridMapping->horizontalHeader()->setStretchLastSection(true);
    GridMapping->verticalHeader()->hide();
    GridMapping->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mapLayout->addWidget(GridMapping);
    auto* previewBox = new QGroupBox(QStringLiteral("预览"), split);
    auto* previewLayout = new QVBoxLayout(previewBox);
    GridPreview = new QTableWidget(0, PreviewFixedColumns, previewBox);
    GridPreview->setObjectName(QStringLiteral("GridPreview"));
    GridPreview->setAccessibleName(QStringLiteral("预览"));
    GridPreview->verticalHeader()->hide();
    GridPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewLayout->addWidget(GridPreview);
    LbSummary = new QLabel(QStringLiteral("请选择要导入的文件。"), previewBox);
    LbSummary->setObjectName(QStringLiteral("LbSummary"));
    LbSummary->setAccessibleName(QStringLiteral("检查结果"));
    LbSummary->setWordWrap(true);
    previewLayout->addWidget(LbSummary);
    split->addWidget(mapBox);
    split->addWidget(previewBox);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    layout->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    BtDict = button(this, "BtDict", QStringLiteral("加入字典..."));
    BtDict->setEnabled(false);
    CkDuplicates = new QCheckBox(QStringLiteral("电话或地址重复的行也导入"), this);
    CkDuplicates->setObjectName(QStringLiteral("CkDuplicates"));
    CkDuplicates->setAccessibleName(CkDuplicates->text());
    BtCheck = button(this, "BtCheck", QStringLiteral("重新检查"));
    BtImport = button(this, "BtImport", QStringLiteral("导入"));
    BtClose = button(this, "BtClose", QStringLiteral("关闭"));
    BtCheck->setEnabled(false);
    BtImport->setEnabled(false);
    buttons->addWidget(BtDict);
    buttons->addWidget(CkDuplicates);
    buttons->addStretch(1);
    buttons->addWidget(BtCheck);
    buttons->addWidget(BtImport);
    buttons->addWidget(BtClose);
    layout->addLayout(buttons);

    const auto bind = [this](QPushButton* b, void (ImportWindow::*f)()) {
        connect(b, &QPushButton::clicked, this, ErrorGuard::wrap(this, [this, f](bool) { (this->*f)(); }));
    };
    bind(BtFile, &ImportWindow::BtFileClick);
    bind(BtCheck, &ImportWindow::BtCheckClick);
    bind(BtDict, &ImportWindow::BtDictClick);
    bind(BtImport, &ImportWindow::BtImportClick);
    connect(BtClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(CbSheet, &QComboBox::activated, this, ErrorGuard::wrap(this, [this](int) { loadSheet(); }));
    connect(CkDuplicates, &QCheckBox::toggled, this, ErrorGuard::wrap(this, [this](bool) {
                if (!m_path.isEmpty())
                    BtCheckClick();
            }));
}

ImportWindow::~ImportWindow() = default;

void ImportWindow::BtFileClick() {
    QFileDialog dialog(this, QStringLiteral("导入"), folder());
    dialog.setObjectName(QStringLiteral("ImportFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(SpreadsheetReader::filter().split(QStringLiteral(";;")));
    if (ModalSeam::exec(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    folder() = QFileInfo(dialog.selectedFiles().first()).absolutePath();
    openFile(dialog.selectedFiles().first());
}

void ImportWindow::openFile(const QString& path) {
    QStringList sheets;
    try {
        sheets = SpreadsheetReader::sheets(path);
    } catch (const std::exception& e) {
        MessageBoxService::refuse(this, QString::fromStdString(e.what()));
        return;
    }
    m_path = path;
    EdtFile->setText(QDir::toNativeSeparators(path));
    CbSheet->clear();
    CbSheet->addItems(sheets);
    // The first sheet that holds anything.
    for (int i = 0; i < sheets.size(); ++i) {
        if (RecordImport::headers(path, i).size() > 1) {
            CbSheet->setCurrentIndex(i);
            break;
        }
    }
    loadSheet();
}

void ImportWindow::loadSheet() {
    if (m_path.isEmpty() || CbSheet->currentIndex() < 0)
        return;
    try {
        m_headers = RecordImport::headers(m_path, CbSheet->currentIndex());
    } catch (const std::exception& e) {
        MessageBoxService::refuse(this, QString::fromStdString(e.what()));
        return;
    }
    fillMapping();
    BtCheckClick();
}

void ImportWindow::fillMapping() {
    const QStringList guessed = ImportMapping::guess(m_family.table, m_import->columns(), m_headers);
    GridMapping->setRowCount(int(m_headers.size()));
    for (int r = 0; r < m_headers.size(); ++r) {
        const QString header =
            m_headers[r].isEmpty() ? QStringLiteral("（第 %1 列）").arg(r + 1) : m_headers[r];
        GridMapping->setItem(r, 0, new QTableWidgetItem(header));
        auto* box = new QComboBox(GridMapping);
        box->setObjectName(QStringLiteral("CbMap%1").arg(r));
        box->setAccessibleName(QStringLiteral("导入到 %1").arg(header));
        box->addItem(QStringLiteral("（不导入）"), QString());
        for (const ImportColumn& c : m_import->columns())
            box->addItem(c.caption == c.column ? c.caption
                                               : QStringLiteral("%1（%2）").arg(c.caption, c.column),
                         c.column);
        box->setCurrentIndex(qMax(0, box->findData(guessed.value(r))));
        GridMapping->setCellWidget(r, 1, box);
    }
    GridMapping->resizeColumnToContents(0);
}

QComboBox* ImportWindow::mappingBox(int sheetColumn) const {
    return qobject_cast<QComboBox*>(GridMapping->cellWidget(sheetColumn, 1));
}

QStringList ImportWindow::chosenMapping() const {
    QStringList targets;
    for (int r = 0; r < GridMapping->rowCount(); ++r)
        targets << (mappingBox(r) ? mappingBox(r)->currentData().toString() : QString());
    return targets;
}

void ImportWindow::BtCheckClick() {
    if (m_path.isEmpty())
        return;
    m_import->setMapping(chosenMapping());
    m_import->setImportDuplicates(CkDuplicates->isChecked());
    m_import->setBatchSize(m_batchSize);
    QProgressDialog progress(QStringLiteral("正在检查..."), QStringLiteral("取消"), 0, 0, this);
    progress.setObjectName(QStringLiteral("CheckProgress"));
    progress.setWindowTitle(QStringLiteral("导入"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    try {
        m_survey = m_import->survey(m_path, CbSheet->currentIndex(), [&](int read) {
            progress.setLabelText(QStringLiteral("正在检查... 已读 %1 行").arg(read));
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        });
    } catch (const std::exception& e) {
        MessageBoxService::refuse(this, QString::fromStdString(e.what()));
        return;
    }
    fillPreview();
    BtCheck->setEnabled(true);
}

void ImportWindow::fillPreview() {
    GridPreview->clear();
    QStringList captions{QStringLiteral("导入"), QStringLiteral("行号"), QStringLiteral("问题")};
    for (int c = 0; c < m_headers.size(); ++c)
        captions << (m_headers[c].isEmpty() ? QStringLiteral("（第 %1 列）").arg(c + 1) : m_headers[c]);
    GridPreview->setColumnCount(int(captions.size()));
    GridPreview->setHorizontalHeaderLabels(captions);
    GridPreview->setRowCount(int(m_survey.firstRows.size()));
    for (int r = 0; r < m_survey.firstRows.size(); ++r) {
        const RecordImport::Row& row = m_survey.firstRows[r];
        const bool passes = m_import->passes(row);
        auto* tick = new QTableWidgetItem;
        tick->setFlags(passes ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable
                              : Qt::ItemIsSelectable);
        tick->setCheckState(passes ? Qt::Checked : Qt::Unchecked);
        tick->setData(Qt::UserRole, row.line);
        GridPreview->setItem(r, 0, tick);
        GridPreview->setItem(r, 1, new QTableWidgetItem(QString::number(row.line)));
        auto* why = new QTableWidgetItem(RecordImport::reasonOf(row));
        why->setToolTip(why->text());
        GridPreview->setItem(r, 2, why);
        for (int c = 0; c < m_headers.size(); ++c)
            GridPreview->setItem(r, PreviewFixedColumns + c, new QTableWidgetItem(row.cells.value(c)));
        if (!passes)
            for (int c = 0; c < GridPreview->columnCount(); ++c)
                if (QTableWidgetItem* item = GridPreview->item(r, c))
                    item->setBackground(ProblemColour);
    }
    GridPreview->resizeColumnsToContents();
    GridPreview->setColumnWidth(2, qMin(GridPreview->columnWidth(2), 320));
    int missing = 0;
    for (const QStringList& values : std::as_const(m_survey.notInDictionary))
        missing += int(values.size());
    QString text = QStringLiteral("共 %1 行，其中 %2 行有问题，不会导入")
                       .arg(m_survey.rows)
                       .arg(m_survey.rowsWithProblems);
    if (m_survey.rows > m_survey.firstRows.size())
        text += QStringLiteral("；预览前 %1 行").arg(m_survey.firstRows.size());
    text += QStringLiteral("。");
    if (missing > 0)
        text += QStringLiteral("有 %1 个值不在字典中，可以加入字典。").arg(missing);
    LbSummary->setText(text);
    BtDict->setEnabled(missing > 0);
    BtImport->setEnabled(m_survey.rows > m_survey.rowsWithProblems);
}

void ImportWindow::BtDictClick() {
    QStringList lines;
    for (auto it = m_survey.notInDictionary.cbegin(); it != m_survey.notInDictionary.cend(); ++it)
        lines << QStringLiteral("%1：%2").arg(it.key(), it.value().mid(0, 20).join(QStringLiteral("、")));
    if (!MessageBoxService::ask(this,
                                QStringLiteral("以下值不在字典中，是否加入字典？\n") + lines.join(u'\n')))
        return;
    for (auto it = m_survey.notInDictionary.cbegin(); it != m_survey.notInDictionary.cend(); ++it)
        for (const QString& value : it.value())
            m_import->addToDictionary(it.key(), value);
    BtCheckClick();
}

void ImportWindow::BtImportClick() {
    const QStringList targets = chosenMapping();
    bool any = false;
    for (const QString& t : targets)
        any = any || !t.isEmpty();
    if (!any) {
        MessageBoxService::refuse(this, QStringLiteral("请至少为一列选择“导入到”的字段。"));
        return;
    }
    ImportMapping::remember(m_family.table, m_headers, targets);
    m_import->setMapping(targets);
    m_import->setImportDuplicates(CkDuplicates->isChecked());
    m_import->setBatchSize(m_batchSize);
    QSet<int> leftOut;
    for (int r = 0; r < GridPreview->rowCount(); ++r) {
        const QTableWidgetItem* tick = GridPreview->item(r, 0);
        if (tick && (tick->flags() & Qt::ItemIsUserCheckable) && tick->checkState() != Qt::Checked)
            leftOut.insert(tick->data(Qt::UserRole).toInt());
    }
    QProgressDialog progress(QStringLiteral("正在导入..."), QStringLiteral("取消"), 0,
                             m_survey.rows + m_survey.headerLine, this);
    progress.setObjectName(QStringLiteral("ImportProgress"));
    progress.setWindowTitle(QStringLiteral("导入"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    const RecordImport::Outcome outcome =
        m_import->run(m_path, CbSheet->currentIndex(), leftOut, [&](int read) {
            progress.setValue(qMin(read, progress.maximum()));
            emit batchCommitted(read);
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        });
    progress.reset();
    m_imported += outcome.imported;
    ImportReportWindow report(m_family.listCaption, outcome, this);
    ModalSeam::exec(&report);
    accept();
}
