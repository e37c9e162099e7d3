/*
 * Checks the month arithmetic, the trend chart and the reading heat map without the page around
 * them. The chart and heat map tests build a month of daily snapshots with monthOf(), hand it to
 * the widget and read back its axes, points, cell rectangles or painted pixels. Expected values
 * are written out in data rows, so a changed scale, label step or colour level shows up as a
 * failing named row. The widgets must have their size, colours and month set before their geometry
 * or picture is read.
 */
#include "test_registry.h"

#include "scoped_language.h"
#include "scoped_time_zone.h"

#include "features/stats/domain/stats_month.h"
#include "features/stats/presentation/reading_heatmap.h"
#include "features/stats/presentation/stats_trend_chart.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QLineSeries>
#include <QTest>
#include <QValueAxis>

#include <cmath>

using namespace quillory;
using namespace quillory::stats;

namespace quillory::stats_charts_test {

// One snapshot per day of the month, metric set on the given days (day → value).
QList<StatSnapshot> monthOf(QDate month, const QString& metric, const QMap<int, double>& values, int days = -1) {
    QList<StatSnapshot> list;
    // A negative count means the whole calendar month; dayLabels() passes 16 or 17 to get a series
    // of a length no month has.
    const int count = days < 0 ? month.daysInMonth() : days;
    for (int day = 1; day <= count; ++day) {
        StatSnapshot snapshot{QDateTime(QDate(month.year(), month.month(), day), QTime(0, 0)), {}};
        // A day without a value keeps an empty metric map instead of a stored 0, so the charts
        // have to supply the 0 themselves.
        if (values.contains(day)) snapshot.values.insert(metric, StatNumber(values.value(day)));
        list << snapshot;
    }
    return list;
}

// The four colours differ from one another, so a comparison also tells which of them was picked.
const ReadingHeatmapColors kHeatmapColors{QColor(0xEE, 0xEE, 0xEE), QColor(0x33, 0x66, 0xCC), QColor(Qt::white),
                                          QColor(0x11, 0x11, 0x11)};

}  // namespace quillory::stats_charts_test

using namespace quillory::stats_charts_test;

// The month charts of the statistics page: the trend chart's axes and the heat map's calendar.
class StatsChartsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void monthSteps_data() {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("step");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("december forward") << QDate(2024, 12, 1) << 1 << QDate(2025, 1, 1);
        QTest::newRow("january back") << QDate(2025, 1, 1) << -1 << QDate(2024, 12, 1);
        QTest::newRow("two back") << QDate(2025, 3, 1) << -2 << QDate(2025, 1, 1);
        QTest::newRow("one forward") << QDate(2025, 1, 1) << 1 << QDate(2025, 2, 1);
        // The day of the month is dropped: 31 January plus one month is 1 February, not a date
        // clamped to 28 or spilled into March.
        QTest::newRow("from the last day") << QDate(2025, 1, 31) << 1 << QDate(2025, 2, 1);
    }
    void monthSteps() {
        QFETCH(QDate, month);
        QFETCH(int, step);
        QFETCH(QDate, expected);
        QCOMPARE(shiftStatsMonth(month, step), expected);
    }

    void monthBounds() {
        QCOMPARE(statsMonthEnd(QDate(2024, 2, 10)), QDate(2024, 2, 29));
        QCOMPARE(statsMonthEnd(QDate(2024, 12, 1)), QDate(2024, 12, 31));
        QVERIFY(canMoveToNextMonth(QDate(2025, 2, 1), QDate(2025, 3, 15)));
        // Year and month count together; by month number alone, December (12) would seem to lie
        // after January (1).
        QVERIFY(canMoveToNextMonth(QDate(2024, 12, 1), QDate(2025, 1, 1)));
        // The month that contains today is the last one that can be reached, even though today is
        // in the middle of it.
        QVERIFY(!canMoveToNextMonth(QDate(2025, 3, 1), QDate(2025, 3, 15)));
    }

    void trendAxes_data() {
        QTest::addColumn<QString>("metric");
        QTest::addColumn<double>("best");
        QTest::addColumn<double>("axisEnd");
        QTest::addColumn<double>("interval");
        QTest::addColumn<QString>("labelFormat");
        const QString words = QString::fromUtf16(kWordCountMetric);
        const QString reading = QString::fromUtf16(kReadingSecondsMetric);
        QTest::newRow("no records") << words << 0.0 << 10.0 << 10.0 << QStringLiteral("%d");
        // The axis ends a fifth above the best day: 3000 gives 3600 and 9000 gives 10800. With a
        // best day of 3 that would be 3.6, but the end does not fall below 10.
        QTest::newRow("3,000 words") << words << 3000.0 << 3600.0 << 1000.0 << QStringLiteral("%d");
        QTest::newRow("9,000 words") << words << 9000.0 << 10800.0 << 2000.0 << QStringLiteral("%d");
        QTest::newRow("a small day") << words << 3.0 << 10.0 << 5.0 << QStringLiteral("%d");
        // The best value is passed in seconds, yet axis and interval count minutes: 45 × 60 = 2700
        // s is drawn as 45, and 45 × 1.2 = 54 is the end of the axis.
        QTest::newRow("45 reading minutes") << reading << 45.0 * 60 << 54.0 << 15.0 << QStringLiteral("%dm");
    }
    void trendAxes() {
        QFETCH(QString, metric);
        QFETCH(double, best);
        QFETCH(double, axisEnd);
        QFETCH(double, interval);
        QFETCH(QString, labelFormat);
        const bool reading = metric == QString::fromUtf16(kReadingSecondsMetric);
        // Word counts get an empty conversion, so their values are drawn as they are; reading
        // seconds are divided by 60 before scaling and drawing.
        StatsTrendChart chart(metric, Qt::blue, reading ? StatsTrendChart::Conversion([](double s) { return s / 60; })
                                                        : StatsTrendChart::Conversion());
        chart.setAnimated(false);
        chart.setDays(monthOf(QDate(2025, 3, 1), metric, {{7, best}}));
        QCOMPARE(chart.isReadingChart(), reading);
        QCOMPARE(chart.valueAxis()->min(), 0.0);
        // qFuzzyCompare measures the relative difference and is of no use against 0. That is fine
        // here because the expected ends start at 10 and the intervals at 5.
        QVERIFY(qFuzzyCompare(chart.valueAxis()->max(), axisEnd));
        QCOMPARE(chart.valueAxis()->tickType(), QValueAxis::TicksDynamic);
        QVERIFY(qFuzzyCompare(chart.valueAxis()->tickInterval(), interval));
        QCOMPARE(chart.valueAxis()->tickAnchor(), 0.0);
        QCOMPARE(chart.valueAxis()->labelFormat(), labelFormat);
        // One point per day, the drawn value converted, absent days at 0.
        QCOMPARE(chart.line()->count(), 31);
        // Points are indexed from 0, so the value set for day 7 sits at index 6.
        QCOMPARE(chart.line()->at(6).y(), reading ? best / 60 : best);
        QCOMPARE(chart.line()->at(0), QPointF(0, 0));
        QCOMPARE(chart.line()->pen().widthF(), 3.0);
        QVERIFY(!chart.line()->pointsVisible());
        // The tolerance leaves room for an alpha stored in steps of 1/255: 0.12 then becomes
        // 31/255, about 0.1216.
        QVERIFY(std::abs(chart.area()->brush().color().alphaF() - 0.12) < 0.005);
        QCOMPARE(chart.area()->upperSeries()->count(), 31);
    }

    void aPastedBookDrawsAtMostTenGridLines() {
        StatsTrendChart chart(QString::fromUtf16(kWordCountMetric), Qt::blue);
        chart.setDays(monthOf(QDate(2025, 3, 1), QString::fromUtf16(kWordCountMetric), {{3, 100000}}));
        // Ticks are anchored at 0, so the axis end divided by the interval is the number of grid
        // lines above the base line: 120000 / 12000 = 10, just within the limit.
        const double lines = chart.valueAxis()->max() / chart.valueAxis()->tickInterval();
        QVERIFY2(lines <= 10, qPrintable(QString::number(lines)));
        QCOMPARE(std::fmod(chart.valueAxis()->tickInterval(), 1000.0), 0.0);
        QCOMPARE(statsTrendScale(100000), (StatsTrendScale{120000, 12000}));
    }

    void dayLabels_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<double>>("positions");
        QTest::newRow("a 31-day month")
            << 31 << QStringList{"1", "5", "9", "13", "17", "21", "25", "29"}
            << QList<double>{0, 4, 8, 12, 16, 20, 24, 28};
        // Sixteen days are the most that still get a label every second day, which makes eight
        // labels. With 17 days the step goes straight to four, giving 1, 5, 9, 13 and 17.
        QTest::newRow("16 days") << 16 << QStringList{"1", "3", "5", "7", "9", "11", "13", "15"}
                                 << QList<double>{0, 2, 4, 6, 8, 10, 12, 14};
        QTest::newRow("17 days") << 17 << QStringList{"1", "5", "9", "13", "17"} << QList<double>{0, 4, 8, 12, 16};
    }
    void dayLabels() {
        QFETCH(int, days);
        QFETCH(QStringList, labels);
        QFETCH(QList<double>, positions);
        StatsTrendChart chart(QString::fromUtf16(kWordCountMetric), Qt::blue);
        chart.setDays(monthOf(QDate(2025, 1, 1), QString::fromUtf16(kWordCountMetric), {}, days));
        QCOMPARE(chart.dayAxis()->categoriesLabels(), labels);
        QList<double> drawnAt;
        // A category's end value is where its label stands on the axis. It equals the day minus
        // one, matching the point index, so day 5 stands at 4.
        for (const QString& label : labels) drawnAt << chart.dayAxis()->endValue(label);
        QCOMPARE(drawnAt, positions);
        QCOMPARE(chart.dayAxis()->labelsPosition(), QCategoryAxis::AxisLabelsPositionOnValue);
    }

    void heatmapCalendar_data() {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("blanks");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("rows");
        // Weeks start on Monday, and the rows hold blanks plus days in sevens: 0 + 30 fits into 5
        // rows, while 6 + 30 = 36 in the next row needs a sixth.
        QTest::newRow("starts on a monday") << QDate(2025, 9, 1) << 0 << 30 << 5;
        QTest::newRow("starts on a sunday") << QDate(2025, 6, 1) << 6 << 30 << 6;
        QTest::newRow("31 days from a saturday") << QDate(2025, 3, 1) << 5 << 31 << 6;
        QTest::newRow("february of a leap year") << QDate(2024, 2, 1) << 3 << 29 << 5;
    }
    void heatmapCalendar() {
        QFETCH(QDate, month);
        QFETCH(int, blanks);
        QFETCH(int, days);
        QFETCH(int, rows);
        ReadingHeatmap heatmap;
        heatmap.resize(420, 400);
        // The calendar comes from the month alone, so an empty snapshot list still has to produce
        // every cell.
        heatmap.setMonth({}, month);
        QCOMPARE(heatmap.leadingBlanks(), blanks);
        QCOMPARE(heatmap.dayCount(), days);
        QCOMPARE(heatmap.rowCount(), rows);
        // The first day sits in its weekday's column, the last in the last row.
        const double side = heatmap.cellRect(month).width();
        QCOMPARE(heatmap.cellRect(month).left(), blanks * (side + ReadingHeatmap::kGap));
        const QRectF last = heatmap.cellRect(statsMonthEnd(month));
        // The rows start below the weekday captions and one gap; each further row adds a cell side
        // and another gap.
        QCOMPARE(last.top(), ReadingHeatmap::kCaptionHeight + ReadingHeatmap::kGap + (rows - 1) * (side + ReadingHeatmap::kGap));
        QVERIFY(heatmap.cellRect(month.addDays(-1)).isEmpty());
        QVERIFY(heatmap.heightForWidth(420) >= int(last.bottom()));
    }

    void aDaylightSavingMonthShowsEveryDayOnce() {
        // In Berlin the clocks go back on 26 October 2025, making that day 25 hours long. Stepping
        // through the month by 24 hours would meet the 26th twice and shift the days after it,
        // which the distinct cells and the minutes on the 26th and 27th rule out.
        const test::ScopedTimeZone zone("Europe/Berlin");
        const QDate october(2025, 10, 1);
        QList<StatSnapshot> days = monthOf(october, QString::fromUtf16(kReadingSecondsMetric), {{26, 1800}, {27, 60}});
        ReadingHeatmap heatmap;
        heatmap.resize(420, 400);
        heatmap.setMonth(days, october);
        QCOMPARE(heatmap.dayCount(), 31);
        QList<QRectF> cells;
        for (int day = 1; day <= 31; ++day) {
            const QRectF cell = heatmap.cellRect(QDate(2025, 10, day));
            QVERIFY(!cells.contains(cell));
            cells << cell;
        }
        QCOMPARE(heatmap.minutesOn(QDate(2025, 10, 26)), 30.0);
        QCOMPARE(heatmap.minutesOn(QDate(2025, 10, 27)), 1.0);
    }

    void heatmapLevels_data() {
        QTest::addColumn<double>("minutes");
        QTest::addColumn<double>("alpha");
        QTest::addColumn<bool>("onPrimaryNumber");
        // An alpha of -1 marks the neutral colour, which is used without any transparency of the
        // primary one.
        QTest::newRow("no reading") << 0.0 << -1.0 << false;
        QTest::newRow("14.9 minutes") << 14.9 << 0.16 << false;
        // The lower bound belongs to the higher level: 15.0 already has 0.32 where 14.9 has 0.16,
        // and 60.0 has 0.80 where 59.9 has 0.55. From 60 minutes the day number also changes
        // colour to stay legible.
        QTest::newRow("15 minutes") << 15.0 << 0.32 << false;
        QTest::newRow("59.9 minutes") << 59.9 << 0.55 << false;
        QTest::newRow("60 minutes") << 60.0 << 0.80 << true;
    }
    void heatmapLevels() {
        QFETCH(double, minutes);
        QFETCH(double, alpha);
        QFETCH(bool, onPrimaryNumber);
        const QColor expected = alpha < 0 ? kHeatmapColors.neutral : [&] {
            QColor colour = kHeatmapColors.primary;
            colour.setAlphaF(float(alpha));
            return colour;
        }();
        QCOMPARE(colorForMinutes(minutes, kHeatmapColors), expected);
        QCOMPARE(dayNumberColorForMinutes(minutes, kHeatmapColors),
                 onPrimaryNumber ? kHeatmapColors.onPrimary : kHeatmapColors.onSurface);

        // The painted cell: its corner area (clear of the number) over a white ground.
        const QDate day(2025, 3, 12);
        ReadingHeatmap heatmap;
        heatmap.setColors(kHeatmapColors);
        heatmap.resize(420, 400);
        heatmap.setMonth(monthOf(QDate(2025, 3, 1), QString::fromUtf16(kReadingSecondsMetric), {{12, minutes * 60}}),
                         QDate(2025, 3, 1));
        QImage picture(heatmap.size(), QImage::Format_ARGB32);
        picture.fill(Qt::white);
        // Without the window background flag the widget does not fill its own ground, so the
        // translucent cell is blended over the white set above.
        heatmap.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        const QRectF cell = heatmap.cellRect(day);
        // The probe lies one corner radius plus two pixels inside the cell, past the rounded
        // corner.
        const QColor probed = picture.pixelColor((cell.topLeft() + QPointF(ReadingHeatmap::kRadius + 2, ReadingHeatmap::kRadius + 2)).toPoint());
        QColor blended = QColor(Qt::white);
        const double a = expected.alphaF();
        // White is 1 in each channel, so blending is c × a + (1 − a). For red 0x33 (0.2) at alpha
        // 0.16 that is 0.872, about 222 of 255; the check allows two steps for rounding.
        blended.setRgbF(float(expected.redF() * a + (1 - a)), float(expected.greenF() * a + (1 - a)),
                        float(expected.blueF() * a + (1 - a)));
        QVERIFY2(std::abs(probed.red() - blended.red()) <= 2 && std::abs(probed.blue() - blended.blue()) <= 2,
                 qPrintable(probed.name() + u' ' + blended.name()));
    }

    void heatmapTooltip() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        ReadingHeatmap heatmap;
        // 1770 s are 29.5 minutes, which the tooltip rounds up to 30; a day without a record reads
        // 0 min.
        heatmap.setMonth(monthOf(QDate(2025, 3, 1), QString::fromUtf16(kReadingSecondsMetric), {{4, 1770}}),
                         QDate(2025, 3, 1));
        QCOMPARE(heatmap.tooltipFor(QDate(2025, 3, 4)), QStringLiteral("2025-03-04: 30 min"));
        QCOMPARE(heatmap.tooltipFor(QDate(2025, 3, 5)), QStringLiteral("2025-03-05: 0 min"));
    }
};

QUILLORY_TEST_CLASS(StatsChartsTest)
#include "stats_charts_test.moc"
