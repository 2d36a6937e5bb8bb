#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

class QAbstractItemModel;
class QTableView;

// What a view shows, as a table to write out: the shown columns in their on-screen order with
// their captions, the rows in the view's order (its sort and filter), each cell as the text the
// view displays. A column's kind (a header role of the model) says how a spreadsheet keeps it.
class ExportTable {
public:
    // Picture: the view draws a picture there (a listing's cover); it has no text to write out.
    enum class Kind { Text, Number, Money, Date, Picture };
    // Asked of the model's horizontal header; an int of Kind. Columns that do not answer are text.
    static constexpr int KindRole = Qt::UserRole + 1201;

    // The view's shown columns (hidden sections and pictures left out, moved sections in their new
    // place).
    static ExportTable fromView(const QTableView* view, const QString& title = QString());
    // The given columns of a model, in the given order.
    static ExportTable fromModel(const QAbstractItemModel* model, const QList<int>& columns,
                                 const QString& title = QString());

    QString title() const { return m_title; }
    int rowCount() const;
    int columnCount() const { return int(m_columns.size()); }
    QString caption(int column) const { return m_captions.value(column); }
    Kind kind(int column) const { return m_kinds.value(column, Kind::Text); }
    // The text the view shows; a tick column gives 是 or 否.
    QString text(int row, int column) const;

private:
    const QAbstractItemModel* m_model = nullptr;
    QString m_title;
    QList<int> m_columns;
    QStringList m_captions;
    QList<Kind> m_kinds;
};
