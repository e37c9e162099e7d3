/*
 * Draws a pill-shaped row of buttons, one per segment, with one of them highlighted. A press goes
 * to the callback and leaves the selected index as it was; restyle() derives the look of the
 * buttons from that index, while paintEvent() draws the track behind them.
 */
#include "features/library/presentation/library_work_title_switch.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>

namespace quillory::library {
namespace {

// Less the inset above and below, a button is 34 - 2 * 3 = 28 high, so the 14px radius in
// restyle() gives it fully round ends. Change these together.
constexpr int kTitleSwitchHeight = 34;
constexpr int kTitleSwitchInset = 3;

}  // namespace

LibraryWorkTitleSwitch::LibraryWorkTitleSwitch(QList<Segment> segments, int selectedIndex, int maxWidth,
                                               std::function<void(int)> onPressed, QWidget* parent)
    : QWidget(parent), selectedIndex_(selectedIndex), maxWidth_(maxWidth) {
    setObjectName(QStringLiteral("library-work-section-switch"));
    setFixedHeight(kTitleSwitchHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kTitleSwitchInset, kTitleSwitchInset, kTitleSwitchInset, kTitleSwitchInset);
    row->setSpacing(0);
    for (int index = 0; index < segments.size(); ++index) {
        auto* button = new QToolButton(this);
        button->setObjectName(segments.at(index).key);
        button->setText(segments.at(index).label);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // A checkable button has already toggled itself when clicked arrives, so restyle() puts
        // the check marks back to selectedIndex_ before the press is reported. Pressing the
        // selected segment reports nothing.
        connect(button, &QToolButton::clicked, this, [this, index, onPressed] {
            // The selection is the owner's; a press only reports.
            restyle();
            if (index != selectedIndex_ && onPressed) onPressed(index);
        });
        row->addWidget(button, 1);
        buttons_ << button;
    }
    restyle();
}

QSize LibraryWorkTitleSwitch::sizeHint() const {
    int width = 2 * kTitleSwitchInset;
    for (const QToolButton* button : buttons_) {
        // The 32 covers the 28 of side padding set in restyle() and leaves 4 over. Labels 40 and
        // 50 wide give 6 + 72 + 82 = 160, cut to maxWidth_ if that is smaller.
        width += button->fontMetrics().horizontalAdvance(button->text()) + 32;
    }
    return {std::min(width, maxWidth_), kTitleSwitchHeight};
}

void LibraryWorkTitleSwitch::restyle() {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    for (int index = 0; index < buttons_.size(); ++index) {
        QToolButton* button = buttons_.at(index);
        const bool selected = index == selectedIndex_;
        // setChecked() emits toggled but not clicked, so this can't run the press handler again.
        // An index outside the list leaves no button highlighted.
        button->setChecked(selected);
        const QColor text = selected ? scheme.onPrimary : scheme.onSurfaceVariant;
        const QColor fill = selected ? scheme.primary : QColor(Qt::transparent);
        button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 14px; padding: 0 14px;"
                                             " font-weight: %1; color: %2; background: %3; }")
                                  .arg(selected ? QStringLiteral("600") : QStringLiteral("500"),
                                       appearance::colorName(text), appearance::colorName(fill)));
    }
}

void LibraryWorkTitleSwitch::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    // The half-pixel inset centres the 1-wide outline on whole pixels, keeping it sharp and inside
    // the widget.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    track.addRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.fillPath(track, scheme.surfaceContainerHigh);
    painter.setPen(QPen(scheme.outlineVariant, 1));
    painter.drawPath(track);
}

}  // namespace quillory::library

#include "moc_library_work_title_switch.cpp"
