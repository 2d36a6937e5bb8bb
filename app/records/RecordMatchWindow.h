#pragma once

#include <QDialog>
#include <QVariantMap>

class BandedGrid;
class BatchDataSet;
class KeyPreview;
class QKeyEvent;
class QLabel;
class QToolButton;

// "配对结果": the records that fit one demand or listing (RecordMatcher), best first, with what a
// clerk phones about. Enter or a double click opens the focused record in its family's windows.
class RecordMatchWindow : public QDialog {
    Q_OBJECT
public:
    // table and record: the record matched (its columns, pending edits included).
    RecordMatchWindow(const QString& table, const QVariantMap& record, QWidget* parent = nullptr);
    ~RecordMatchWindow() override;

    // The bill number the window names in its title line.
    void setSubject(const QString& bill);
    // Runs the matching query (again).
    void runQuery();
    // Opens the focused record in its family's windows, then lists again (it may have changed).
    void TbOpenClick();
    // 带看 (F11), for a demand's results: a viewing of the focused listing.
    void TbViewingClick();
    bool FormKeyDown(QKeyEvent* event);

    QString resultTable() const { return m_resultTable; }
    BatchDataSet* data() const { return m_data; }

    QLabel* Panel1;
    QLabel* LbCriteria;
    QToolButton* TbOpen;
    QToolButton* TbViewing = nullptr;
    QToolButton* Tbclose;
    BandedGrid* dxDBGrid1;
    QLabel* LbCount;

private:
    void updateCriteria();

    QString m_table;
    QString m_resultTable;
    QVariantMap m_record;
    QString m_subject;
    BatchDataSet* m_data;
    KeyPreview* m_keys = nullptr;
};
