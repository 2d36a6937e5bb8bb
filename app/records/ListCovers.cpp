/*
 * Turns a data-set row into its record's cover thumbnail: the row's key selects a kept pixmap, or
 * else PhotoStore's thumbnail is decoded, scaled to m_size and kept.
 */
#include "ListCovers.h"

#include "BatchDataSet.h"
#include "PhotoStore.h"

#include <QImage>

ListCovers::ListCovers(DatabaseConnection& connection, BatchDataSet* data, const QString& familyTable,
                       QSize size, QObject* parent)
    : QObject(parent), m_connection(connection), m_data(data), m_table(familyTable), m_size(size) {
    // Any reset of the model drops every kept cover, so the next query reads them afresh.
    connect(data, &QAbstractItemModel::modelReset, this, [this] { m_kept.clear(); });
}

QPixmap ListCovers::cover(int row) {
    if (row < 0 || row >= m_data->recordCount())
        return {};
    const qint64 id = m_data->storedValue(row, m_data->columnIndex(m_data->keyField())).toLongLong();
    if (id <= 0)
        return {}; // a row not saved yet has no photos
    if (const auto kept = m_kept.constFind(id); kept != m_kept.cend())
        return *kept;
    ++m_reads;
    QPixmap cover;
    const QByteArray thumbnail = PhotoStore::coverThumbnail(m_connection, m_table, id);
    if (!thumbnail.isEmpty()) {
        const QImage image = QImage::fromData(thumbnail);
        if (!image.isNull())
            cover = QPixmap::fromImage(image.scaled(m_size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // A null pixmap is kept too, so a record with no photos is not read again until the next
    // reset.
    m_kept.insert(id, cover);
    return cover;
}
