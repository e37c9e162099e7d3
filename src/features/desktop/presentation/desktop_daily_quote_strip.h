#pragma once
// The thin line at the top of the bookshelf home with the quotation of the
// day and its author, the source as the author's tooltip. The list is read
// once, when the strip is first shown; until it has loaded, and for good when
// it cannot be, the built-in quotation stands in. Each drawing shows the
// quotation of the current local date, and a timer just after each local
// midnight draws the strip again.
//
//     auto* strip = new DesktopDailyQuoteStrip({.assets = store, .clock = &clock, .timers = &timers});

#include "features/desktop/domain/desktop_daily_quote.h"

#include <QCoroTask>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {
class Clock;
class SingleShotTimer;
}  // namespace quillory

namespace quillory::assets {
class AppAssetStore;
}

namespace quillory::desktop {

struct DesktopDailyQuoteStripInputs {
    // Where the list is read; without it the built-in quotation stays.
    std::shared_ptr<const assets::AppAssetStore> assets;
    // The system clock when null; must outlive the strip.
    const Clock* clock = nullptr;
    // Qt's timers when null; must outlive the strip.
    SingleShotTimer* timers = nullptr;
};

class DesktopDailyQuoteStrip final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 30;
    static constexpr int kGap = 8;
    static constexpr int kFontPixelSize = 11;
    static constexpr double kTextOpacity = 0.46;
    static constexpr double kAuthorOpacity = 0.34;
    static constexpr double kBackgroundOpacity = 0.10;
    // After midnight, so the new day has surely begun.
    static constexpr std::chrono::milliseconds kPastMidnight{200};

    // The parts of the line as drawn at a width.
    struct Line {
        QString text;  // between the quotation marks, cut with an ellipsis when short of room
        QRect textBox;
        QString author;  // after the dash
        QRect authorBox;
    };

    explicit DesktopDailyQuoteStrip(DesktopDailyQuoteStripInputs inputs, QWidget* parent = nullptr);
    ~DesktopDailyQuoteStrip() override;

    // The quotation a drawing now shows.
    DesktopDailyQuote currentQuote() const;
    bool isLoaded() const { return quotes_.has_value(); }
    Line line() const;
    // The source over the author, else nothing.
    QString toolTipAt(const QPoint& position) const;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<void> loadQuotes();
    void scheduleDayChange();
    QFont lineFont() const;

    DesktopDailyQuoteStripInputs inputs_;
    const Clock& clock_;
    SingleShotTimer& timers_;
    bool started_ = false;
    // Set once loaded; a failed load leaves it empty for good.
    std::optional<std::vector<DesktopDailyQuote>> quotes_;
    // The pending day change's context: dropping it cancels the timer.
    std::unique_ptr<QObject> dayChange_;
};

}  // namespace quillory::desktop
