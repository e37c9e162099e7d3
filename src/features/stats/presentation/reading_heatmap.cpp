/*
 * Lays out and paints one month of reading time as a grid of seven columns. setMonth turns
 * snapshots into minutes per date and fixes the month; the counts of blanks, days and rows follow
 * from that month alone. Painting, hit testing and tooltips share cellRect, so what is drawn and
 * what the pointer finds agree. Without a valid month there are no rows, and only the captions are
 * painted.
 */
#include "features/stats/presentation/reading_heatmap.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

namespace quillory::stats {
namespace {

constexpr int kHeatmapColumns = 7;
constexpr const char* kHeatmapWeekdayKeys[kHeatmapColumns] = {"statsWeekdayMon", "statsWeekdayTue", "statsWeekdayWed",
                                                              "statsWeekdayThu", "statsWeekdayFri", "statsWeekdaySat",
                                                              "statsWeekdaySun"};

ReadingHeatmapColors heatmapThemeColors(const QPalette& palette) {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
        const appearance::AppColorScheme& scheme = theme->scheme();
        QColor neutral = scheme.surfaceContainerHighest.isValid() ? scheme.surfaceContainerHighest : scheme.surface;
        // Themes whose highest container is the panel's own surface would hide the empty days.
        if (neutral.rgb() == scheme.surface.rgb()) neutral = appearance::blendOver(scheme.onSurface, 0.06, scheme.surface);
        return {neutral, scheme.primary, scheme.onPrimary, scheme.onSurface};
    }
    return {palette.color(QPalette::AlternateBase), palette.color(QPalette::Highlight),
            palette.color(QPalette::HighlightedText), palette.color(QPalette::WindowText)};
}

}  // namespace

QColor colorForMinutes(double minutes, const ReadingHeatmapColors& colors) {
    if (minutes <= 0) return colors.neutral;
    if (minutes < 15) return appearance::withAlpha(colors.primary, 0.16);
    if (minutes < 30) return appearance::withAlpha(colors.primary, 0.32);
    if (minutes < 60) return appearance::withAlpha(colors.primary, 0.55);
    return appearance::withAlpha(colors.primary, 0.80);
}

// Switches at the same 60 minutes as the strongest level of colorForMinutes, where the cell is
// dark enough in primary to need its contrast colour. The two limits belong together.
QColor dayNumberColorForMinutes(double minutes, const ReadingHeatmapColors& colors) {
    return minutes >= 60 ? colors.onPrimary : colors.onSurface;
}

ReadingHeatmap::ReadingHeatmap(QWidget* parent) : QWidget(parent), colors_(heatmapThemeColors(palette())) {
    setObjectName(QStringLiteral("stats-reading-heatmap"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMouseTracking(true);
    // Seven cells of 52 and six gaps of 6 make 400 pixels.
    setMaximumWidth(kHeatmapColumns * kMaxCellSide + (kHeatmapColumns - 1) * kGap);
}

void ReadingHeatmap::setMonth(const QList<StatSnapshot>& days, QDate month) {
    month_ = QDate(month.year(), month.month(), 1);
    minutes_.clear();
    for (const StatSnapshot& day : days) {
        // Keyed by calendar date, so the time of day in a snapshot does not matter. Should two
        // snapshots share a date, the later one replaces the earlier. 5400 seconds become 90
        // minutes.
        minutes_.insert(day.date.date(), day.metric(QString::fromUtf16(kReadingSecondsMetric)) / 60);
    }
    // The number of rows can differ between months, and with it the height, so the layout has to
    // ask again.
    updateGeometry();
    update();
}

void ReadingHeatmap::setColors(const ReadingHeatmapColors& colors) {
    colors_ = colors;
    update();
}

int ReadingHeatmap::leadingBlanks() const { return month_.isValid() ? month_.dayOfWeek() - 1 : 0; }

int ReadingHeatmap::dayCount() const { return month_.isValid() ? month_.daysInMonth() : 0; }

int ReadingHeatmap::rowCount() const {
    // Rounds up to full weeks. A 31-day month starting on a Saturday has 5 blanks: (5 + 31 + 6) /
    // 7 = 6 rows. A 28-day February starting on a Monday needs (0 + 28 + 6) / 7 = 4.
    return (leadingBlanks() + dayCount() + kHeatmapColumns - 1) / kHeatmapColumns;
}

double ReadingHeatmap::minutesOn(QDate day) const { return minutes_.value(day, 0); }

double ReadingHeatmap::cellSide() const {
    // heightForWidth repeats this formula for a width that is only proposed; if they differ, the
    // last row is cut off or leaves a gap.
    return std::max(0.0, (width() - double(kGap) * (kHeatmapColumns - 1)) / kHeatmapColumns);
}

QRectF ReadingHeatmap::cellRect(QDate day) const {
    if (!month_.isValid() || day.year() != month_.year() || day.month() != month_.month()) return {};
    // In a month starting on a Wednesday there are 2 blanks, so the 10th has index 11: row 1,
    // column 4. With cells of 52 its corner lies at x = 4 * 58 = 232 and y = 26 + 58 = 84.
    const int index = leadingBlanks() + day.day() - 1;
    const double side = cellSide();
    const int row = index / kHeatmapColumns;
    const int column = index % kHeatmapColumns;
    return QRectF(column * (side + kGap), kCaptionHeight + kGap + row * (side + kGap), side, side);
}

QString ReadingHeatmap::tooltipFor(QDate day) const {
    return l10n::textOf(QStringLiteral("statsHeatmapTooltip"),
                        {{QStringLiteral("date"), day.toString(QStringLiteral("yyyy-MM-dd"))},
                         {QStringLiteral("minutes"), QString::number(std::llround(minutesOn(day)))}});
}

int ReadingHeatmap::heightForWidth(int width) const {
    const double side = std::max(0.0, (width - double(kGap) * (kHeatmapColumns - 1)) / kHeatmapColumns);
    const int rows = rowCount();
    // Gaps lie between rows, so six rows have five. At width 400 that is 26 + 6 * 52 + 5 * 6 =
    // 368.
    return kCaptionHeight + kGap + int(std::ceil(rows * side + std::max(0, rows - 1) * kGap));
}

QSize ReadingHeatmap::sizeHint() const { return {maximumWidth(), heightForWidth(maximumWidth())}; }

QSize ReadingHeatmap::minimumSizeHint() const { return {7 * 20 + 6 * kGap, heightForWidth(7 * 20 + 6 * kGap)}; }

QDate ReadingHeatmap::dayAt(const QPointF& point) const {
    for (int day = 1; day <= dayCount(); ++day) {
        const QDate date(month_.year(), month_.month(), day);
        // The gaps and the blank cells belong to no day, so a point there falls through to the
        // invalid date.
        if (cellRect(date).contains(point)) return date;
    }
    return {};
}

bool ReadingHeatmap::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QDate day = dayAt(help->pos());
        if (day.isValid()) {
            // The cell is passed as the tip's area, so the tip goes away once the pointer leaves
            // that day.
            QToolTip::showText(help->globalPos(), tooltipFor(day), this, cellRect(day).toAlignedRect());
        } else {
            // Clears a tip still showing from a neighbouring cell when the pointer rests on a gap.
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void ReadingHeatmap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = cellSide();

    QFont caption = font();
    caption.setPointSizeF(10);
    painter.setFont(caption);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    for (int column = 0; column < kHeatmapColumns; ++column) {
        const QRectF box(column * (side + kGap), 0, side, kCaptionHeight);
        painter.drawText(box, Qt::AlignCenter, l10n::textOf(QString::fromLatin1(kHeatmapWeekdayKeys[column])));
    }

    QFont number = font();
    number.setPointSizeF(10);
    number.setWeight(QFont::DemiBold);
    painter.setFont(number);
    for (int day = 1; day <= dayCount(); ++day) {
        const QDate date(month_.year(), month_.month(), day);
        const QRectF cell = cellRect(date);
        const double minutes = minutesOn(date);
        QPainterPath shape;
        shape.addRoundedRect(cell, kRadius, kRadius);
        painter.fillPath(shape, colorForMinutes(minutes, colors_));
        // The pen is set anew for each day, because the number's colour depends on that day's
        // minutes.
        painter.setPen(dayNumberColorForMinutes(minutes, colors_));
        painter.drawText(cell, Qt::AlignCenter, QString::number(day));
    }
}

}  // namespace quillory::stats

#include "moc_reading_heatmap.cpp"
