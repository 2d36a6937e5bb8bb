#pragma once

#include <QChartView>
#include <QList>
#include <QString>
#include <QStringList>

class QBarCategoryAxis;
class QValueAxis;

// A bar chart of a few series over categories (months, districts), with a title and the values'
// axis from zero.
class BarChart : public QChartView {
    Q_OBJECT
public:
    struct Series {
        QString name;
        QList<double> values;
    };

    BarChart(const QString& title, QWidget* parent = nullptr);

    void setData(const QStringList& categories, const QList<Series>& series);
    QStringList categories() const { return m_categories; }
    QList<Series> series() const { return m_series; }

private:
    QBarCategoryAxis* m_x;
    QValueAxis* m_y;
    QStringList m_categories;
    QList<Series> m_series;
};
