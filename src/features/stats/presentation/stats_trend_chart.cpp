/*
 * Draws one metric over a run of days with Qt Charts: a line and a translucent fill that share a
 * value axis and a day axis. The constructor builds the series, axes and transparent background
 * once and ends with an empty setDays, so the axes are valid before data arrives. Every later
 * setDays call converts the stored values, sizes the value axis through statsTrendScale, rebuilds
 * the day labels and replaces the points of both series, which therefore hold the same points.
 */
#include "features/stats/presentation/stats_trend_chart.h"

#include "shared/appearance/app_color_scheme.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QEasingCurve>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace quillory::stats {
namespace {

constexpr int kTrendMaxGridLines = 10;
constexpr double kTrendLineWidth = 3;
constexpr double kTrendAreaOpacity = 0.12;

}  // namespace

// A best day of 12 gives max 14.4 and interval 5, because 12 / 3 = 4 is raised to the lower bound.
// A best day of 30000 gives max 36000 and interval 2000, which would be 18 steps, so the interval
// becomes ceil(3.6) * 1000 = 4000, or 9 steps. Zero and negative input keep the struct's default
// interval of 10.
StatsTrendScale statsTrendScale(double top) {
    top = std::max(top, 0.0);
    StatsTrendScale scale;
    scale.max = std::max(top * 1.2, 10.0);
    if (top <= 0) return scale;
    scale.interval = std::clamp(top / 3, 5.0, 2000.0);
    // A pasted book in one day would otherwise draw dozens of lines.
    if (scale.max / scale.interval > kTrendMaxGridLines) {
        scale.interval = std::ceil(scale.max / kTrendMaxGridLines / 1000) * 1000;
    }
    return scale;
}

StatsTrendChart::StatsTrendChart(QString metric, QColor lineColor, Conversion conversion, QWidget* parent)
    : QChartView(parent),
      metric_(std::move(metric)),
      conversion_(std::move(conversion)),
      line_(new QLineSeries),
      areaTop_(new QLineSeries),
      area_(new QAreaSeries(areaTop_)),
      valueAxis_(new QValueAxis),
      dayAxis_(new QCategoryAxis) {
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins(0, 4, 4, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);

    QPen pen(lineColor, kTrendLineWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    line_->setPen(pen);
    line_->setPointsVisible(false);
    area_->setPen(Qt::NoPen);
    area_->setBrush(appearance::withAlpha(lineColor, kTrendAreaOpacity));
    // The area is added before the line so that the line is painted over the fill. The chart takes
    // ownership of both.
    chart->addSeries(area_);
    chart->addSeries(line_);

    const QColor muted = palette().color(QPalette::PlaceholderText);
    QFont valueFont = font();
    valueFont.setPointSizeF(9);
    valueAxis_->setLabelsFont(valueFont);
    valueAxis_->setLabelsColor(muted);
    valueAxis_->setLabelFormat(isReadingChart() ? QStringLiteral("%dm") : QStringLiteral("%d"));
    // The interval given in setDays takes effect only with dynamic ticks; they are counted from
    // the anchor 0, so grid lines fall on whole multiples of it.
    valueAxis_->setTickType(QValueAxis::TicksDynamic);
    valueAxis_->setTickAnchor(0);
    valueAxis_->setLineVisible(false);
    valueAxis_->setGridLineColor(appearance::withAlpha(muted, 0.25));
    valueAxis_->setMinorGridLineVisible(false);
    QFont dayFont = font();
    dayFont.setPointSizeF(10);
    dayAxis_->setLabelsFont(dayFont);
    dayAxis_->setLabelsColor(muted);
    dayAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    dayAxis_->setGridLineVisible(false);
    dayAxis_->setLineVisible(false);
    dayAxis_->setMinorGridLineVisible(false);
    chart->addAxis(valueAxis_, Qt::AlignLeft);
    chart->addAxis(dayAxis_, Qt::AlignBottom);
    // attachAxis works only for a series and an axis that already belong to the same chart, so
    // this follows addSeries and addAxis.
    for (QAbstractSeries* series : {static_cast<QAbstractSeries*>(area_), static_cast<QAbstractSeries*>(line_)}) {
        series->attachAxis(valueAxis_);
        series->attachAxis(dayAxis_);
    }
    chart->setAnimationDuration(kAnimationMs);
    chart->setAnimationEasingCurve(QEasingCurve::InOutQuad);
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::NoBrush);
    // The panel shows through: no view or viewport ground of its own.
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    clear.setColor(QPalette::Window, Qt::transparent);
    setPalette(clear);
    viewport()->setPalette(clear);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setRubberBand(QChartView::NoRubberBand);
    // Both calls work on the chart that setChart installed, so they must come after it.
    setAnimated(true);
    setDays({});
}

bool StatsTrendChart::isReadingChart() const { return metric_ == QString::fromUtf16(kReadingSecondsMetric); }

void StatsTrendChart::setAnimated(bool animated) {
    chart()->setAnimationOptions(animated ? QChart::SeriesAnimations : QChart::NoAnimation);
}

// The x value is the position in the list, not the date, so days must arrive in display order. The
// best day is taken after conversion, which keeps the axis in the units being drawn; without a
// conversion the stored value is used as it is.
void StatsTrendChart::setDays(const QList<StatSnapshot>& days) {
    QList<QPointF> points;
    points.reserve(days.size());
    double top = 0;
    for (qsizetype i = 0; i < days.size(); ++i) {
        const double stored = days[i].metric(metric_);
        const double y = conversion_ ? conversion_(stored) : stored;
        top = std::max(top, y);
        points.append(QPointF(double(i), y));
    }
    const StatsTrendScale scale = statsTrendScale(top);
    valueAxis_->setRange(0, scale.max);
    valueAxis_->setTickInterval(scale.interval);

    for (const QString& label : dayAxis_->categoriesLabels()) dayAxis_->remove(label);
    dayAxis_->setStartValue(0);
    // With 31 days the step is 4, which labels positions 0, 4, ... 28, that is days 1, 5, ... 29
    // of a full month.
    const qsizetype step = days.size() <= 16 ? 2 : 4;
    // Category labels must differ; the day number alone stays unique within a month.
    for (qsizetype i = 0; i < days.size(); i += step) {
        dayAxis_->append(QString::number(days[i].date.date().day()), double(i));
    }
    // With no day or one day the last position would be 0 or less; the minimum of 1 keeps the axis
    // from having no width.
    dayAxis_->setRange(0, std::max<double>(1, double(days.size() - 1)));

    line_->replace(points);
    areaTop_->replace(points);
}

}  // namespace quillory::stats

#include "moc_stats_trend_chart.cpp"
