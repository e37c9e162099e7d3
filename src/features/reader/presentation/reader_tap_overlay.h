#pragma once
// Taps on the reader's pages, watched without taking a single event from the
// widgets below, so selection, links and annotations keep working: a press
// released within 300 ms and 18 px is a tap; the middle band toggles the
// bars, the halves beside it turn the page.

#include <QObject>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <optional>

namespace quillory {
class Clock;
}

namespace quillory::reader {

enum class ReaderTapZone { left, center, right };

// 0.35 W to 0.65 W (both included) is the centre; a missing size too.
ReaderTapZone readerTapZoneAt(const QPointF& position, const QSizeF& size);

class ReaderTapOverlay : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kTapMaxMs = 300;
    static constexpr double kTapSlop = 18.0;

    // Watches target; ignored() is asked at press and release.
    ReaderTapOverlay(QWidget& target, const Clock& clock, std::function<bool()> ignored, QObject* parent = nullptr);

Q_SIGNALS:
    void tapped(quillory::reader::ReaderTapZone zone);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Press {
        QPointF position;
        qint64 atMs = 0;
    };

    QWidget& target_;
    const Clock& clock_;
    std::function<bool()> ignored_;
    std::optional<Press> press_;
};

}  // namespace quillory::reader
