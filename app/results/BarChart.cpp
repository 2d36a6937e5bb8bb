#include "BarChart.h"

#include "ProgramLook.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>

#include <algorithm>

BarChart::BarChart(const QString& title, QWidget* parent) : QChartView(parent) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(ProgramLook::song(15, true));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(ProgramLook::song(12));
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 4, 4, 4));
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    setAccessibleName(title);
    setMinimumSize(300, 200);
}

void BarChart::setData(const QStringList& categories, const QList<Series>& series) {
    m_categories = categories;
    m_series = series;
    QChart* c = chart();
    c->removeAllSeries();
    for (QAbstractAxis* axis : c->axes())
        c->removeAxis(axis);

    auto* bars = new QBarSeries;
    double top = 0;
    for (const Series& s : series) {
        auto* set = new QBarSet(s.name);
        for (double v : s.values) {
            *set << v;
            top = std::max(top, v);
        }
        bars->append(set);
    }
    c->addSeries(bars);
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    x->setLabelsFont(ProgramLook::song(11));
    c->addAxis(x, Qt::AlignBottom);
    bars->attachAxis(x);
    auto* y = new QValueAxis;
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setLabelsFont(ProgramLook::song(11));
    y->applyNiceNumbers();
    c->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(y);
}
