/*
 * Paints each planner row as a card and turns mouse releases and tooltip requests back into the
 * button they hit. No layout is kept between calls: sizing, painting and hit testing each work out
 * the geometry again from the row rectangle, the fonts and the number of actions, through the same
 * helpers. The heights summed in sizeHint therefore have to match the steps paint takes, or text
 * would leave its card. Texts arrive through the index's roles, but buttons are asked of model_ by
 * row number, so the view's rows must be that model's rows in the same order.
 */
#include "features/library/presentation/rhythm_tree_planner_slot_delegate.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace quillory::library {

namespace {

constexpr int kCardPadding = 12;
// Stands twice in a row: between tile and text, and between text and buttons.
constexpr int kCardGap = 12;
constexpr int kButtonGap = 2;
constexpr int kPillHeight = 20;
constexpr int kSlotSummaryLines = 3;

appearance::AppIconRole slotIcon(PlannerSlotAction action) {
    switch (action) {
        case PlannerSlotAction::createToHere:
            return appearance::AppIconRole::addCircleOutline;
        case PlannerSlotAction::proseReview:
            return appearance::AppIconRole::checklist;
        case PlannerSlotAction::analyze:
            return appearance::AppIconRole::analytics;
        case PlannerSlotAction::edit:
            return appearance::AppIconRole::pencil;
        case PlannerSlotAction::open:
            return appearance::AppIconRole::chevronRight;
    }
    // Reached only by a value outside the enumerators. Without a default case, compilers can warn
    // when a new action has no icon.
    return appearance::AppIconRole::more;
}

QFont cardTitleFont(const QFont& base) {
    QFont font = base;
    font.setWeight(QFont::ExtraBold);
    return font;
}

QFont cardSmallFont(const QFont& base) {
    QFont font = base;
    // The fixed pixel size replaces the size of the view's font, so measuring and drawing both
    // have to take the font from here.
    font.setPixelSize(12);
    return font;
}

// The summary's wrapped height, cut after its lines.
int cardSummaryHeight(const QString& text, const QFontMetrics& metrics, int width) {
    // The height of 10000 is only room to wrap in; the result holds the height the text takes.
    const QRect bounds = metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, text);
    // With a line spacing of 15, text that wraps to 75 pixels is cut to 45, while shorter text
    // keeps its own height.
    return std::min(bounds.height(), metrics.lineSpacing() * kSlotSummaryLines);
}

}  // namespace

// The model is held by reference and not owned, so it must outlive the delegate.
PlannerSlotDelegate::PlannerSlotDelegate(PlannerSlotModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

QString PlannerSlotDelegate::tooltip(PlannerSlotAction action) {
    switch (action) {
        case PlannerSlotAction::createToHere:
            return l10n::textOf(QStringLiteral("rhythmTree.drawer.createToHere"));
        case PlannerSlotAction::proseReview:
            return l10n::textOf(QStringLiteral("rhythmTree.drawer.proseReview"));
        case PlannerSlotAction::analyze:
            return l10n::textOf(QStringLiteral("rhythmTree.drawer.aiAnalyze"));
        case PlannerSlotAction::edit:
            return l10n::textOf(QStringLiteral("rhythmTree.drawer.editChapter"));
        case PlannerSlotAction::open:
            return l10n::textOf(QStringLiteral("rhythmTree.drawer.openChapter"));
    }
    return {};
}

QRect PlannerSlotDelegate::buttonRect(const QRect& row, int position, int count) {
    // QRect::right() is left + width - 1, so the 1 turns it into the edge just past the last
    // pixel.
    const int right = row.right() - kCardPadding + 1;
    // Counts back from the right edge, so the last button stays put however many there are. For a
    // row at 0 that is 340 wide, right is 328, and three buttons start at 228, 262 and 296.
    const int x = right - (count - position) * kButtonSide - (count - position - 1) * kButtonGap;
    return QRect(x, row.center().y() - kButtonSide / 2, kButtonSide, kButtonSide);
}

int PlannerSlotDelegate::textWidth(int rowWidth, int buttons) const {
    const int buttonsWidth = buttons * kButtonSide + std::max(0, buttons - 1) * kButtonGap;
    // A row of 340 with three buttons leaves 340 - 24 - 44 - 24 - 100 = 148. Text starting at 68
    // then ends at 216, one gap before the first button at 228. The floor of 40 keeps a positive
    // width to wrap in on very narrow rows.
    return std::max(40, rowWidth - 2 * kCardPadding - kTileSide - 2 * kCardGap - buttonsWidth);
}

QSize PlannerSlotDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The card spans the list's width less the spacing around it.
    int width = option.rect.width();
    if (const auto* view = qobject_cast<const QListView*>(option.widget)) {
        width = view->viewport()->width() - 2 * view->spacing();
    }
    // A viewport without a width yet would give zero or less, so a fixed width stands in for the
    // measuring.
    if (width <= 0) width = 340;
    // The button count matters for the height: fewer buttons leave wider text, which may wrap into
    // fewer lines.
    const int textWide = textWidth(width, int(model_.actions(index.row()).size()));
    const QFontMetrics titleMetrics(cardTitleFont(option.font));
    const QFontMetrics small(cardSmallFont(option.font));
    int height = titleMetrics.height() + 4 +
                 cardSummaryHeight(index.data(PlannerSlotModel::SummaryRole).toString(), small, textWide);
    // The model answers with an invalid QVariant when a row has no status, and the card then
    // reserves no room for the pill.
    if (index.data(PlannerSlotModel::StatusLabelRole).isValid()) {
        height += 6 + kPillHeight;
        const QString hint = index.data(PlannerSlotModel::StatusHintRole).toString();
        if (!hint.isEmpty()) {
            // Unlike the summary, the hint isn't limited to a number of lines; the card grows with
            // it.
            height += 4 + small.boundingRect(QRect(0, 0, textWide, 1000), Qt::TextWordWrap, hint).height();
        }
    }
    // The tile sets the least height: content of 30 gives 44 + 24 = 68, content of 93 gives 117.
    return QSize(width, std::max(height, kTileSide) + 2 * kCardPadding);
}

void PlannerSlotDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    // The view goes on using this painter for other rows, so the pen, font and render hint set
    // below must be undone by the restore at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect;
    QColor fill = scheme.surfaceContainerHighest;
    fill.setAlphaF(0.72);
    QPainterPath outline;
    // The half pixel inset centres the one pixel border on whole pixels and keeps it inside the
    // card.
    outline.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter->fillPath(outline, fill);
    painter->setPen(QPen(scheme.outlineVariant, 1));
    painter->drawPath(outline);

    // The number tile.
    const QRect tile(card.left() + kCardPadding, card.top() + kCardPadding, kTileSide, kTileSide);
    QPainterPath tilePath;
    tilePath.addRoundedRect(QRectF(tile), 12, 12);
    painter->fillPath(tilePath, scheme.primaryContainer);
    painter->setPen(scheme.onPrimaryContainer);
    painter->setFont(cardTitleFont(option.font));
    painter->drawText(tile, Qt::AlignCenter,
                      QString::number(index.data(PlannerSlotModel::NumberRole).toInt()));

    const std::vector<std::pair<PlannerSlotAction, bool>> actions = model_.actions(index.row());
    const int textWide = textWidth(card.width(), int(actions.size()));
    const int left = tile.right() + 1 + kCardGap;
    // From here y moves down by the same amounts sizeHint adds up; a gap changed in one place must
    // change in the other.
    int y = card.top() + kCardPadding;
    const QFontMetrics titleMetrics(cardTitleFont(option.font));
    painter->setPen(scheme.onSurface);
    painter->drawText(QRect(left, y, textWide, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data(PlannerSlotModel::TitleRole).toString(),
                                              Qt::ElideRight, textWide));
    y += titleMetrics.height() + 4;

    const QFont small = cardSmallFont(option.font);
    const QFontMetrics smallMetrics(small);
    painter->setFont(small);
    painter->setPen(scheme.onSurfaceVariant);
    const QString summary = index.data(PlannerSlotModel::SummaryRole).toString();
    const int summaryTall = cardSummaryHeight(summary, smallMetrics, textWide);
    // drawText clips to its rectangle unless told otherwise, so the limited height is what hides
    // the lines beyond the third.
    painter->drawText(QRect(left, y, textWide, summaryTall), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                      summary);
    y += summaryTall;

    if (index.data(PlannerSlotModel::StatusLabelRole).isValid()) {
        y += 6;
        const QString label = index.data(PlannerSlotModel::StatusLabelRole).toString();
        // Left margin, icon, gap, label and right margin: a label 50 wide gives 86. The first
        // three add up to the 26 at which the label is drawn below.
        const int pillWidth = 10 + 12 + 4 + smallMetrics.horizontalAdvance(label) + 10;
        // Limiting the pill to the text width keeps a long label from running under the buttons.
        const QRect pill(left, y, std::min(pillWidth, textWide), kPillHeight);
        QPainterPath pillPath;
        pillPath.addRoundedRect(QRectF(pill).adjusted(0.5, 0.5, -0.5, -0.5), kPillHeight / 2.0,
                                kPillHeight / 2.0);
        painter->fillPath(pillPath, index.data(PlannerSlotModel::StatusBackgroundRole).value<QColor>());
        painter->setPen(QPen(index.data(PlannerSlotModel::StatusBorderRole).value<QColor>(), 1));
        painter->drawPath(pillPath);
        const QColor ink = index.data(PlannerSlotModel::StatusForegroundRole).value<QColor>();
        // The model hands the icon out as an int, so the enum is rebuilt here.
        const auto icon = appearance::AppIconRole(index.data(PlannerSlotModel::StatusIconRole).toInt());
        painter->drawPixmap(
            QRect(pill.left() + 10, pill.center().y() - 6, 12, 12),
            appearance::AppIcon::pixmap(icon, 12, ink, painter->device()->devicePixelRatioF()));
        painter->setPen(ink);
        painter->drawText(pill.adjusted(26, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, label);
        y += kPillHeight;
        const QString hint = index.data(PlannerSlotModel::StatusHintRole).toString();
        if (!hint.isEmpty()) {
            y += 4;
            painter->setPen(scheme.onSurfaceVariant);
            const QRect hintRect =
                smallMetrics.boundingRect(QRect(left, y, textWide, 1000), Qt::TextWordWrap, hint);
            painter->drawText(QRect(left, y, textWide, hintRect.height()), Qt::TextWordWrap, hint);
        }
    }

    const int count = int(actions.size());
    for (int position = 0; position < count; ++position) {
        const auto& [action, enabled] = actions[std::size_t(position)];
        // The same function places the buttons for clicks and tooltips, so the area that reacts is
        // the area painted.
        const QRect button = buttonRect(card, position, count);
        QColor ink = scheme.onSurfaceVariant;
        if (!enabled) ink.setAlphaF(0.38);
        painter->drawPixmap(
            button.adjusted(6, 6, -6, -6),
            appearance::AppIcon::pixmap(slotIcon(action), 20, ink, painter->device()->devicePixelRatioF()));
    }
    painter->restore();
}

bool PlannerSlotDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                      const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const std::vector<std::pair<PlannerSlotAction, bool>> actions = model_.actions(index.row());
        const int count = int(actions.size());
        for (int position = 0; position < count; ++position) {
            // The button rectangles and the mouse position are both in viewport coordinates, so
            // they compare directly.
            if (!buttonRect(option.rect, position, count).contains(mouse->position().toPoint())) continue;
            // A disabled button emits nothing but still consumes the release, so the click isn't
            // passed on to the base class.
            if (actions[std::size_t(position)].second)
                Q_EMIT actionClicked(index.row(), actions[std::size_t(position)].first);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool PlannerSlotDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::ToolTip) {
        const std::vector<std::pair<PlannerSlotAction, bool>> actions = model_.actions(index.row());
        const int count = int(actions.size());
        for (int position = 0; position < count; ++position) {
            // The enabled flag isn't looked at, so a disabled button still explains itself.
            if (buttonRect(option.rect, position, count).contains(event->pos())) {
                QToolTip::showText(event->globalPos(), tooltip(actions[std::size_t(position)].first), view);
                return true;
            }
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

}  // namespace quillory::library

#include "moc_rhythm_tree_planner_slot_delegate.cpp"
