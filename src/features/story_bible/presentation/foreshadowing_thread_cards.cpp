/*
 * Draws story threads as cards and turns clicks and keys on their painted buttons into
 * actionTriggered signals. All geometry comes from cardLayout: sizeHint takes the card height from
 * it, paint draws it, and the list view hit-tests the buttons it returns. The list view holds the
 * current card and focused button and hands them to the delegate through showFocusedButton.
 * relayout sets the row width before anything is measured, then fixes the widget's height to the
 * sum of its rows. Heights are cached by entry id, so they have to be dropped before the relayout
 * that follows new card contents.
 */
#include "features/story_bible/presentation/foreshadowing_thread_cards.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/panels/panel_text.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace quillory::story_bible {
namespace {

constexpr int kCardCardRadius = 14;
constexpr int kCardCardPadding = 16;
constexpr int kCardLineGap = 6;
constexpr int kCardTitleLines = 2;
constexpr int kCardSummaryLines = 3;
constexpr int kCardDetailLines = 2;
constexpr int kCardStatusPaddingX = 10;
constexpr int kCardStatusHeight = 24;
constexpr int kCardButtonHeight = 34;
constexpr int kCardButtonPaddingX = 16;
constexpr int kCardButtonGap = 8;
constexpr int kCardActionsGap = 12;
constexpr double kCardCardFill = 0.16;
constexpr double kCardCardBorder = 0.55;
constexpr double kCardTintedFill = 0.16;

QFont cardTitleFont(const QFont& base) { return panels::panelFont(base, 16, 600); }
QFont cardBodyFont(const QFont& base) { return panels::panelFont(base, 14, 400); }
QFont cardSmallFont(const QFont& base) { return panels::panelFont(base, 13, 400); }
QFont cardButtonFont(const QFont& base) { return panels::panelFont(base, 14, 600); }

// The text broken into at most maxLines lines of width, the last one elided.
QStringList cardWrappedLines(const QString& text, const QFont& font, int width, int maxLines) {
    // Callers pass a width and maxLines of at least 1. With maxLines 1 the first pass already
    // takes the elided branch, so the text becomes a single line.
    QStringList lines;
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The line's length is known only once its width is set, so this comes before textLength
        // is read.
        line.setLineWidth(width);
        if (int(lines.size()) + 1 == maxLines) {
            // The last allowed line takes all the remaining text, not just what wrapped into it,
            // so the ellipsis appears exactly when something is cut off. Newlines become spaces
            // because drawText would otherwise break this one line into several.
            QString rest = text.mid(line.textStart());
            rest.replace(u'\n', u' ');
            lines << metrics.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        // Trimming removes the space at which the line wrapped.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// Falls back to the palette's BrightText when no app theme is current.
QColor cardErrorColour(const QPalette& palette) {
    const appearance::AppTheme* theme = appearance::AppTheme::current();
    return theme != nullptr ? theme->scheme().error : palette.color(QPalette::BrightText);
}

QString cardActionText(ForeshadowingCardAction action) {
    switch (action) {
    case ForeshadowingCardAction::Abandon:
        return l10n::textOf(QStringLiteral("foreshadowingAbandon"));
    case ForeshadowingCardAction::MarkPaidOff:
        return l10n::textOf(QStringLiteral("foreshadowingMarkPaidOff"));
    case ForeshadowingCardAction::Reopen:
        return l10n::textOf(QStringLiteral("foreshadowingReopen"));
    }
    // Reached only by a value outside the enum, which is possible because the delegate casts
    // actions from plain ints.
    return {};
}

}  // namespace

// Stacks the card from the top down, with top as the running y position, and derives the box
// height from where it ends. Only the left, top and width of rect are used, so sizeHint can pass a
// height of 0. Measuring, painting and hit-testing agree only while they pass the same width and
// font.
ForeshadowingCardDelegate::CardLayout ForeshadowingCardDelegate::cardLayout(const QRect& rect, const QFont& font,
                                                                           const QModelIndex& index) const {
    using Tone = Line::Tone;
    CardLayout layout;
    const int width = std::max(1, rect.width());
    const QRect inner(rect.left() + kCardCardPadding, rect.top() + kCardCardPadding, width - 2 * kCardCardPadding, 0);
    int top = inner.top();

    const QFont status = cardSmallFont(font);
    layout.statusText = index.data(ForeshadowingThreadListModel::kStatusLabelRole).toString();
    const int statusWidth = QFontMetrics(status).horizontalAdvance(layout.statusText) + 2 * kCardStatusPaddingX;
    // QRect::right() is the last pixel inside the rectangle, hence the + 1. In a 480 wide card at
    // x 0, inner covers 16 to 463, so an 80 wide pill starts at 384 and ends on 463.
    layout.status = QRect(inner.right() - statusWidth + 1, top, statusWidth, kCardStatusHeight);

    // Appends a wrapped text block and moves top past it and one gap. An empty text adds neither
    // lines nor gap, which is how optional lines vanish from a card.
    const auto addLines = [&](const QString& text, const QFont& lineFont, int lineWidth, int maxLines, Tone tone) {
        if (text.isEmpty()) return;
        const int height = QFontMetrics(lineFont).height();
        for (const QString& line : cardWrappedLines(text, lineFont, std::max(1, lineWidth), maxLines)) {
            layout.lines.push_back({QRect(inner.left(), top, lineWidth, height), line, tone});
            top += height;
        }
        top += kCardLineGap;
    };
    // The title wraps short of the status pill. With an inner width of 448 and an 80 wide pill it
    // gets 448 - 80 - 8 = 360.
    const int titleWidth = inner.width() - statusWidth - kCardButtonGap;
    const int titleTop = top;
    addLines(index.data(Qt::DisplayRole).toString(), cardTitleFont(font), titleWidth, kCardTitleLines, Tone::Title);
    // A short or missing title must not pull the next block up beside the pill. If the title
    // starts at 16 and has one line of 20, top is 42 and is raised to 16 + 24 + 6 = 46.
    top = std::max(top, titleTop + kCardStatusHeight + kCardLineGap);
    addLines(index.data(ForeshadowingThreadListModel::kThreadLineRole).toString(), cardSmallFont(font), inner.width(),
             1, Tone::Muted);
    addLines(index.data(ForeshadowingThreadListModel::kSummaryRole).toString(), cardBodyFont(font), inner.width(),
             kCardSummaryLines, Tone::Body);
    for (const int role : {ForeshadowingThreadListModel::kPlantedLineRole, ForeshadowingThreadListModel::kPayoffLineRole}) {
        addLines(index.data(role).toString(), cardSmallFont(font), inner.width(), kCardDetailLines, Tone::Muted);
    }
    for (const int role : {ForeshadowingThreadListModel::kReasonLineRole, ForeshadowingThreadListModel::kStaleLineRole}) {
        addLines(index.data(role).toString(), cardSmallFont(font), inner.width(), kCardDetailLines, Tone::Error);
    }

    // top already includes one line gap after the last block, so only the difference is added: 6 +
    // (12 - 6) leaves 12 above the buttons.
    top += kCardActionsGap - kCardLineGap;
    const QFontMetrics buttonMetrics(cardButtonFont(font));
    // One past the last inner pixel, so that right - buttonWidth gives a button ending flush with
    // the pill above.
    int right = inner.right() + 1;
    const QVariantList actions = index.data(ForeshadowingThreadListModel::kActionsRole).toList();
    std::vector<Button> buttons;
    // Buttons are right-aligned, so they are placed from the last action backwards, but each is
    // inserted at the front to keep the vector in left-to-right order. The focused button index
    // and the Left and Right keys rely on that order. With right at 464, a 100 wide last button
    // starts at 364 and the next one ends before 356.
    for (auto it = actions.crbegin(); it != actions.crend(); ++it) {
        const auto action = ForeshadowingCardAction(it->toInt());
        const QString text = cardActionText(action);
        const int buttonWidth = buttonMetrics.horizontalAdvance(text) + 2 * kCardButtonPaddingX;
        buttons.insert(buttons.begin(), Button{QRect(right - buttonWidth, top, buttonWidth, kCardButtonHeight), action,
                                               text, action == ForeshadowingCardAction::MarkPaidOff});
        right -= buttonWidth + kCardButtonGap;
    }
    layout.buttons = std::move(buttons);
    // The button row's height is added even when the row has no actions.
    top += kCardButtonHeight + kCardCardPadding;
    layout.box = QRect(rect.left(), rect.top(), width, top - rect.top());
    return layout;
}

// Measures a card once per entry id and reuses the height. The key holds neither width nor
// contents, so setRowWidth clears the cache on a new width and forgetHeights has to be called when
// contents change.
QSize ForeshadowingCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString id = index.data(ForeshadowingThreadListModel::kEntryIdRole).toString();
    auto found = heights_.constFind(id);
    if (found == heights_.constEnd()) {
        found = heights_.insert(id, cardLayout(QRect(0, 0, rowWidth_, 0), option.font, index).box.height());
    }
    // The gap is part of the row but not of the box, so it shows as empty space below each card,
    // the last one included.
    return {rowWidth_, *found + kCardGap};
}

// Recomputes the layout at the row's actual position. The painter is saved and restored because
// the view uses it for the other rows too.
void ForeshadowingCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    using Tone = Line::Tone;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = option.palette;
    const QColor outline = colours.color(QPalette::Mid);
    const QColor primary = colours.color(QPalette::Highlight);
    const CardLayout layout = cardLayout(option.rect, option.font, index);

    painter->setPen(QPen(appearance::withAlpha(outline, kCardCardBorder), 1));
    painter->setBrush(appearance::withAlpha(outline, kCardCardFill));
    // The half-pixel inset puts the 1 pixel pen on pixel centres, keeping the border sharp and
    // inside the box.
    painter->drawRoundedRect(QRectF(layout.box).adjusted(0.5, 0.5, -0.5, -0.5), kCardCardRadius, kCardCardRadius);

    // The status label as a pill at the end of the head.
    const auto status = story::ForeshadowingStatus(index.data(ForeshadowingThreadListModel::kStatusRole).toInt());
    // Planted threads stand out in the highlight colour, abandoned ones are dimmed, and any other
    // status uses the normal text colour. The pill's fill is the same colour at low opacity.
    const QColor statusColour = status == story::ForeshadowingStatus::Planted ? primary
                                : status == story::ForeshadowingStatus::Abandoned
                                    ? colours.color(QPalette::PlaceholderText)
                                    : colours.color(QPalette::Text);
    painter->setPen(Qt::NoPen);
    painter->setBrush(appearance::withAlpha(statusColour, kCardTintedFill));
    painter->drawRoundedRect(QRectF(layout.status), kCardStatusHeight / 2.0, kCardStatusHeight / 2.0);
    painter->setFont(cardSmallFont(option.font));
    painter->setPen(statusColour);
    painter->drawText(layout.status, Qt::AlignCenter, layout.statusText);

    for (const Line& line : layout.lines) {
        // These fonts have to match the ones cardLayout measured each line with, or the text would
        // no longer fit its rectangle.
        switch (line.tone) {
        case Tone::Title:
            painter->setFont(cardTitleFont(option.font));
            painter->setPen(colours.color(QPalette::Text));
            break;
        case Tone::Body:
            painter->setFont(cardBodyFont(option.font));
            painter->setPen(colours.color(QPalette::Text));
            break;
        case Tone::Muted:
            painter->setFont(cardSmallFont(option.font));
            painter->setPen(colours.color(QPalette::PlaceholderText));
            break;
        case Tone::Error:
            painter->setFont(cardSmallFont(option.font));
            painter->setPen(cardErrorColour(colours));
            break;
        }
        painter->drawText(line.rect, Qt::AlignLeft | Qt::AlignVCenter, line.text);
    }

    painter->setFont(cardButtonFont(option.font));
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
        const Button& button = layout.buttons[i];
        const QRectF shape = QRectF(button.rect).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = kCardButtonHeight / 2.0;
        painter->setPen(Qt::NoPen);
        painter->setBrush(button.filled ? appearance::withAlpha(primary, kCardTintedFill) : QColor(Qt::transparent));
        painter->drawRoundedRect(shape, radius, radius);
        // The ring needs both row and button to match; -1 in the delegate matches neither. Its 2
        // pixel pen runs 1.5 pixels inside the button's edge, so it stays within the button.
        if (index.row() == focusedRow_ && int(i) == focusedButton_) {
            painter->setPen(QPen(primary, 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(shape.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
        }
        painter->setPen(primary);
        painter->drawText(button.rect, Qt::AlignCenter, button.text);
    }
    painter->restore();
}

// The delegate is a child of the view because setItemDelegate does not take ownership.
ForeshadowingThreadListView::ForeshadowingThreadListView(QWidget* parent)
    : QListView(parent), delegate_(new ForeshadowingCardDelegate(this)) {
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view is made as tall as its contents by relayout, so scrolling is left to the
    // surrounding page.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The current index alone marks the chosen card.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, move events would arrive only while a button is held, and the pointer
    // cursor could not follow the hover.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setUniformItemSizes(false);
    viewport()->setAutoFillBackground(false);
}

// The base class connects to the model first, so its own reset handling has run by the time these
// slots lay the cards out again.
void ForeshadowingThreadListView::setModel(QAbstractItemModel* model) {
    QListView::setModel(model);
    if (model == nullptr) return;
    // Rows may now stand for other entries, so the button focus starts over at the first button.
    // Cached heights stay, since a filter change shows the same entries with the same contents.
    const auto restart = [this] {
        focusedButton_ = 0;
        relayout();
    };
    connect(model, &QAbstractItemModel::modelReset, this, restart);
    connect(model, &QAbstractItemModel::layoutChanged, this, restart);
    // Contents changed under the same ids, so the heights go before relayout measures again. The
    // focused button index is kept.
    connect(model, &QAbstractItemModel::dataChanged, this, [this] {
        delegate_->forgetHeights();
        relayout();
    });
    if (auto* threads = qobject_cast<ForeshadowingThreadListModel*>(model)) {
        // This signal comes before the model's reset, so the old heights are gone when modelReset
        // triggers relayout.
        connect(threads, &ForeshadowingThreadListModel::boardReplaced, this, [this] { delegate_->forgetHeights(); });
    }
    relayout();
}

// Sums the size hints, gaps included: three cards of 200 give 3 * 212 = 636. Without a model it is
// 0.
int ForeshadowingThreadListView::contentHeight() const {
    if (model() == nullptr) return 0;
    int height = 0;
    for (int row = 0; row < model()->rowCount(); ++row) height += sizeHintForRow(row);
    return height;
}

// The order matters: the row width feeds sizeHint, which both the item layout and contentHeight
// use. The signal goes out last, once the widget already has its new height.
void ForeshadowingThreadListView::relayout() {
    delegate_->setRowWidth(std::max(1, viewport()->width()));
    doItemsLayout();
    const int height = contentHeight();
    setFixedHeight(height);
    showFocusedButton();
    Q_EMIT contentHeightChanged(height);
}

// setFixedHeight in relayout can itself cause a resize. Comparing widths keeps such a height-only
// change from starting another layout.
void ForeshadowingThreadListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // Card heights follow the width their lines wrap at.
    if (viewport()->width() != delegate_->rowWidth()) relayout();
}

// Lays the card out afresh on each call, in viewport coordinates. The row of an invalid index is
// -1, which gives no buttons, so callers can pass indexAt(...).row() unchecked.
std::vector<ForeshadowingCardDelegate::Button> ForeshadowingThreadListView::buttonsOf(int row) const {
    if (model() == nullptr || row < 0 || row >= model()->rowCount()) return {};
    const QModelIndex index = model()->index(row, 0);
    return delegate_->cardLayout(visualRect(index), font(), index).buttons;
}

QRect ForeshadowingThreadListView::buttonRect(int row, ForeshadowingCardAction action) const {
    for (const ForeshadowingCardDelegate::Button& button : buttonsOf(row)) {
        if (button.action == action) return button.rect;
    }
    return {};
}

void ForeshadowingThreadListView::mouseMoveEvent(QMouseEvent* event) {
    QListView::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    bool overButton = false;
    for (const auto& button : buttonsOf(index.row())) overButton = overButton || button.rect.contains(event->position().toPoint());
    viewport()->setCursor(overButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// A left release on a button makes its card current, focuses the button and then emits the action.
// A release elsewhere on a card emits nothing.
void ForeshadowingThreadListView::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    const std::vector<ForeshadowingCardDelegate::Button> buttons = buttonsOf(index.row());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i].rect.contains(point)) continue;
        setCurrentIndex(index);
        // The focus state is settled before the signal, because a receiver may replace the model's
        // rows. After emitting, the function returns without touching the row again.
        focusedButton_ = int(i);
        showFocusedButton();
        Q_EMIT actionTriggered(index.row(), buttons[i].action);
        return;
    }
}

// Left, Right and the press keys are handled here and accepted even when the card has no buttons.
// Other keys, such as Up and Down, go to QListView.
void ForeshadowingThreadListView::keyPressEvent(QKeyEvent* event) {
    // Keys act on the first card until one is chosen.
    if (!currentIndex().isValid() && model() != nullptr && model()->rowCount() > 0) {
        setCurrentIndex(model()->index(0, 0));
    }
    const QModelIndex current = currentIndex();
    const std::vector<ForeshadowingCardDelegate::Button> buttons = buttonsOf(current.row());
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!buttons.empty()) {
            const int step = event->key() == Qt::Key_Right ? 1 : -1;
            // Stops at the ends instead of wrapping: with two buttons, Right goes from 0 to 1 and
            // then stays at 1.
            focusedButton_ = std::clamp(focusedButton_ + step, 0, int(buttons.size()) - 1);
            showFocusedButton();
        }
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!buttons.empty()) {
            // The index can outlast its button, since a data change keeps it: if it is 1 and the
            // card now has a single button, the clamp presses button 0.
            const auto& button = buttons[std::size_t(std::clamp(focusedButton_, 0, int(buttons.size()) - 1))];
            Q_EMIT actionTriggered(current.row(), button.action);
        }
        event->accept();
        return;
    default:
        break;
    }
    // QListView may move the current card, and a newly reached card starts at its first button.
    const int rowBefore = current.row();
    QListView::keyPressEvent(event);
    if (currentIndex().row() != rowBefore) {
        focusedButton_ = 0;
        showFocusedButton();
    }
}

// Picks the first card if none is current, so that keyboard focus has a button to show the ring
// on.
void ForeshadowingThreadListView::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    if (!currentIndex().isValid() && model() != nullptr && model()->rowCount() > 0) {
        setCurrentIndex(model()->index(0, 0));
    }
    showFocusedButton();
}

// hasFocus() is now false, so this hides the ring. focusedButton_ is untouched, and the ring
// returns to the same button when focus does.
void ForeshadowingThreadListView::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    showFocusedButton();
}

// Copies the view's focus state to the delegate and repaints. Call it after any change to the
// current card, focusedButton_ or keyboard focus; without focus or a current card the delegate
// gets -1 for both.
void ForeshadowingThreadListView::showFocusedButton() {
    const int row = hasFocus() && currentIndex().isValid() ? currentIndex().row() : -1;
    delegate_->setFocusedButton(row, row < 0 ? -1 : focusedButton_);
    viewport()->update();
}

}  // namespace quillory::story_bible

#include "moc_foreshadowing_thread_cards.cpp"
