#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QString>

class BatchDataSet;
class DatabaseConnection;

// The cover thumbnails of a listing list: read from the photos table one record at a time when
// the grid first shows its row, then kept; a new query of the list forgets them (photos may have
// changed meanwhile). A record without photos shows nothing.
class ListCovers : public QObject {
    Q_OBJECT
public:
    ListCovers(DatabaseConnection& connection, BatchDataSet* data, const QString& familyTable, QSize size,
               QObject* parent = nullptr);

    // The cover of the data set's row, or a null pixmap.
    QPixmap cover(int row);
    // How many records' covers were read from the database (kept ones are not read again).
    int readCount() const { return m_reads; }

private:
    DatabaseConnection& m_connection;
    BatchDataSet* m_data;
    QString m_table;
    QSize m_size;
    QHash<qint64, QPixmap> m_kept;
    int m_reads = 0;
};
