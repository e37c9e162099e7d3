/*
 * Builds one settings row in a single pass: icon, text column and optional trailing widget side by
 * side, on a PanelBox that is given the fill, the outline and the tap action. Colours, fonts and
 * texts are read once in the constructor and nothing here refreshes them, so a changed value needs
 * a new tile. Later a resize adjusts only how wide the trailing part may grow. Two helpers make
 * common trailing parts, a bare chevron and a value followed by one.
 */
#include "features/settings/presentation/app_settings_tile.h"

#include "core/text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/panel_theme.h"

#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillory::settings {
namespace {

constexpr int kTileSideMargin = 14;
constexpr int kTileIconSide = 22;
constexpr int kValueMaxWidth = 220;

}  // namespace

AppSettingsTile::AppSettingsTile(AppSettingsTileParams params, QWidget* parent)
    : PanelBox(kRadius, panels::featureTileFill(cards::cardTheme()), panels::panelOutlineVariant(cards::cardTheme()),
               parent),
      titleOnly_(params.titleOnly),
      trailing_(params.trailing) {
    const appearance::AppTheme& theme = cards::cardTheme();
    const auto& styles = theme.textStyles();
    setObjectName(QStringLiteral("appSettingsTile"));
    setRippleColor(theme.scheme().onSurface);
    // Read before the move below, which leaves params.onTap in an unspecified state.
    const bool tappable = static_cast<bool>(params.onTap);
    setOnTap(std::move(params.onTap));
    if (tappable) setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    const bool showsSubtitle = !titleOnly_ && !text::isBlank(params.subtitle);
    // Beside two or more lines of text the icon and trailing part stay level with the title;
    // beside a lone title they are centred.
    const Qt::Alignment along = showsSubtitle ? Qt::AlignTop : Qt::AlignVCenter;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kTileSideMargin, 12, kTileSideMargin, 12);
    row->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("appSettingsTileIcon"));
    icon->setPixmap(appearance::AppIcon::icon(params.icon, theme.scheme().onSurfaceVariant, kTileIconSide)
                        .pixmap(kTileIconSide, kTileIconSide));
    icon->setFixedSize(kTileIconSide, kTileIconSide);
    row->addWidget(icon, 0, along);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = panels::panelLabel(params.title, panels::kSmallTitlePixelSize, 500, theme.scheme().onSurface, this);
    title_->setObjectName(QStringLiteral("appSettingsTileTitle"));
    // Overrides the label's own minimum, the width of its text, so a long title can shrink instead
    // of forcing the row wider.
    title_->setMinimumWidth(1);
    texts->addWidget(title_);
    if (showsSubtitle) {
        subtitle_ = new cards::ElidedLabel(params.subtitle, 2, this);
        subtitle_->setObjectName(QStringLiteral("appSettingsTileSubtitle"));
        subtitle_->setFont(panels::panelFont(font(), styles.bodySmall.pixelSize, styles.bodySmall.weight));
        subtitle_->setColour(styles.bodySmall.color);
        texts->addWidget(subtitle_);
    }
    // Sits in the text column, so the controls line up with the title, not the icon, and keep
    // their own width.
    if (params.below != nullptr) {
        params.below->setParent(this);
        texts->addSpacing(6);
        texts->addWidget(params.below, 0, Qt::AlignLeft);
    }
    row->addLayout(texts, 1);
    if (trailing_ != nullptr) {
        trailing_->setParent(this);
        row->addWidget(trailing_, 0, along);
    }
}

int AppSettingsTile::trailingMaxWidth(bool titleOnly, int innerWidth) {
    // For an inner width of 400 the title-only form gives 400 * 0.75 - 48 = 252 and the full form
    // 200. At 60 the first gives -3, which is raised to 0 because a widget's maximum width must
    // not be negative.
    const double room = titleOnly ? innerWidth * 0.75 - 48 : innerWidth / 2.0;
    return std::max(0, int(std::floor(room)));
}

void AppSettingsTile::resizeEvent(QResizeEvent* event) {
    if (trailing_ != nullptr) {
        // The width is known only here, not in the constructor. A 428 px tile less 14 px on either
        // side leaves 400.
        trailing_->setMaximumWidth(trailingMaxWidth(titleOnly_, event->size().width() - 2 * kTileSideMargin));
    }
    PanelBox::resizeEvent(event);
}

QWidget* settingsChevron(QWidget* parent) {
    auto* chevron = new QLabel(parent);
    chevron->setObjectName(QStringLiteral("settingsChevron"));
    const QColor muted = cards::cardTheme().scheme().onSurfaceVariant;
    chevron->setPixmap(
        appearance::AppIcon::icon(appearance::AppIconRole::chevronRight, muted, 18).pixmap(18, 18));
    chevron->setFixedSize(18, 18);
    return chevron;
}

QWidget* settingsValueWithChevron(const QString& value, const QString& objectName, QWidget* parent) {
    const appearance::AppTheme& theme = cards::cardTheme();
    const auto& small = theme.textStyles().bodySmall;
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // One line, cut to a fixed room so the title keeps its place.
    const QFont font = panels::panelFont(holder->font(), small.pixelSize, small.weight);
    // Cut with the same font the label is given, or the measured width would not match the drawn
    // one. The tooltip keeps the full value.
    const QString shown = QFontMetrics(font).elidedText(value, Qt::ElideRight, kValueMaxWidth);
    auto* label = panels::panelLabel(shown, small.pixelSize, small.weight, small.color, holder);
    label->setObjectName(objectName);
    label->setToolTip(value);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Keeps the layout from squeezing the text that was just cut. At most the label asks for 222
    // px, so with the gap and chevron the holder needs 246.
    label->setMinimumWidth(QFontMetrics(font).horizontalAdvance(shown) + 2);
    row->addWidget(label, 1);
    row->addWidget(settingsChevron(holder));
    return holder;
}

}  // namespace quillory::settings

#include "moc_app_settings_tile.cpp"
