#pragma once
// A month of reading minutes as a calendar: weekday captions Monday first,
// blank cells up to the month's first weekday, then one rounded square per
// calendar day coloured by colorForMinutes, with the date and the rounded
// minutes as its tooltip. Painted as one widget: a month is 42 cells at most.

#include "features/stats/domain/stat_snapshot.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QWidget>

namespace quillory::stats {

// The theme colours a cell takes.
struct ReadingHeatmapColors {
    QColor neutral;
    QColor primary;
    QColor onPrimary;
    QColor onSurface;
};

// The five levels: neutral at 0 and below, then primary at 16, 32, 55 and
// 80 % from above 0, 15, 30 and 60 minutes.
QColor colorForMinutes(double minutes, const ReadingHeatmapColors& colors);
// The day number's colour: on-primary from 60 minutes.
QColor dayNumberColorForMinutes(double minutes, const ReadingHeatmapColors& colors);

class ReadingHeatmap final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kGap = 6;
    static constexpr int kRadius = 6;
    static constexpr int kCaptionHeight = 20;
    // Wider than seven such cells, the calendar stops growing.
    static constexpr int kMaxCellSide = 52;

    explicit ReadingHeatmap(QWidget* parent = nullptr);

    // month: its first day.
    void setMonth(const QList<StatSnapshot>& days, QDate month);
    void setColors(const ReadingHeatmapColors& colors);

    QDate month() const { return month_; }
    // Blank cells before the 1st: 0 for a Monday, 6 for a Sunday.
    int leadingBlanks() const;
    int dayCount() const;
    int rowCount() const;
    double minutesOn(QDate day) const;
    // Where the day's cell is drawn; empty outside the month.
    QRectF cellRect(QDate day) const;
    QString tooltipFor(QDate day) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    double cellSide() const;
    QDate dayAt(const QPointF& point) const;

    QDate month_;
    QHash<QDate, double> minutes_;
    ReadingHeatmapColors colors_;
};

}  // namespace quillory::stats
