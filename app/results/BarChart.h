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
    // Month labels for "yyyy-MM" keys: "1月" … "12月"; where the months span years, the first
    // month and every January carry the year on a second line ("12月<br>2024年"): the axis labels
    // are rich text, and a one-line label would be cut short under a dozen months.
    static QStringList monthLabels(const QStringList& months);
    // The values' axis: zero to a whole-number top in a few whole-number steps.
    double axisTop() const;
    int axisTicks() const;
    QStringList categories() const { return m_categories; }
    QList<Series> series() const { return m_series; }

private:
    QBarCategoryAxis* m_x;
    QValueAxis* m_y;
    QStringList m_categories;
    QList<Series> m_series;
};
