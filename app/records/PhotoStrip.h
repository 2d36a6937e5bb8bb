#pragma once

#include "PreparedPhoto.h"
#include <QVariantMap>

#include <QWidget>

#include <vector>

class BatchDataSet;
class QImage;
class QLabel;
class QListWidget;
class QPushButton;

// The 照片 strip of a listing's detail window: the record's photos as thumbnails in order, added
// by button, by dropping files or pictures, or by pasting; a large viewer; set as cover, move,
// delete (asked first), save one or all to a folder; the count and size said. Photos are stored
// at once, apart from the record's batch, so a record must be saved before it takes photos.
class PhotoStrip : public QWidget {
    Q_OBJECT
public:
    explicit PhotoStrip(const QString& familyTable, QWidget* parent = nullptr);

    void setSource(BatchDataSet* data);
    // Reads the current record's photos again.
    void refresh();
    qint64 recordId() const { return m_recordId; }
    // The selected photo (0-based place), -1 when none.
    int selected() const;
    void select(int index);
    // The photos as the print-outs take them: ReportItem::photoKey(n) -> JPEG, the cover first.
    void addToRecord(QVariantMap& record, int count) const;

    // Handlers.
    void AddClick();
    void addFiles(const QStringList& paths);
    void addImage(const QImage& image);
    void ViewClick();
    void CoverClick();
    void MoveClick(int delta);
    void DeleteClick();
    void SaveClick(bool all);
    void paste();

    QListWidget* list() const { return m_list; }
    QLabel* sizeLabel() const { return m_size; }
    QPushButton* button(const QString& caption) const;

    static QString addCaption() { return QStringLiteral("添加照片"); }
    static QString deleteQuestion() { return QStringLiteral("确定删除选中的照片吗？"); }

signals:
    // The window card of the record is asked for.
    void printCardRequested();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* addButton(const QString& caption, void (PhotoStrip::*handler)());
    void store(std::vector<PreparedPhoto> photos);
    QString recordName() const;
    // The key of the data set's current row; 0 for none or a row not saved yet.
    qint64 currentId() const;
    void enableButtons();

    QString m_table;
    BatchDataSet* m_data = nullptr;
    qint64 m_recordId = 0;
    std::vector<qint64> m_ids;
    QLabel* m_size;
    QListWidget* m_list;
    QList<QPushButton*> m_buttons;
};
