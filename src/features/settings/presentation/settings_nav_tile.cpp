/*
 * Builds one row of the navigation column and paints its selected look. The constructor takes the
 * colours from the current card theme and hands the fill, border and tap handler to PanelBox,
 * which paintEvent then draws over with a thicker border. The selection is fixed at construction,
 * so moving it to another row takes new tiles.
 */
#include "features/settings/presentation/settings_nav_tile.h"

#include "core/text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/panel_theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quillory::settings {
namespace {

constexpr double kNavTileRadius = 14;
constexpr double kNavTileSelectedBorder = 1.6;
// The navigation column less its padding, the icon and the gaps.
constexpr int kNavTileSummaryWidth = 248 - 24 - 24 - 22 - 12;

// Called while the base class is being constructed, so it is a free function that uses no member
// of the tile.
QColor navTileFill(bool selected) {
    const appearance::AppTheme& theme = cards::cardTheme();
    return selected ? appearance::withAlpha(theme.scheme().primary, 0.08) : QColor(Qt::transparent);
}

}  // namespace

SettingsNavTile::SettingsNavTile(SettingsNavTileParams params, QWidget* parent)
    : PanelBox(kNavTileRadius, navTileFill(params.selected),
               params.selected ? cards::cardTheme().scheme().primary : QColor(Qt::transparent), parent),
      selected_(params.selected) {
    const appearance::AppTheme& theme = cards::cardTheme();
    const auto& small = theme.textStyles().bodySmall;
    setObjectName(QStringLiteral("settingsNavTile"));
    setRippleColor(theme.scheme().primary);
    // Only the handler is moved out of params; the icon, title and summary are still read below.
    setOnTap(std::move(params.onTap));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const QColor ink = selected_ ? theme.scheme().primary : theme.scheme().onSurface;

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setPixmap(appearance::AppIcon::icon(params.icon, ink, 22).pixmap(22, 22));
    icon->setFixedSize(22, 22);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = panels::panelLabel(params.title, panels::kSmallTitlePixelSize, selected_ ? 700 : 500, ink, this);
    title->setObjectName(QStringLiteral("settingsNavTileTitle"));
    // Lets the layout squeeze the label below its text's width. It is 1 because a minimum of 0
    // counts as unset and the label's own hint would apply again.
    title->setMinimumWidth(1);
    texts->addWidget(title);
    if (!text::isBlank(params.summary)) {
        // The this-> is needed: a plain font() would name the variable being declared. The label
        // below uses the same size and weight, so the width measured here, cut at 166, matches
        // what is shown.
        const QFont font = panels::panelFont(this->font(), small.pixelSize, small.weight);
        // The column is fixed: cut to what it leaves for the text.
        const QString shown = QFontMetrics(font).elidedText(params.summary, Qt::ElideRight, kNavTileSummaryWidth);
        summary_ = panels::panelLabel(shown, small.pixelSize, small.weight, small.color, this);
        summary_->setObjectName(QStringLiteral("settingsNavTileSummary"));
        summary_->setMinimumWidth(1);
        // Carries the uncut text, since the label may show only its beginning.
        summary_->setToolTip(params.summary);
        texts->addWidget(summary_);
    }
    row->addLayout(texts, 1);
}

void SettingsNavTile::paintEvent(QPaintEvent* event) {
    PanelBox::paintEvent(event);
    if (!selected_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border(), kNavTileSelectedBorder));
    // A pen is centred on its path, so half of the 1.6, 0.8, would fall outside the widget and be
    // clipped without this inset.
    const double inset = kNavTileSelectedBorder / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kNavTileRadius, kNavTileRadius);
}

}  // namespace quillory::settings

#include "moc_settings_nav_tile.cpp"
