#pragma once
// A month of one metric as a line over a filled area, one point per day. The
// y axis runs from 0 to max(1.2 × best day, 10) with a grid line every best
// day ÷ 3 (5…2000, 10 without records, and never more than ten lines); the
// bottom shows the day of the month at every 2nd (≤ 16 days) or 4th position.

#include "features/stats/domain/stat_snapshot.h"

#include <QChartView>
#include <QList>

#include <functional>
#include <optional>

class QAreaSeries;
class QCategoryAxis;
class QLineSeries;
class QValueAxis;

namespace quillory::stats {

// The y axis for a best day of top (≥ 0): its end and its grid interval.
struct StatsTrendScale {
    double max = 10;
    double interval = 10;
    friend bool operator==(const StatsTrendScale&, const StatsTrendScale&) = default;
};
StatsTrendScale statsTrendScale(double top);

class StatsTrendChart final : public QChartView {
    Q_OBJECT

public:
    using Conversion = std::function<double(double)>;

    static constexpr int kAnimationMs = 400;

    // The reading chart is the one of "reading_seconds"; its labels end in "m".
    StatsTrendChart(QString metric, QColor lineColor, Conversion conversion = {}, QWidget* parent = nullptr);

    void setDays(const QList<StatSnapshot>& days);
    void setAnimated(bool animated);

    bool isReadingChart() const;
    QValueAxis* valueAxis() const { return valueAxis_; }
    QCategoryAxis* dayAxis() const { return dayAxis_; }
    QLineSeries* line() const { return line_; }
    QAreaSeries* area() const { return area_; }

private:
    QString metric_;
    Conversion conversion_;
    QLineSeries* line_;
    QLineSeries* areaTop_;
    QAreaSeries* area_;
    QValueAxis* valueAxis_;
    QCategoryAxis* dayAxis_;
};

}  // namespace quillory::stats
