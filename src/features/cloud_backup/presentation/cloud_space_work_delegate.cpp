/*
 * Draws each work as a rounded tile with icon, name, status, optional notice and details, and a
 * wrapping row of buttons that are painted, not widgets. layoutTile computes all the geometry;
 * sizeHint takes the height from it, hitAreas the places to press and paint the places to draw, so
 * the three agree only while they pass the same width, font and language. A button is known
 * everywhere by the string buttonName builds: the view reports pressed, hovered and focused areas
 * by it, and actionNamed turns it back into an action.
 */
#include "features/cloud_backup/presentation/cloud_space_work_delegate.h"

#include "features/cloud_backup/presentation/cloud_space_texts.h"
#include "features/cloud_backup/presentation/cloud_space_work_model.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"

#include <QAbstractItemView>
#include <QPainter>

namespace quillory::cloud_backup {
namespace {

constexpr int kPadding = 12;
constexpr int kIconSide = 20;
constexpr int kIconGap = 10;
constexpr int kLineGap = 6;
constexpr int kButtonHeight = 32;
constexpr int kButtonPadding = 12;
constexpr int kButtonGap = 8;
constexpr double kTileRadius = 12;

QFont sized(const QFont& base, int pixels, QFont::Weight weight = QFont::Normal) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QFont nameFont(const QFont& base) { return sized(base, 15, QFont::DemiBold); }
QFont smallFont(const QFont& base) { return sized(base, 13); }
QFont buttonFont(const QFont& base) { return sized(base, 13, QFont::Medium); }

QString deletedNotice() { return l10n::textOf(QStringLiteral("cloudSpaceDeletedRemotely")); }

// The height text needs when wrapped at this width; 100000 stands for no limit downwards. Drawing
// must use the same font, width and wrap flag, or the text no longer fits its rectangle.
int wrappedHeight(const QFont& font, int width, const QString& text) {
    return QFontMetrics(font).boundingRect(QRect(0, 0, std::max(width, 1), 100000), Qt::TextWordWrap, text).height();
}

// Without a theme the colours come from the palette. Only the five roles that paint uses are
// filled, so a further role used there needs a fallback here too.
appearance::AppColorScheme tileScheme(const QPalette& palette) {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return theme->scheme();
    appearance::AppColorScheme fallback;
    fallback.primary = palette.color(QPalette::Highlight);
    fallback.onSurface = palette.color(QPalette::WindowText);
    fallback.onSurfaceVariant = palette.color(QPalette::PlaceholderText);
    fallback.outlineVariant = palette.color(QPalette::Mid);
    fallback.error = QColor(0xb3, 0x26, 0x1e);
    return fallback;
}

}  // namespace

QString CloudSpaceWorkDelegate::buttonName(CloudSpaceAction action, const QString& workId) {
    return QStringLiteral("cloud-space-%1-%2").arg(cloudSpaceActionName(action), workId);
}

std::optional<CloudSpaceAction> CloudSpaceWorkDelegate::actionNamed(const CloudSpaceWorkRow& row,
                                                                    const QString& name) {
    // The names of the row's current actions are rebuilt and compared instead of taking the string
    // apart, so dashes in a work id do no harm. A name for an action the row no longer offers
    // gives empty.
    for (CloudSpaceAction action : row.actions()) {
        if (buttonName(action, row.workId) == name) return action;
    }
    return std::nullopt;
}

// Only the rectangle's left, top and width are read, never its height, which is why sizeHint can
// pass 0 for it. The parts are stacked downwards, with y as the next free line.
CloudSpaceTileLayout CloudSpaceWorkDelegate::layoutTile(const CloudSpaceWorkRow& row, const QRect& rect,
                                                        const QFont& font, const QString& languageCode) {
    CloudSpaceTileLayout layout;
    const int top = rect.top() + kTileGap / 2;
    const int left = rect.left() + kPadding;
    // The lower limits here and for the text width keep the rectangles usable when the view is
    // very narrow. At a width of 400, inner is 376 and the text beside the icon gets 346.
    const int inner = std::max(rect.width() - 2 * kPadding, 40);
    const QFontMetrics nameMetrics(nameFont(font));
    const QFontMetrics smallMetrics(smallFont(font));
    int y = top + kPadding;
    layout.icon = QRect(left, y + 1, kIconSide, kIconSide);
    const int textLeft = left + kIconSide + kIconGap;
    const int textWidth = std::max(inner - kIconSide - kIconGap, 20);
    layout.name = QRect(textLeft, y, textWidth, nameMetrics.height());
    const int statusHeight = wrappedHeight(smallFont(font), textWidth, cloudSpaceStatusLine(row, languageCode));
    // QRect::bottom is the last line inside the rectangle, so + 3 leaves two free: a name at 12
    // with height 18 ends at 29 and the status starts at 32. The + 1 further down likewise steps
    // to the first free line.
    layout.status = QRect(textLeft, layout.name.bottom() + 3, textWidth, statusHeight);
    y = std::max(layout.status.bottom(), layout.icon.bottom()) + 1;
    const QFont small = smallFont(font);
    if (row.isDeletedElsewhere()) {
        y += kLineGap;
        layout.deletedNotice = QRect(left, y, inner, wrappedHeight(small, inner, deletedNotice()));
        y = layout.deletedNotice.bottom() + 1;
    }
    const QString details = cloudSpaceDetails(row, languageCode);
    if (!details.isEmpty()) {
        y += kLineGap;
        layout.details = QRect(left, y, inner, wrappedHeight(small, inner, details));
        y = layout.details.bottom() + 1;
    }
    const std::vector<CloudSpaceAction> actions = row.actions();
    if (!actions.empty()) {
        y += kLineGap;
        const QFontMetrics buttonMetrics(buttonFont(font));
        // The button row starts half a button padding left of the text edge, which brings the
        // first label closer to that edge.
        int x = left - kButtonPadding / 2;
        int rowTop = y;
        for (CloudSpaceAction action : actions) {
            const QString label = cloudSpaceActionLabel(action);
            const int width = buttonMetrics.horizontalAdvance(label) + 2 * kButtonPadding;
            // The first test is false for the first button of a line, which starts left of the
            // edge, so a button wider than the tile stays put instead of wrapping again. The right
            // side may overhang by the same 6: with left 12 and inner 376 the limit is 394, so at
            // x 300 a width of 90 fits and 100 moves to the next line.
            if (x > left && x + width > left + inner + kButtonPadding / 2) {
                x = left - kButtonPadding / 2;
                rowTop += kButtonHeight + 4;
            }
            layout.buttons.push_back({action, label, QRect(x, rowTop, width, kButtonHeight)});
            x += width + kButtonGap;
        }
        // Takes back half the padding added below, so 6 pixels remain under the buttons instead of
        // 12.
        y = rowTop + kButtonHeight - kPadding / 2;
    }
    const int bottom = y + kPadding;
    // The border leaves out the half gap above and below the tile, while the height counts both,
    // so neighbouring tiles stand apart.
    layout.box = QRect(rect.left(), top, rect.width(), bottom - top);
    layout.height = bottom - rect.top() + kTileGap / 2;
    return layout;
}

// The font must be the one sizeHint and paint use, or the places to press drift away from the
// drawn buttons.
QList<controls::HitArea> CloudSpaceWorkDelegate::hitAreas(const QModelIndex& index, const QRect& rect,
                                                          const QFont& font) const {
    const auto* model = qobject_cast<const CloudSpaceWorkModel*>(index.model());
    if (model == nullptr) return {};
    const CloudSpaceWorkRow& row = model->rowAt(index.row());
    QList<controls::HitArea> areas;
    for (const CloudSpaceTileButton& button : layoutTile(row, rect, font, cloudSpaceLanguage()).buttons) {
        areas.append({.name = buttonName(button.action, row.workId), .rect = button.rect, .label = button.label});
    }
    return areas;
}

QSize CloudSpaceWorkDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const CloudSpaceWorkModel*>(index.model());
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (model == nullptr || view == nullptr) return QStyledItemDelegate::sizeHint(option, index);
    // The width comes from the viewport rather than the option, because the wrapping, and with it
    // the height, depends on the width the tile will really have.
    const int width = view->viewport()->width();
    const CloudSpaceTileLayout layout =
        layoutTile(model->rowAt(index.row()), QRect(0, 0, width, 0), view->font(), cloudSpaceLanguage());
    return {width, layout.height};
}

void CloudSpaceWorkDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const auto* model = qobject_cast<const CloudSpaceWorkModel*>(index.model());
    if (model == nullptr) return;
    const CloudSpaceWorkRow& row = model->rowAt(index.row());
    const QString language = cloudSpaceLanguage();
    // The widget's font, as in sizeHint; the option's own font could differ and would break the
    // measured layout.
    const QFont base = option.widget != nullptr ? option.widget->font() : option.font;
    const CloudSpaceTileLayout layout = layoutTile(row, option.rect, base, language);
    const appearance::AppColorScheme scheme = tileScheme(option.palette);
    const auto* view = qobject_cast<const controls::HitAreaListView*>(option.widget);
    const bool busy = view != nullptr && view->isBusy();
    // Outside a HitAreaListView the names stay empty. No button name is empty, so then nothing is
    // drawn as pressed, hovered or focused.
    const QString pressedName = view != nullptr ? view->pressedAreaName() : QString();
    const QString hoveredName = view != nullptr ? view->hoveredAreaName() : QString();
    const QString focusedName = view != nullptr ? view->focusedAreaName() : QString();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(scheme.outlineVariant, 1));
    painter->setBrush(Qt::NoBrush);
    // The half-pixel inset centres the one-pixel pen on whole pixels, which keeps the antialiased
    // border sharp and inside the box.
    painter->drawRoundedRect(QRectF(layout.box).adjusted(0.5, 0.5, -0.5, -0.5), kTileRadius, kTileRadius);

    const bool paused = row.isPaused();
    // A pause wins over the backup being on. The icon's shape below follows only the on or off
    // state, so a paused work with backup on shows cloudDone in the error colour.
    const QColor iconColour = paused ? scheme.error : row.isEnabled() ? scheme.primary : scheme.onSurfaceVariant;
    const appearance::AppIconRole icon =
        row.isEnabled() ? appearance::AppIconRole::cloudDone : appearance::AppIconRole::cloudFilled;
    painter->drawPixmap(layout.icon.topLeft(),
                        appearance::AppIcon::pixmap(icon, kIconSide, iconColour, painter->device()->devicePixelRatioF()));

    painter->setFont(nameFont(base));
    painter->setPen(scheme.onSurface);
    painter->drawText(layout.name, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(painter->font()).elidedText(row.displayName(), Qt::ElideRight, layout.name.width()));
    const QFont small = smallFont(base);
    painter->setFont(small);
    painter->setPen(paused ? scheme.error : scheme.onSurfaceVariant);
    painter->drawText(layout.status, Qt::TextWordWrap, cloudSpaceStatusLine(row, language));
    // A rectangle that layoutTile did not set is empty, so the layout alone decides whether this
    // part is drawn.
    if (!layout.deletedNotice.isEmpty()) {
        painter->setPen(scheme.error);
        painter->drawText(layout.deletedNotice, Qt::TextWordWrap, deletedNotice());
    }
    if (!layout.details.isEmpty()) {
        painter->setPen(scheme.onSurfaceVariant);
        painter->drawText(layout.details, Qt::TextWordWrap, cloudSpaceDetails(row, language));
    }
    painter->setFont(buttonFont(base));
    for (const CloudSpaceTileButton& button : layout.buttons) {
        const QString name = buttonName(button.action, row.workId);
        const bool pressed = name == pressedName;
        const bool hovered = name == hoveredName;
        const bool focused = name == focusedName;
        const QRectF box = QRectF(button.rect).adjusted(0.5, 0.5, -0.5, -0.5);
        // Pressed is stronger than hovered. While busy neither is shown and the labels are dimmed,
        // but the focus ring stays so that keyboard users keep their place.
        if (!busy && (pressed || hovered)) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(appearance::withAlpha(scheme.primary, pressed ? 0.16 : 0.08));
            painter->drawRoundedRect(box, kButtonHeight / 2.0, kButtonHeight / 2.0);
        }
        if (focused) {
            painter->setPen(QPen(scheme.primary, 2));
            painter->setBrush(Qt::NoBrush);
            // One more pixel of inset keeps the two-pixel ring within the button's rectangle.
            painter->drawRoundedRect(box.adjusted(1, 1, -1, -1), kButtonHeight / 2.0, kButtonHeight / 2.0);
        }
        painter->setPen(busy ? appearance::withAlpha(scheme.onSurface, 0.38) : scheme.primary);
        painter->drawText(button.rect, Qt::AlignCenter, button.label);
    }
    painter->restore();
}

}  // namespace quillory::cloud_backup

#include "moc_cloud_space_work_delegate.cpp"
