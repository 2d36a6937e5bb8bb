#pragma once

#include "RecordImport.h"

#include <QDialog>
#include <memory>

struct RecordFamily;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// 导入 of a list window: the file, its sheet, which sheet column goes where (guessed, then the
// clerk's choice, remembered per family), a preview of the first rows with each row's problems,
// and the import itself with a progress that can be cancelled. The rows left out end in a report
// that can be saved as a spreadsheet, fixed and imported again.
class ImportWindow : public QDialog {
    Q_OBJECT
public:
    ImportWindow(const RecordFamily& family, QWidget* parent = nullptr);
    ~ImportWindow() override;

    QLineEdit* EdtFile;
    QPushButton* BtFile;
    QComboBox* CbSheet;
    QTableWidget* GridMapping;
    QTableWidget* GridPreview;
    QLabel* LbSummary;
    QPushButton* BtDict;
    QCheckBox* CkDuplicates;
    QPushButton* BtCheck;
    QPushButton* BtImport;
    QPushButton* BtClose;

    // Opens a file without the file dialog (the dialog's choice ends here too).
    void openFile(const QString& path);
    void BtFileClick();
    void BtCheckClick();
    void BtDictClick();
    void BtImportClick();
    // How many rows the last import wrote (for the list window to show them).
    int importedRows() const { return m_imported; }
    // The mapping combo box of a sheet column.
    QComboBox* mappingBox(int sheetColumn) const;

    static constexpr int PreviewFixedColumns = 3; // 导入, 行号, 问题
    // Rows written a transaction at a time (fewer make a test's batches visible).
    void setBatchSize(int rows) { m_batchSize = rows; }

signals:
    // A batch went in during an import; rowsRead: the sheet's rows read so far.
    void batchCommitted(int rowsRead);

private:
    void loadSheet();
    void fillMapping();
    void fillPreview();
    QStringList chosenMapping() const;

    const RecordFamily& m_family;
    std::unique_ptr<RecordImport> m_import;
    QString m_path;
    QStringList m_headers;
    RecordImport::Survey m_survey;
    int m_imported = 0;
    int m_batchSize = RecordImport::defaultBatchSize;
};
