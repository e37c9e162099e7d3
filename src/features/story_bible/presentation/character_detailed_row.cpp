/*
 * Measures and paints the detailed character rows, and hosts them in a list that asks its layout
 * for the full height of its rows. Measuring and painting build the same fonts, chips and summary
 * lines at the same text width, so a change to one pass must be made in the other. The delegate
 * serves single rows, while the view adds up the same row heights and remembers the sum for one
 * width. Setting a row action updates the menu button, which affects the text width and so needs a
 * new measurement. Clicks and keys lead either to the tap action or to the row's menu.
 */
#include "features/story_bible/presentation/character_detailed_row.h"

#include "core/text.h"
#include "features/story/presentation/character_avatar_painting.h"
#include "features/story/presentation/character_chips.h"
#include "features/story_bible/presentation/character_profile_list_model.h"
#include "features/story/presentation/story_character_strings.h"
#include "features/story/presentation/story_character_visuals.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"

#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quillory::story_bible {
namespace {

constexpr int kRowLineGap = 6;

QFont rowNameFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(15);
    font.setBold(true);
    return font;
}

QFont rowSummaryFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(13);
    return font;
}

// Chips come in the order tier, compact labels, power stage, and the stage is left out when the
// profile has none. Both the height and the painting use this list, so a chip added in only one of
// them would shift the summary against the measured height.
QList<CharacterChipSpec> rowChips(const story::StoryCharacterProfile& profile,
                                  const appearance::AppColorScheme& scheme) {
    const StoryCharacterStrings strings = StoryCharacterStrings::of();
    const QColor accent = StoryCharacterVisuals::tierColor(scheme, profile.roleTier);
    QList<CharacterChipSpec> chips{{strings.tierLabel(profile.roleTier), accent, appearance::withAlpha(accent, 0.12)}};
    chips += characterTagChipSpecs(StoryCharacterVisuals::compactLabels(profile),
                                   StoryCharacterVisuals::kCompactLabelCount, scheme);
    if (const std::optional<QString> stage = StoryCharacterVisuals::powerStageName(profile)) {
        chips.push_back({strings.powerStageLabel(*stage), scheme.onSurfaceVariant, scheme.surfaceContainerHigh});
    }
    return chips;
}

// The summary's lines at width, at most three, the last elided when more follow.
QStringList summaryLines(const QString& summary, int width, const QFont& font) {
    QStringList lines;
    const QString text = text::trimmed(summary);
    if (text.isEmpty() || width <= 0) return lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (lines.size() < kCharacterSummaryLines) {
        // An invalid line means that the text is used up, so a short summary ends the loop before
        // the limit.
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        const bool last = lines.size() == kCharacterSummaryLines - 1;
        if (last && line.textStart() + line.textLength() < text.size()) {
            // Elides everything from this line's start, not just the part that fitted, since only
            // then is the text too wide and gets its ellipsis. If the last line starts at 80 and
            // holds 40 of 200 characters, 120 is below 200 and the text from 80 on is elided. A
            // line that ends exactly with the text is kept whole.
            lines << QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
        } else {
            lines << text.mid(line.textStart(), line.textLength());
        }
    }
    layout.endLayout();
    return lines;
}

// What is left for text after the padding on both sides, the avatar, the gap and the trailing
// strip. It is at least 1, so a very narrow row still passes a positive width to the text and chip
// layout.
int rowTextWidth(int width, int avatarSize, int trailingWidth) {
    return std::max(1, width - 2 * kCharacterRowPadding - avatarSize - kCharacterRowGap - trailingWidth);
}

}  // namespace

// The taller of avatar and text column decides, and the padding is added after that. With a 56 px
// avatar, a 40 px column gives 56 plus padding and a 90 px column gives 90 plus padding. No scheme
// is passed in, so the chip specs are built with the current one.
int characterDetailedRowHeight(const story::StoryCharacterProfile& profile, int width, int avatarSize,
                               const QFont& base, int trailingWidth) {
    const int available = rowTextWidth(width, avatarSize, trailingWidth);
    int height = QFontMetrics(rowNameFont(base)).height() + kRowLineGap +
                 layoutCharacterChips(rowChips(profile, currentCharacterScheme()), available, base);
    const QStringList lines = summaryLines(profile.summary, available, rowSummaryFont(base));
    // The gap belongs to the summary: without lines neither is counted, just as the painting skips
    // both.
    if (!lines.isEmpty()) height += kRowLineGap + static_cast<int>(lines.size()) * QFontMetrics(rowSummaryFont(base)).lineSpacing();
    return std::max(avatarSize, height) + 2 * kCharacterRowPadding;
}

// Follows the steps of characterDetailedRowHeight from top to bottom, with y as the top of the
// next block. The caller must pass the avatar size, base font and trailing width used for
// measuring, or the text may not fit the box.
void paintCharacterDetailedRow(QPainter& painter, const QRect& box, const story::StoryCharacterProfile& profile,
                               const QImage& picture, int avatarSize, const appearance::AppColorScheme& scheme,
                               const QFont& base, bool divider, int trailingWidth) {
    painter.save();
    const QRectF square(box.left() + kCharacterRowPadding, box.top() + kCharacterRowPadding, avatarSize, avatarSize);
    paintCharacterAvatar(painter, square, profile, picture, avatarSize * kCharacterAvatarRadiusShare, scheme, base);
    const int left = box.left() + kCharacterRowPadding + avatarSize + kCharacterRowGap;
    const int available = rowTextWidth(box.width(), avatarSize, trailingWidth);
    int y = box.top() + kCharacterRowPadding;
    const QFont nameFont = rowNameFont(base);
    const QFontMetrics nameMetrics(nameFont);
    painter.setFont(nameFont);
    painter.setPen(scheme.onSurface);
    painter.drawText(QRect(left, y, available, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(profile.name, Qt::ElideRight, available));
    y += nameMetrics.height() + kRowLineGap;
    // Paints the chips at the current y and moves y past them by the returned height. The
    // measuring pass makes the same call without a painter.
    y += layoutCharacterChips(rowChips(profile, scheme), available, base, &painter, QPoint(left, y));
    const QFont summaryFont = rowSummaryFont(base);
    const QStringList lines = summaryLines(profile.summary, available, summaryFont);
    if (!lines.isEmpty()) {
        y += kRowLineGap;
        const QFontMetrics summaryMetrics(summaryFont);
        painter.setFont(summaryFont);
        painter.setPen(scheme.onSurfaceVariant);
        for (const QString& line : lines) {
            // Drawing text at a point places its baseline there, so the ascent is added to the
            // line's top.
            painter.drawText(QPoint(left, y + summaryMetrics.ascent()), line);
            y += summaryMetrics.lineSpacing();
        }
    }
    if (divider) {
        painter.setPen(QPen(scheme.outlineVariant, 1));
        // QRect::bottom() is the last pixel row inside the box, so the divider stays within its
        // own row. It starts under the text, not under the avatar.
        painter.drawLine(QPoint(left, box.bottom()), QPoint(box.right() - kCharacterRowPadding, box.bottom()));
    }
    painter.restore();
}

// Keeps a reference to the model, which must therefore outlive the delegate's use of it. Rows are
// looked up in this model by number, so the indexes passed in must be its own and not those of a
// sorting or filtering proxy.
CharacterDetailedRowDelegate::CharacterDetailedRowDelegate(const CharacterProfileListModel& model, int avatarSize,
                                                           QObject* parent)
    : QStyledItemDelegate(parent), model_(model), avatarSize_(avatarSize) {}

// Painting and hit testing share this rectangle. QRect::right() is the last pixel column inside
// the row, hence the + 1: in a 400 px row at x = 0, with padding 12 and side 32, the button starts
// at 356 and covers up to 387, leaving 12 px free.
QRect CharacterDetailedRowDelegate::menuButtonRect(const QRect& row) {
    return {row.right() - kCharacterRowPadding - kCharacterRowMenuSide + 1, row.top() + kCharacterRowPadding,
            kCharacterRowMenuSide, kCharacterRowMenuSide};
}

void CharacterDetailedRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    const appearance::AppColorScheme& scheme = currentCharacterScheme();
    if (option.state & QStyle::State_MouseOver) painter->fillRect(option.rect, scheme.surfaceContainerLow);
    const QImage picture = index.data(CharacterProfileListModel::AvatarPictureRole).value<QImage>();
    // The last row gets no divider.
    const bool divider = index.row() + 1 < model_.rowCount();
    paintCharacterDetailedRow(*painter, option.rect, model_.profileAt(index.row()), picture, avatarSize_, scheme,
                              option.font, divider, trailingWidth());
    if (menuButton_) {
        const QRect button = menuButtonRect(option.rect);
        constexpr int kGlyph = 20;
        appearance::AppIcon::icon(appearance::AppIconRole::more, scheme.onSurfaceVariant, kGlyph)
            .paint(painter, QRect(button.center() - QPoint(kGlyph / 2, kGlyph / 2), QSize(kGlyph, kGlyph)));
    }
}

QSize CharacterDetailedRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The height depends on how the text wraps, so some width is needed even when the option has
    // none yet.
    const int width = option.rect.width() > 0 ? option.rect.width() : 480;
    return {width, characterDetailedRowHeight(model_.profileAt(index.row()), width, avatarSize_, option.font,
                                              trailingWidth())};
}

CharacterDetailedListView::CharacterDetailedListView(std::vector<story::StoryCharacterProfile> profiles,
                                                     int avatarSize, ProfileAction onTap, QWidget* parent)
    : QListView(parent), avatarSize_(avatarSize), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("character-detailed-list"));
    model_ = new CharacterProfileListModel(this);
    model_->setProfiles(std::move(profiles));
    // The side is in device pixels and rounded up, so that the picture is not smaller than its
    // square on a scaled screen: 45 at a ratio of 1.25 gives 56.25 and becomes 57.
    model_->setPictureSide(static_cast<int>(std::ceil(avatarSize * devicePixelRatioF())));
    setModel(model_);
    delegate_ = new CharacterDetailedRowDelegate(*model_, avatarSize, this);
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    // The card around the list shows through.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without scroll bars, rows beyond the widget's height would be hard to reach, so the list
    // relies on its layout granting the height from heightForWidth.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const auto remeasure = [this] {
        // No real width equals -1, so the next heightForWidth call adds up the rows again.
        measuredWidth_ = -1;
        updateGeometry();
    };
    connect(model_, &QAbstractItemModel::modelReset, this, remeasure);
    connect(model_, &QAbstractItemModel::rowsInserted, this, remeasure);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, remeasure);
    // The base class emits clicked from its own release handling, which a release on the menu
    // button does not reach.
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (onTap_ && index.isValid()) onTap_(model_->profileAt(index.row()));
    });
}

void CharacterDetailedListView::setEditAction(ProfileAction onEdit) {
    actions_.onEdit = std::move(onEdit);
    actionsChanged();
}

void CharacterDetailedListView::setDeleteAction(ProfileAction onDelete) {
    actions_.onDelete = std::move(onDelete);
    actionsChanged();
}

// Text width and row heights can change with the menu button. The remembered height is dropped,
// the surrounding layout is told to ask again, and the view lays out its items anew; leaving out
// one of these would keep old heights in the list or around it.
void CharacterDetailedListView::actionsChanged() {
    delegate_->setMenuButton(actions_.any());
    measuredWidth_ = -1;
    updateGeometry();
    scheduleDelayedItemsLayout();
}

// Remembers the sum for the last width only: asking for 400 twice adds up once, and asking for 500
// in between adds up three times. It uses the delegate's row function with the same avatar size
// and trailing width, so the total matches the rows as laid out.
int CharacterDetailedListView::heightForWidth(int width) const {
    if (width != measuredWidth_) {
        int total = 0;
        for (const story::StoryCharacterProfile& profile : model_->profiles()) {
            total += characterDetailedRowHeight(profile, width, avatarSize_, font(), delegate_->trailingWidth());
        }
        measuredWidth_ = width;
        measuredHeight_ = total;
    }
    return measuredHeight_;
}

QSize CharacterDetailedListView::sizeHint() const {
    // A list narrower than 360 px is measured as if it were 360 wide.
    const int width = std::max(this->width(), 360);
    return {width, heightForWidth(width)};
}

// The minimum height is that of all rows at the current width, which keeps a layout from squeezing
// the list and cutting rows off.
QSize CharacterDetailedListView::minimumSizeHint() const { return {avatarSize_ * 3, heightForWidth(width())}; }

// In viewport coordinates, like mouse positions. It is empty when no trailing width is reserved or
// the row is out of range, and since an empty rectangle contains no point, the hit test then fails
// without a further check.
QRect CharacterDetailedListView::menuButtonRect(int row) const {
    if (!delegate_->trailingWidth() || row < 0 || row >= model_->rowCount()) return {};
    return CharacterDetailedRowDelegate::menuButtonRect(visualRect(model_->index(row)));
}

// Returns null for a row outside the model. The menu's corner is the button's bottom left, mapped
// from the viewport to the screen.
QMenu* CharacterDetailedListView::openRowMenu(int row) {
    if (row < 0 || row >= model_->rowCount()) return nullptr;
    return actions_.popupMenu(this, QStringLiteral("character-detailed-row-menu"), model_->profileAt(row),
                              viewport()->mapToGlobal(menuButtonRect(row).bottomLeft()));
}

void CharacterDetailedListView::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only a left release over the button is taken here. It returns before the base class can emit
    // clicked, so opening the menu does not also run the tap action.
    if (event->button() == Qt::LeftButton && index.isValid() &&
        menuButtonRect(index.row()).contains(event->position().toPoint())) {
        // The button's press opens its menu instead of the preview.
        openRowMenu(index.row());
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void CharacterDetailedListView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    // Return and Enter do for the current row what a click does, and are used up even when no tap
    // action is set. Without a current row, these keys and the menu key go to the base class.
    if (current.isValid() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (onTap_) onTap_(model_->profileAt(current.row()));
        return;
    }
    if (current.isValid() && event->key() == Qt::Key_Menu) {
        openRowMenu(current.row());
        return;
    }
    QListView::keyPressEvent(event);
}

void CharacterDetailedListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // Row heights follow the width (summary and chips wrap).
    if (event->size().width() != event->oldSize().width()) {
        // The remembered height needs no reset, as it is tied to its width. A change of height
        // alone does nothing here, so the resize that follows from the new geometry does not start
        // another round.
        updateGeometry();
        scheduleDelayedItemsLayout();
    }
}

// An ignored event passes on to the parent widget. The base class is not called, so the wheel does
// not move the list itself.
void CharacterDetailedListView::wheelEvent(QWheelEvent* event) {
    // The page around the list scrolls.
    event->ignore();
}

}  // namespace quillory::story_bible

#include "moc_character_detailed_row.cpp"
