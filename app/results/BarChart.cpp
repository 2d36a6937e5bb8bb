/*
 * Draws grouped bar series over named categories on a chart view, with a whole-number value axis.
 * setData replaces all series, reattaches the two axes made in the constructor, and picks the
 * value axis range and ticks from the largest value. axisTop and axisTicks read that choice back,
 * and monthLabels turns month keys into axis labels.
 */
#include "BarChart.h"

#include "ProgramLook.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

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
    m_x = new QBarCategoryAxis;
    m_x->setLabelsFont(ProgramLook::song(11));
    chart->addAxis(m_x, Qt::AlignBottom);
    m_y = new QValueAxis;
    m_y->setLabelFormat(QStringLiteral("%.0f"));
    m_y->setLabelsFont(ProgramLook::song(11));
    chart->addAxis(m_y, Qt::AlignLeft);
}

void BarChart::setData(const QStringList& categories, const QList<Series>& series) {
    m_categories = categories;
    m_series = series;
    QChart* c = chart();
    // Old series are removed, but the axes stay, so the category axis is cleared and refilled
    // below.
    c->removeAllSeries();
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
    m_x->clear();
    m_x->append(categories);
    bars->attachAxis(m_x);
    // Example: a top of 5.3 gives 0 to 6 with 7 ticks, and all zeros give 0 to 1 with 2 ticks.
    if (top <= 8) {
        // Counts: a tick on every whole number.
        m_y->setRange(0, std::max(1.0, std::ceil(top)));
        m_y->setTickCount(int(std::max(1.0, std::ceil(top))) + 1);
    } else {
        // Four steps of 1, 2 or 5 times a power of ten, so every label is a whole number.
        const double rough = top / 4;
        const double power = std::pow(10.0, std::floor(std::log10(rough)));
        double step = power;
        // A factor is taken only if the step reaches a quarter of the top and is whole. Example:
        // top 9 gives rough 2.25 and power 1; 2.5 is not whole, so the step is 5, giving 2 steps,
        // 0 to 10 and 3 ticks. For top 37 the step is 10, giving 0 to 40.
        for (double f : {1.0, 2.0, 2.5, 5.0, 10.0}) {
            step = f * power;
            if (step >= rough && std::floor(step) == step)
                break;
        }
        const int steps = int(std::ceil(top / step));
        m_y->setRange(0, step * steps);
        m_y->setTickCount(steps + 1);
    }
    bars->attachAxis(m_y);
}

double BarChart::axisTop() const {
    return m_y->max();
}

int BarChart::axisTicks() const {
    return m_y->tickCount();
}

QStringList BarChart::monthLabels(const QStringList& months) {
    // Years are shown only when the first and last keys differ in their first four characters.
    // Then the first month and each January carry the year on a second line.
    const bool years = !months.isEmpty() && months.first().left(4) != months.last().left(4);
    QStringList out;
    for (int i = 0; i < months.size(); ++i) {
        const QString& m = months[i];
        // Keys are read as four-digit year, separator, two-digit month; a key too short for that
        // gives month 0.
        const int month = m.mid(5, 2).toInt();
        if (years && (i == 0 || month == 1))
            out << QStringLiteral("%1月<br>%2年").arg(month).arg(m.left(4));
        else
            out << QStringLiteral("%1月").arg(month);
    }
    return out;
}
