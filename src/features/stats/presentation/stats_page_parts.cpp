/*
 * Draws the building blocks of a statistics view: rounded panels, a dismissible notice, text chips
 * and a heading with month arrows. Panels and chips ask one colour lookup for their fills while
 * painting, so a repaint picks up the theme current at that moment. The month heading keeps no
 * date of its own. An arrow click passes -1 or 1 to the owner's callback, and the heading changes
 * when the owner calls back with the month to show and whether a later one may be reached.
 */
#include "features/stats/presentation/stats_page_parts.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace quillory::stats {
namespace {

constexpr int kStatsPanelRadius = 16;
constexpr int kStatsChipHeight = 26;
constexpr int kStatsChipPadding = 10;

// The theme's roles, or the palette's nearest ones before a theme is applied.
struct StatsPartColors {
    QColor surface;
    QColor outline;
    QColor chip;
    QColor muted;
    QColor onSurface;
    // With a theme this is a translucent tint, so what lies behind the notice shows through; the
    // palette fallback is used as it is.
    QColor notice;
};

// Returns by position, so the order of values in both return statements must match the field order
// of the struct. Optional scheme roles are checked with isValid() and replaced by the surface or
// primary colour.
StatsPartColors statsPartColors(const QPalette& palette) {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
        const appearance::AppColorScheme& s = theme->scheme();
        QColor chip = s.surfaceContainerHighest.isValid() ? s.surfaceContainerHighest : s.surface;
        // A chip on a panel of its own colour would show as bare text.
        if (chip.rgb() == s.surface.rgb()) chip = appearance::blendOver(s.onSurface, 0.06, s.surface);
        return {s.surface,
                s.outlineVariant,
                chip,
                s.onSurfaceVariant,
                s.onSurface,
                appearance::withAlpha(s.primaryContainer.isValid() ? s.primaryContainer : s.primary, 0.28)};
    }
    return {palette.color(QPalette::Base),          palette.color(QPalette::Mid),
            palette.color(QPalette::AlternateBase), palette.color(QPalette::PlaceholderText),
            palette.color(QPalette::WindowText),    palette.color(QPalette::AlternateBase)};
}

// An invalid border colour means no outline, which is how the notice is drawn. The half-pixel
// inset centres the 1-wide pen on the path: the left edge at 0.5 is stroked from 0 to 1 and is not
// clipped by the widget.
void paintStatsPanel(QWidget& widget, const QColor& fill, const QColor& border) {
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5), kStatsPanelRadius, kStatsPanelRadius);
    painter.fillPath(shape, fill);
    if (border.isValid()) painter.strokePath(shape, QPen(border, 1));
}

QIcon statsChevronIcon(bool forward, const QColor& colour) {
    return appearance::AppIcon::icon(
        forward ? appearance::AppIconRole::chevronRight : appearance::AppIconRole::chevronLeft, colour, 18);
}

}  // namespace

QIcon statsCloseIcon(const QColor& colour) {
    return appearance::AppIcon::icon(appearance::AppIconRole::close, colour, 18);
}

StatsSectionPanel::StatsSectionPanel(QWidget* parent) : QFrame(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // These margins shrink the area given to a layout set on the panel, while painting uses the
    // full rect(), so the fill still reaches the edges.
    setContentsMargins(16, 16, 16, 16);
}

void StatsSectionPanel::paintEvent(QPaintEvent*) {
    const StatsPartColors colors = statsPartColors(palette());
    paintStatsPanel(*this, colors.surface, colors.outline);
}

// The close button just runs onClose, which may be empty; the panel never hides itself, so
// dismissing it is up to the owner. Labels and button are created without a parent and become the
// panel's children through its layout.
StatsOverviewPanel::StatsOverviewPanel(std::function<void()> onClose, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("stats-overview-notice"));
    const StatsPartColors colors = statsPartColors(palette());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 8, 14);
    row->setSpacing(12);
    auto* bell = new QLabel;
    bell->setPixmap(appearance::AppIcon::pixmap(appearance::AppIconRole::notifications, 22, colors.onSurface,
                                                devicePixelRatioF()));
    row->addWidget(bell, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new QLabel(l10n::textOf(QStringLiteral("statsOverviewNoticeTitle")));
    title->setProperty("appText", QStringLiteral("titleMedium"));
    title->setWordWrap(true);
    auto* description = new QLabel(l10n::textOf(QStringLiteral("statsOverviewNoticeDescription")));
    description->setProperty("appText", QStringLiteral("bodySmall"));
    description->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(description);
    row->addLayout(texts, 1);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("stats-overview-close"));
    close->setAutoRaise(true);
    close->setToolTip(l10n::textOf(QStringLiteral("statsDismissTooltip")));
    close->setAccessibleName(close->toolTip());
    close->setIcon(statsCloseIcon(colors.muted));
    connect(close, &QToolButton::clicked, this, [onClose = std::move(onClose)] {
        if (onClose) onClose();
    });
    row->addWidget(close, 0, Qt::AlignTop);
}

void StatsOverviewPanel::paintEvent(QPaintEvent*) {
    paintStatsPanel(*this, statsPartColors(palette()).notice, QColor());
}

MonthSwitchButton::MonthSwitchButton(bool forward, QWidget* parent) : QToolButton(parent), forward_(forward) {
    setAutoRaise(true);
    setIconSize(QSize(18, 18));
    setFixedSize(30, 30);
    connect(this, &QToolButton::clicked, this, [this] {
        if (action_) action_();
    });
    // Starts the button disabled and gives it its first icon, until an owner supplies an action.
    setAction({});
}

// An empty action disables the button, so enabled state and action always change together here.
// setEnabled must come before applyIcon, which reads isEnabled() to choose the tint.
void MonthSwitchButton::setAction(std::function<void()> action) {
    action_ = std::move(action);
    setEnabled(bool(action_));
    applyIcon();
}

void MonthSwitchButton::applyIcon() {
    QColor colour = statsPartColors(palette()).onSurface;
    if (!isEnabled()) colour = appearance::withAlpha(colour, kDisabledOpacity);
    const QIcon drawn = statsChevronIcon(forward_, colour);
    // The disabled mode takes the same picture: the opacity above is the dimming.
    QIcon icon;
    // A mode left without a pixmap would be generated by Qt from another one, and a generated
    // disabled picture would be greyed a second time.
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
        icon.addPixmap(drawn.pixmap(18, 18), mode);
    }
    setIcon(icon);
}

StatsInfoChip::StatsInfoChip(QString text, std::optional<QColor> background, std::optional<QColor> foreground,
                             QWidget* parent)
    : QWidget(parent), text_(std::move(text)), background_(background), foreground_(foreground) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text_);
}

// A colour given at construction wins; otherwise the theme's is looked up on each call.
QColor StatsInfoChip::background() const { return background_.value_or(statsPartColors(palette()).chip); }

QColor StatsInfoChip::foreground() const { return foreground_.value_or(statsPartColors(palette()).muted); }

// The size policy is fixed, so layouts use exactly this size: a text 50 wide gives 50 + 2 * 10 =
// 70 by 26. The font must stay the same as in paintEvent, or the text no longer fits its pill.
QSize StatsInfoChip::sizeHint() const {
    QFont small = font();
    small.setPointSizeF(9.5);
    return {QFontMetrics(small).horizontalAdvance(text_) + 2 * kStatsChipPadding, kStatsChipHeight};
}

void StatsInfoChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    // A radius of half the height makes the ends full semicircles, 13 at the usual height of 26.
    pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.fillPath(pill, background());
    QFont small = font();
    small.setPointSizeF(9.5);
    painter.setFont(small);
    painter.setPen(foreground());
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

// The shift callback must not be empty, since the arrows call it unchecked. Until showMonth is
// first called the label is blank and the forward arrow disabled.
StatsMonthHeader::StatsMonthHeader(const QString& title, std::function<void(int)> shift, QWidget* parent)
    : QWidget(parent),
      shift_(std::move(shift)),
      previous_(new MonthSwitchButton(false)),
      next_(new MonthSwitchButton(true)),
      label_(new QLabel) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* heading = new QLabel(title);
    QFont bold = heading->font();
    bold.setPixelSize(16);
    bold.setBold(true);
    heading->setFont(bold);
    row->addWidget(heading, 1);
    label_->setProperty("appText", QStringLiteral("bodyMedium"));
    row->addWidget(previous_);
    row->addWidget(label_);
    row->addWidget(next_);
    // Set once and not touched by showMonth, so going back is offered for every month.
    previous_->setAction([this] { shift_(-1); });
}

// Call after each month change, as a click alone does not alter the label. March 2025 passes year
// "2025" and month "3", without a leading zero, to the localized text. When canMoveForward is
// false, the empty action disables the forward arrow.
void StatsMonthHeader::showMonth(QDate month, bool canMoveForward) {
    label_->setText(l10n::textOf(QStringLiteral("statsMonthLabel"),
                                 {{QStringLiteral("year"), QString::number(month.year())},
                                  {QStringLiteral("month"), QString::number(month.month())}}));
    next_->setAction(canMoveForward ? std::function<void()>([this] { shift_(1); }) : std::function<void()>());
}

}  // namespace quillory::stats

#include "moc_stats_page_parts.cpp"
