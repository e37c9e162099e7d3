/*
 * Draws pill labels and pressable chips by hand from the theme's colour scheme, and lets a flow
 * layout wrap them in a row. Sizing and painting are two halves of one contract: each size hint
 * adds up the same paddings, icon slot and font that the paint code later uses, so a change to one
 * side needs the same change on the other. The pill's measuring and painting are static, which
 * lets the label and a painted card share them. Font changes, and for chips also toggling, ask the
 * layout for a new size.
 */
#include "shared/controls/app_chips.h"

#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/flow_layout.h"
#include "shared/controls/tinted_icon.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillory::controls {
namespace {

constexpr int kPillHeight = 24;
constexpr int kPillPadding = 10;
constexpr int kPillPixelSize = 12;
constexpr int kChipHeight = 32;
constexpr int kChipPadding = 12;
constexpr int kChipIconSide = 18;
constexpr int kChipIconGap = 6;
constexpr int kChipPixelSize = 13;

// Works on a copy of the widget's font, so family and other traits are kept while size and weight
// are set. Measuring and drawing must both pass through here with the same arguments, or the
// measured width no longer fits the text.
QFont chipFont(const QFont& base, int pixelSize, int weight) {
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// Text measured in whole pixels can come out a hair short of the drawn run.
constexpr int kChipTextSlack = 2;

// A corner radius of half the height turns both ends into half circles: a box 24 high gets a
// radius of 12.
QPainterPath pillPath(const QRectF& box) {
    QPainterPath path;
    path.addRoundedRect(box, box.height() / 2.0, box.height() / 2.0);
    return path;
}

}  // namespace

AppPillLabel::AppPillLabel(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text_);
}

// Sets both overrides at once; from then on the theme is no longer asked for this label's colours.
// The size does not depend on colour, so a repaint is enough.
void AppPillLabel::setColours(const QColor& background, const QColor& foreground) {
    background_ = background;
    foreground_ = foreground;
    update();
}

// Looks the theme up on each call rather than storing its colour, so a label without its own
// colours takes the scheme in force when it paints.
QColor AppPillLabel::background() const {
    return background_.value_or(cards::cardTheme().scheme().secondaryContainer);
}

QColor AppPillLabel::foreground() const {
    return foreground_.value_or(cards::cardTheme().scheme().onSecondaryContainer);
}

QSize AppPillLabel::sizeHint() const { return pillSize(text_, font()); }

// A text 40 pixels wide gives 40 + 2 * 10 + 2 = 62. The height is 24 unless the font's line height
// plus 6 is more, so a tall font is not cut.
QSize AppPillLabel::pillSize(const QString& text, const QFont& font) {
    const QFontMetrics metrics(chipFont(font, kPillPixelSize, 600));
    return {metrics.horizontalAdvance(text) + 2 * kPillPadding + kChipTextSlack, std::max(kPillHeight, metrics.height() + 6)};
}

// The painter may belong to a caller that goes on drawing, so its state is saved and restored. In
// a box from pillSize the text has its own width plus the slack, which keeps it from being elided;
// a narrower box shortens it with an ellipsis.
void AppPillLabel::paintPill(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                             const QColor& background, const QColor& foreground) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(pillPath(QRectF(box)), background);
    painter.setFont(chipFont(font, kPillPixelSize, 600));
    painter.setPen(foreground);
    const QRect textBox = box.adjusted(kPillPadding, 0, -kPillPadding, 0);
    painter.drawText(textBox, Qt::AlignCenter, painter.fontMetrics().elidedText(text, Qt::ElideRight, textBox.width()));
    painter.restore();
}

void AppPillLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintPill(painter, rect(), text_, font(), background(), foreground());
}

void AppPillLabel::changeEvent(QEvent* event) {
    // A font inherited from a new parent changes the width.
    if (event->type() == QEvent::FontChange) updateGeometry();
    QWidget::changeEvent(event);
}

AppChip::AppChip(AppChipKind kind, const QString& text, QWidget* parent) : QAbstractButton(parent), kind_(kind) {
    setText(text);
    // An action chip can never be checked, so the selected colours are out of its reach.
    setCheckable(kind != AppChipKind::Action);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(text);
    // A filter chip grows by its check mark.
    connect(this, &QAbstractButton::toggled, this, [this] { updateGeometry(); });
}

bool AppChip::showsCheck() const { return kind_ == AppChipKind::Filter && isChecked(); }

// Must reserve the icon slot under the same conditions as paintEvent draws one. A text 50 pixels
// wide needs 50 + 24 + 2 = 76, and a filter chip goes from 76 to 100 when checked.
QSize AppChip::sizeHint() const {
    const QFontMetrics metrics(chipFont(font(), kChipPixelSize, 500));
    int width = metrics.horizontalAdvance(text()) + 2 * kChipPadding + kChipTextSlack;
    if (showsCheck() || (kind_ == AppChipKind::Action && !icon().isNull())) width += kChipIconSide + kChipIconGap;
    return {width, kChipHeight};
}

void AppChip::paintEvent(QPaintEvent*) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    const bool selected = isCheckable() && isChecked();
    QColor fill = selected ? scheme.secondaryContainer : QColor(Qt::transparent);
    QColor border = selected ? scheme.secondaryContainer : scheme.outlineVariant;
    QColor text = selected ? scheme.onSecondaryContainer : scheme.onSurfaceVariant;
    QColor glyph = kind_ == AppChipKind::Action ? scheme.primary : text;
    // An unselected chip keeps its transparent fill when disabled; only border, text and glyph
    // fade.
    if (!isEnabled()) {
        fill = selected ? appearance::withAlpha(scheme.onSurface, 0.12) : fill;
        border = appearance::withAlpha(scheme.onSurface, 0.12);
        text = glyph = appearance::withAlpha(scheme.onSurface, 0.38);
    }

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the centre of a one-pixel border in the middle of the edge pixels,
    // so the line stays sharp and inside the widget.
    const QPainterPath pill = pillPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillPath(pill, fill);
    // The state layer goes over the fill and under the border and text. Pressed wins over hovered.
    if (isDown() || underMouse()) painter.fillPath(pill, appearance::withAlpha(scheme.onSurface, isDown() ? 0.12 : 0.08));
    painter.setPen(QPen(border, hasFocus() ? 2.0 : 1.0));
    painter.drawPath(pill);

    // The left edge moves past whatever icon is drawn, and the text box below starts from where it
    // ends up.
    int left = kChipPadding;
    const int iconTop = (height() - kChipIconSide) / 2;
    if (showsCheck()) {
        appearance::AppIcon::icon(appearance::AppIconRole::check, glyph, kChipIconSide).paint(&painter, left, iconTop, kChipIconSide, kChipIconSide);
        left += kChipIconSide + kChipIconGap;
    } else if (kind_ == AppChipKind::Action && !icon().isNull()) {
        tintedIcon(icon(), glyph, kChipIconSide).paint(&painter, left, iconTop, kChipIconSide, kChipIconSide);
        left += kChipIconSide + kChipIconGap;
    }
    painter.setFont(chipFont(font(), kChipPixelSize, 500));
    painter.setPen(text);
    const QRect textBox(left, 0, width() - left - kChipPadding, height());
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(this->text(), Qt::ElideRight, textBox.width()));
}

void AppChip::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) updateGeometry();
    QAbstractButton::changeEvent(event);
}

AppChipRow::AppChipRow(int spacing, QWidget* parent) : QWidget(parent), flow_(new FlowLayout(spacing, this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void AppChipRow::addChip(QWidget* chip) {
    chip->setParent(this);
    flow_->addWidget(chip);
}

int AppChipRow::chipCount() const { return flow_->count(); }

// Gives null when the layout has no item at the index or the item holds no widget, so callers must
// check the result.
QWidget* AppChipRow::chipAt(int index) const {
    QLayoutItem* item = flow_->itemAt(index);
    return item != nullptr ? item->widget() : nullptr;
}

}  // namespace quillory::controls

#include "moc_app_chips.cpp"
