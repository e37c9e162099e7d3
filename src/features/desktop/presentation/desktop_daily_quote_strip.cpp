/*
 * Draws a quotation and its author as one centred line, worked out afresh from the clock, the
 * width and the font at each painting or tooltip request. The first show starts an asynchronous
 * load of the list. Showing also arms a timer for the next local midnight, which repaints the
 * strip and arms itself again. Closing drops that timer and a later show arms a new one, but the
 * list is not loaded a second time.
 */
#include "features/desktop/presentation/desktop_daily_quote_strip.h"

#include "core/clock.h"
#include "core/single_shot_timer.h"
#include "core/uncaught_failure.h"
#include "features/desktop/data/desktop_daily_quotes.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/assets/app_asset_store.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace quillory::desktop {
namespace {

const QString kDailyQuoteFailureTag = QStringLiteral("desktop-daily-quote");
constexpr int kDailyQuoteInset = 20;

// Shared by the strips that are given no timers; as a function static it lives until the program
// ends.
SingleShotTimer& dailyQuoteQtTimers() {
    static QtSingleShotTimer timers;
    return timers;
}

// Until the start of the next local calendar day, which is its first valid
// time where a daylight-saving change skips midnight.
std::chrono::milliseconds dailyQuoteUntilNextDay(qint64 nowMs) {
    // Measures elapsed time between two moments, so a day of 23 or 25 hours comes out right. At
    // 23:59:30 the result is 30000 ms, and with kPastMidnight added the timer runs for 30200.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs);
    return std::chrono::milliseconds(now.msecsTo(now.date().addDays(1).startOfDay()));
}

}  // namespace

// The references are bound from inputs_, since inputs has been moved from by then; inputs_
// therefore has to stay declared before clock_ and timers_.
DesktopDailyQuoteStrip::DesktopDailyQuoteStrip(DesktopDailyQuoteStripInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)),
      clock_(inputs_.clock != nullptr ? *inputs_.clock : static_cast<const Clock&>(SystemClock::instance())),
      timers_(inputs_.timers != nullptr ? *inputs_.timers : dailyQuoteQtTimers()) {
    setObjectName(QStringLiteral("desktop-daily-quote"));
    setFixedHeight(kHeight);
    // The strip's width makes no demand on the layout; line() cuts the quotation to what it gets.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

DesktopDailyQuoteStrip::~DesktopDailyQuoteStrip() = default;

DesktopDailyQuote DesktopDailyQuoteStrip::currentQuote() const {
    if (!quotes_) return DesktopDailyQuote::fallback();
    return DesktopDailyQuotes::forDay(*quotes_, QDateTime::fromMSecsSinceEpoch(clock_.nowMs()).date());
}

QFont DesktopDailyQuoteStrip::lineFont() const {
    // The theme's family at the strip's own size.
    QFont small = font();
    small.setPixelSize(kFontPixelSize);
    return small;
}

// With a width of 400 and an author 60 wide, room is 360 and the quotation may take 292. One that
// is 200 wide leaves 92 over, and half of that goes before it: it starts at 66 and the author at
// 274, which ends 66 short of the right edge.
DesktopDailyQuoteStrip::Line DesktopDailyQuoteStrip::line() const {
    const DesktopDailyQuote quote = currentQuote();
    const QFontMetricsF metrics(lineFont());
    Line line;
    line.author = QStringLiteral("— ") + quote.author;
    const QString quoted = QStringLiteral("“") + quote.text + QStringLiteral("”");
    const int room = std::max(0, width() - 2 * kDailyQuoteInset);
    const int authorWidth = int(std::ceil(metrics.horizontalAdvance(line.author)));
    // The quotation gives way first; the author stays whole.
    const int textRoom = std::max(0, room - kGap - authorWidth);
    line.text = metrics.horizontalAdvance(quoted) <= textRoom ? quoted
                                                               : metrics.elidedText(quoted, Qt::ElideRight, textRoom);
    const int textWidth = std::min(textRoom, int(std::ceil(metrics.horizontalAdvance(line.text))));
    const int lineHeight = int(std::ceil(metrics.height()));
    const int top = (height() - lineHeight) / 2;
    // When the author alone overfills the room the difference is negative, and the line starts at
    // the inset.
    const int left = kDailyQuoteInset + std::max(0, (room - textWidth - kGap - authorWidth) / 2);
    line.textBox = QRect(left, top, textWidth, lineHeight);
    line.authorBox = QRect(line.textBox.right() + 1 + kGap, top, authorWidth, lineHeight);
    return line;
}

QString DesktopDailyQuoteStrip::toolTipAt(const QPoint& position) const {
    return line().authorBox.contains(position) ? currentQuote().source : QString();
}

bool DesktopDailyQuoteStrip::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = toolTipAt(help->pos());
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), tip, this, line().authorBox);
    }
    return true;
}

void DesktopDailyQuoteStrip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!started_) {
        started_ = true;
        spawnReported(loadQuotes(), kDailyQuoteFailureTag);
    }
    // After a close the timer is gone and is armed again here; a strip that was merely hidden
    // still has its own.
    if (!dayChange_) scheduleDayChange();
}

void DesktopDailyQuoteStrip::closeEvent(QCloseEvent* event) {
    dayChange_.reset();
    QWidget::closeEvent(event);
}

QCoro::Task<void> DesktopDailyQuoteStrip::loadQuotes() {
    if (!inputs_.assets) co_return;
    // The strip can be destroyed while the load waits. This pointer tells whether it has, and the
    // local copy of assets keeps the store alive without the strip.
    const QPointer<DesktopDailyQuoteStrip> self(this);
    const std::shared_ptr<const assets::AppAssetStore> assets = inputs_.assets;
    // A failure leaves the built-in quotation and reaches the diagnostics log.
    QCoro::Task<std::vector<DesktopDailyQuote>> loading = DesktopDailyQuotes::load(*assets);
    std::vector<DesktopDailyQuote> quotes = co_await loading;
    if (self.isNull()) co_return;
    quotes_ = std::move(quotes);
    update();
}

void DesktopDailyQuoteStrip::scheduleDayChange() {
    // A new context drops the pending timer with the old one.
    dayChange_ = std::make_unique<QObject>();
    timers_.singleShot(dailyQuoteUntilNextDay(clock_.nowMs()) + kPastMidnight, dayChange_.get(), [this] {
        // The context is still in its own call; it goes once that returns.
        dayChange_.release()->deleteLater();
        update();
        // The delay is measured from the clock anew, so a timer that fired late does not push back
        // the next one.
        scheduleDayChange();
    });
}

void DesktopDailyQuoteStrip::paintEvent(QPaintEvent*) {
    // Colours are read at each drawing, so a new theme shows at once.
    QPainter painter(this);
    painter.fillRect(rect(), appearance::withAlpha(palette().color(QPalette::AlternateBase), kBackgroundOpacity));
    const QColor muted = palette().color(QPalette::PlaceholderText);
    // One Line serves both texts, so quotation and author match even if the date changes during
    // the painting.
    const Line shown = line();
    painter.setFont(lineFont());
    painter.setPen(appearance::withAlpha(muted, kTextOpacity));
    painter.drawText(shown.textBox, Qt::AlignLeft | Qt::AlignVCenter, shown.text);
    painter.setPen(appearance::withAlpha(muted, kAuthorOpacity));
    painter.drawText(shown.authorBox, Qt::AlignLeft | Qt::AlignVCenter, shown.author);
}

}  // namespace quillory::desktop

#include "moc_desktop_daily_quote_strip.cpp"
