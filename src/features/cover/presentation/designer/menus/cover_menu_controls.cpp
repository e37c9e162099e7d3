/*
 * Paints the compact chip and toggle, builds the row that holds chips beside the visibility
 * button, and opens and furnishes the menus' sheets. Clicks leave through the callbacks handed in
 * at construction; state comes back when the controller emits changed and the row reads its hidden
 * callback again. Chips and toggles take their colours once, when constructed, while the
 * visibility button takes them at each refresh. The slider helpers go together: coverSheetSlider
 * makes a row and binds its drag to a controller gesture, and alignCoverSheetSliderLabels runs
 * after the last row of a sheet exists.
 */
#include "features/cover/presentation/designer/menus/cover_menu_controls.h"

#include "core/spawn_logged.h"
#include "features/cover/application/cover_designer_controller.h"
#include "features/cover/presentation/text_effects/cover_text_style_sheet.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/shared_horizontal_scroll.h"
#include "shared/panels/panel_text.h"
#include "shell/app_sheet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace quillory::cover {
namespace {

constexpr int kChipPadding = 10;
constexpr int kChipIconGap = 4;
constexpr int kToggleSide = 36;
constexpr int kSheetSliderLabelWidth = 40;
constexpr int kSheetSliderValueWidth = 36;

// The menus act through the sheet's content; its answer carries nothing.
QCoro::Task<void> awaitSheet(QCoro::Task<std::optional<QVariant>> shown) { co_await shown; }

}  // namespace

// Both branches fill the struct by position, so the values must stay in the order of its fields; a
// field added or moved there has to be matched in both lists here.
CoverMenuColors CoverMenuColors::current() {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
        const appearance::AppColorScheme& scheme = theme->scheme();
        return {scheme.surface,         scheme.onSurface,        scheme.onSurfaceVariant,
                scheme.outlineVariant,  scheme.primaryContainer, scheme.onPrimaryContainer};
    }
    const QPalette palette = QApplication::palette();
    return {palette.color(QPalette::Base),      palette.color(QPalette::Text),
            palette.color(QPalette::PlaceholderText), palette.color(QPalette::Mid),
            palette.color(QPalette::Highlight), palette.color(QPalette::HighlightedText)};
}

CoverMenuChip::CoverMenuChip(appearance::AppIconRole icon, const QString& label, std::function<void()> onPressed,
                             QWidget* parent)
    : QAbstractButton(parent), icon_(icon), colors_(CoverMenuColors::current()) {
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFont(panels::panelFont(font(), kLabelPixelSize, 500));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Calling an empty std::function throws, so a chip made without an action tests it first and
    // ignores the click.
    connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed) onPressed();
    });
}

// Has to agree with the offsets in paintEvent, because the Fixed size policy makes this the chip's
// real size. A label 30 wide gives 2 * 10 + 14 + 4 + 30 = 68 by 32.
QSize CoverMenuChip::sizeHint() const {
    const int textWidth = int(std::ceil(fontMetrics().horizontalAdvance(text())));
    return {2 * kChipPadding + kIconSize + kChipIconGap + textWidth, kHeight};
}

void CoverMenuChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-unit inset puts the one-unit border on pixel centres and keeps all of it inside the
    // widget: a 68 by 32 chip draws a box of 67 by 31 starting at 0.5, 0.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colors_.outlineVariant, 1));
    painter.setBrush(underMouse() || isDown() ? appearance::blendOver(colors_.onSurface, 0.08, colors_.surface)
                                              : colors_.surface);
    painter.drawRoundedRect(box, 8, 8);
    const QPixmap glyph = appearance::AppIcon::pixmap(icon_, kIconSize, colors_.onSurfaceVariant, devicePixelRatioF());
    painter.drawPixmap(QPointF(kChipPadding, (height() - kIconSize) / 2.0), glyph);
    painter.setPen(colors_.onSurface);
    // The label starts after padding, icon and gap, at 10 + 14 + 4 = 28, and keeps the padding on
    // its right. In a chip 68 wide that leaves 68 - 20 - 14 - 4 = 30, just the text width sizeHint
    // allowed for.
    const QRect label(kChipPadding + kIconSize + kChipIconGap, 0, width() - kChipPadding * 2 - kIconSize - kChipIconGap,
                      height());
    painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, text());
}

// A click only runs the callback and leaves on_ alone. The look changes when the owner calls
// setOn, so the button shows the stored state rather than the requested one.
CoverBiuToggle::CoverBiuToggle(appearance::AppIconRole icon, bool on, std::function<void()> onPressed,
                               QWidget* parent)
    : QToolButton(parent), icon_(icon), on_(on), colors_(CoverMenuColors::current()) {
    setFixedSize(kToggleSide, kToggleSide);
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed) onPressed();
    });
}

void CoverBiuToggle::setOn(bool on) {
    // Owners may call this on every controller change; returning early spares a repaint when
    // nothing moved. Setting the state emits no click, so it can't start another edit.
    if (on_ == on) return;
    on_ = on;
    update();
}

void CoverBiuToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The on state wins over hover: a toggle that is on looks the same under the mouse, and the
    // faint hover disc appears only while it is off.
    if (on_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors_.primaryContainer);
        painter.drawEllipse(QRectF(rect()));
    } else if (underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(appearance::withAlpha(colors_.onSurfaceVariant, 0.08));
        painter.drawEllipse(QRectF(rect()));
    }
    const QColor ink = on_ ? colors_.onPrimaryContainer : colors_.onSurfaceVariant;
    const QPixmap glyph = appearance::AppIcon::pixmap(icon_, kIconSize, ink, devicePixelRatioF());
    // Centres the icon: (36 - 20) / 2 leaves 8 units on each side.
    painter.drawPixmap(QPointF((width() - kIconSize) / 2.0, (height() - kIconSize) / 2.0), glyph);
}

CoverMenuRow::CoverMenuRow(CoverDesignerController& controller, std::function<bool()> hidden,
                           std::function<void()> toggle, QWidget* parent)
    : QWidget(parent), hidden_(std::move(hidden)) {
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kChipSpacing);
    auto* scroll = new controls::SharedHorizontalScroll(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* strip = new QWidget(scroll);
    strip->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    chipRow_ = new QHBoxLayout(strip);
    chipRow_->setContentsMargins(0, 0, 0, 0);
    chipRow_->setSpacing(kChipSpacing);
    // This stretch packs the chips to the left and must stay the last item, since addChip inserts
    // just before it.
    chipRow_->addStretch(1);
    scroll->setWidget(strip);
    row->addWidget(scroll, 1);

    eye_ = new QToolButton(this);
    eye_->setObjectName(QStringLiteral("cover-menu-visibility"));
    eye_->setAutoRaise(true);
    eye_->setIconSize(QSize(kEyeSize, kEyeSize));
    eye_->setCursor(Qt::PointingHandCursor);
    row->addWidget(eye_);
    connect(eye_, &QToolButton::clicked, this, [toggle = std::move(toggle)] {
        if (toggle) toggle();
    });
    // The row is the receiver, so Qt drops the connection when either the row or the controller is
    // destroyed.
    connect(&controller, &CoverDesignerController::changed, this, &CoverMenuRow::showVisibility);
    // No change signal has arrived yet, so the first icon and tooltip are set by hand. This needs
    // eye_ and hidden_ to be in place already.
    showVisibility();
}

CoverMenuChip* CoverMenuRow::addChip(const QString& id, appearance::AppIconRole icon, const QString& labelKey,
                                     std::function<void()> onPressed) {
    // Created without a parent; inserting it in the layout below gives it to the strip, which then
    // owns it. The returned pointer is therefore not the caller's to delete.
    auto* chip = new CoverMenuChip(icon, l10n::textOf(labelKey), std::move(onPressed));
    chip->setObjectName(QStringLiteral("cover-menu-chip-") + id);
    // The last item is the stretch, so count - 1 is the place right after the last chip. The first
    // chip sees a count of 1 and goes to 0; the third sees 3 and goes to 2.
    chipRow_->insertWidget(chipRow_->count() - 1, chip);
    return chip;
}

// Reads the chips back from the layout, so there is no second list to keep in step. The order is
// left to right, and the closing stretch is skipped because its item has no widget.
QList<CoverMenuChip*> CoverMenuRow::chips() const {
    QList<CoverMenuChip*> found;
    for (int index = 0; index < chipRow_->count(); ++index) {
        if (auto* chip = qobject_cast<CoverMenuChip*>(chipRow_->itemAt(index)->widget())) found << chip;
    }
    return found;
}

void CoverMenuRow::showVisibility() {
    // With no hidden callback the layer counts as visible.
    const bool hidden = hidden_ && hidden_();
    const CoverMenuColors colors = CoverMenuColors::current();
    eye_->setIcon(appearance::AppIcon::icon(hidden ? appearance::AppIconRole::hideImage
                                                   : appearance::AppIconRole::visibility,
                                            colors.onSurfaceVariant, kEyeSize));
    // Keeps the state on the button as a dynamic property, so it can be read without comparing
    // icons.
    eye_->setProperty("hiddenLayer", hidden);
    // The icon shows the present state, while the tooltip names what the next click does: a hidden
    // layer gets the show text.
    eye_->setToolTip(l10n::textOf(hidden ? QStringLiteral("coverDesignerShow") : QStringLiteral("coverDesignerHide")));
}

// Not a coroutine itself, so it can be called from a plain click handler. The task goes to
// spawnLogged through awaitSheet, which drops the sheet's answer, and a failure is logged under
// the prefix given here.
void openCoverMenuSheet(QWidget* anchor, const QString& titleKey, std::function<QWidget*(app::AppPanel&)> content) {
    app::AppSheetConfig config;
    config.title = l10n::textOf(titleKey);
    QCoro::Task<std::optional<QVariant>> opening =
        app::AppSheet::show(app::AppSurfaceContext::of(anchor), std::move(config), std::move(content));
    spawnLogged(awaitSheet(std::move(opening)), QStringLiteral("[CoverMenu] sheet failed: "));
}

void alignCoverSheetSliderLabels(const QList<CoverTextValueSlider*>& rows) {
    // Starts from the minimum and only grows: labels 32, 57 and 45 wide all become 57, while 32
    // and 38 both become 40. The text is measured now, so call this once the labels have their
    // final text.
    int width = kSheetSliderLabelWidth;
    for (const CoverTextValueSlider* row : rows) {
        width = std::max(width, int(std::ceil(row->label()->fontMetrics().horizontalAdvance(row->label()->text()))));
    }
    for (CoverTextValueSlider* row : rows) row->label()->setFixedWidth(width);
}

QWidget* coverSheetDivider(const controls::SharedPanelColors& colors, QWidget* parent) {
    auto* rule = new QWidget(parent);
    rule->setFixedHeight(1);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, colors.outline);
    rule->setPalette(palette);
    // A plain child widget doesn't paint its background by itself; without this the palette colour
    // set above would not show.
    rule->setAutoFillBackground(true);
    return rule;
}

void bindCoverSliderGesture(QSlider* slider, CoverDesignerController& controller) {
    const QPointer<CoverDesignerController> owner(&controller);
    // The flag is shared by the press and release handlers and outlives the slider, because
    // release may still run while the slider is being destroyed. It lets each press be closed once
    // only.
    auto down = std::make_shared<bool>(false);
    QObject::connect(slider, &QSlider::sliderPressed, slider, [owner, down] {
        *down = true;
        if (owner) owner->beginGesture();
    });
    const auto release = [owner, down] {
        // After an ordinary release the flag is already false, so the later destroyed signal
        // doesn't end a gesture a second time.
        if (!*down) return;
        *down = false;
        if (owner) owner->endGesture();
    };
    QObject::connect(slider, &QSlider::sliderReleased, slider, release);
    // A sheet closed in the middle of a drag still ends its step.
    QObject::connect(slider, &QObject::destroyed, &controller, release);
}

// The label starts at the minimum width of 40; a sheet with several rows widens them together
// afterwards through alignCoverSheetSliderLabels.
CoverTextValueSlider* coverSheetSlider(CoverDesignerController& controller, const QString& labelKey, double start,
                                       double minimum, double maximum, int divisions, int decimals,
                                       std::function<void(double)> onChanged, const controls::SharedPanelColors& colors,
                                       QWidget* parent) {
    auto* row = new CoverTextValueSlider(colors,
                                         {l10n::textOf(labelKey), start, minimum, maximum, divisions, decimals,
                                          std::move(onChanged), kSheetSliderLabelWidth, kSheetSliderValueWidth},
                                         parent);
    bindCoverSliderGesture(row->slider(), controller);
    return row;
}

}  // namespace quillory::cover

#include "moc_cover_menu_controls.cpp"
