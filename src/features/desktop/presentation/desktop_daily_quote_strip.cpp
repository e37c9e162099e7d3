#include "features/desktop/presentation/desktop_daily_quote_strip.h"

#include "core/clock.h"
#include "core/single_shot_timer.h"
#include "core/uncaught_failure.h"
#include "features/desktop/data/desktop_daily_quotes.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/assets/app_asset_store.h"
#include "shared/cards/elided_label.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

namespace quillory::desktop {
namespace {

const QString kDailyQuoteFailureTag = QStringLiteral("desktop-daily-quote");
constexpr int kDailyQuoteInset = 20;

SingleShotTimer& dailyQuoteQtTimers() {
    static QtSingleShotTimer timers;
    return timers;
}

// Until the start of the next local calendar day, which is its first valid
// time where a daylight-saving change skips midnight.
std::chrono::milliseconds dailyQuoteUntilNextDay(qint64 nowMs) {
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs);
    return std::chrono::milliseconds(now.msecsTo(now.date().addDays(1).startOfDay()));
}

}  // namespace

DesktopDailyQuoteStrip::DesktopDailyQuoteStrip(DesktopDailyQuoteStripInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)),
      clock_(inputs_.clock != nullptr ? *inputs_.clock : static_cast<const Clock&>(SystemClock::instance())),
      timers_(inputs_.timers != nullptr ? *inputs_.timers : dailyQuoteQtTimers()),
      text_(new cards::ElidedLabel({}, 1, this)), author_(new cards::ElidedLabel({}, 1, this)) {
    setObjectName(QStringLiteral("desktop-daily-quote"));
    setFixedHeight(kHeight);
    text_->setObjectName(QStringLiteral("desktop-daily-quote-text"));
    author_->setObjectName(QStringLiteral("desktop-daily-quote-author"));
    // The quotation gives way to the author when the line is short.
    text_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    author_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Only the size is set, so the theme's family still reaches the labels.
    QFont small;
    small.setPixelSize(kFontPixelSize);
    for (cards::ElidedLabel* label : {text_, author_}) label->setFont(small);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kDailyQuoteInset, 0, kDailyQuoteInset, 0);
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(text_);
    row->addSpacing(kGap);
    row->addWidget(author_);
    row->addStretch(1);

    applyColours();
    refresh();
}

DesktopDailyQuoteStrip::~DesktopDailyQuoteStrip() = default;

void DesktopDailyQuoteStrip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!started_) {
        started_ = true;
        spawnReported(loadQuotes(), kDailyQuoteFailureTag);
    }
    if (!dayChange_) scheduleDayChange();
    refresh();
}

void DesktopDailyQuoteStrip::closeEvent(QCloseEvent* event) {
    dayChange_.reset();
    QWidget::closeEvent(event);
}

QCoro::Task<void> DesktopDailyQuoteStrip::loadQuotes() {
    if (!inputs_.assets) co_return;
    const QPointer<DesktopDailyQuoteStrip> self(this);
    const std::shared_ptr<const assets::AppAssetStore> assets = inputs_.assets;
    // A failure leaves the built-in quotation and reaches the diagnostics log.
    QCoro::Task<std::vector<DesktopDailyQuote>> loading = DesktopDailyQuotes::load(*assets);
    std::vector<DesktopDailyQuote> quotes = co_await loading;
    if (self.isNull()) co_return;
    quotes_ = std::move(quotes);
    refresh();
}

void DesktopDailyQuoteStrip::scheduleDayChange() {
    // A new context drops the pending timer with the old one.
    dayChange_ = std::make_unique<QObject>();
    timers_.singleShot(dailyQuoteUntilNextDay(clock_.nowMs()) + kPastMidnight, dayChange_.get(), [this] {
        // The context is still in its own call; it goes once that returns.
        dayChange_.release()->deleteLater();
        refresh();
        scheduleDayChange();
    });
}

void DesktopDailyQuoteStrip::refresh() {
    const DesktopDailyQuote quote =
        quotes_ ? DesktopDailyQuotes::forDay(*quotes_, QDateTime::fromMSecsSinceEpoch(clock_.nowMs()).date())
                : DesktopDailyQuote::fallback();
    if (quote == shown_) return;
    shown_ = quote;
    text_->setText(QStringLiteral("“") + quote.text + QStringLiteral("”"));
    author_->setText(QStringLiteral("— ") + quote.author);
    author_->setToolTip(quote.source);
}

void DesktopDailyQuoteStrip::applyColours() {
    const QColor muted = palette().color(QPalette::PlaceholderText);
    text_->setColour(appearance::withAlpha(muted, kTextOpacity));
    author_->setColour(appearance::withAlpha(muted, kAuthorOpacity));
}

void DesktopDailyQuoteStrip::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyColours();
}

void DesktopDailyQuoteStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), appearance::withAlpha(palette().color(QPalette::AlternateBase), kBackgroundOpacity));
}

}  // namespace quillory::desktop

#include "moc_desktop_daily_quote_strip.cpp"
