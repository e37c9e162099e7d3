/*
 * Lays out characters as a wrapping grid of avatars with names and turns presses into taps or
 * menus. The model holds the profiles, the delegate paints them, and fitGrid gives both the
 * delegate and the view one cell size worked out from the width. A left press records its row and
 * starts the long-press timer; moving too far cancels it, the timer opens the tile's menu, and a
 * release on the same row without a menu calls onTap_. The keyboard reaches the same tap and menu
 * methods. The height follows from the width, and wheel events go on to the parent.
 */
#include "features/story_bible/presentation/character_grid_list.h"

#include "core/restartable_timer.h"
#include "features/story/presentation/character_avatar_painting.h"
#include "features/story_bible/presentation/character_profile_list_model.h"
#include "shared/appearance/app_color_scheme.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quillory::story_bible {
namespace {

// Space between the avatar and the name below it. The cell height comes from tileHeight(), which
// has to leave room for this gap.
constexpr int kGridNameGap = 6;

}  // namespace

// The avatar square is only a starting cell size; fitGrid replaces it through setCellSize.
CharacterGridTileDelegate::CharacterGridTileDelegate(const CharacterProfileListModel& model, int avatarSize,
                                                     QObject* parent)
    : QStyledItemDelegate(parent), model_(model), avatarSize_(avatarSize), cellSize_(avatarSize, avatarSize) {}

QSize CharacterGridTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return cellSize_;
}

void CharacterGridTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    const appearance::AppColorScheme& scheme = currentCharacterScheme();
    // The cell holds the tile and the gap to its right and below.
    const QRect tile(option.rect.left(), option.rect.top(), option.rect.width() - CharacterGridList::kSpacing,
                     option.rect.height() - CharacterGridList::kSpacing);
    // The +1 undoes the rounding of QRect::center(). In a tile from 0 to 99 with an avatar of 64,
    // 49 + 1 - 32 = 18 leaves 18 pixels on both sides.
    const QRectF square(tile.center().x() + 1 - avatarSize_ / 2.0, tile.top(), avatarSize_, avatarSize_);
    const QImage picture = index.data(CharacterProfileListModel::AvatarPictureRole).value<QImage>();
    painter->save();
    paintCharacterAvatar(*painter, square, model_.profileAt(index.row()), picture,
                         avatarSize_ * kCharacterAvatarRadiusShare, scheme, option.font);
    if (const QVariant badge = index.data(CharacterProfileListModel::BadgeRole); badge.isValid()) {
        const int overhang = characterAvatarBadgeOverhang();
        paintCharacterAvatarBadge(*painter, square.topRight() + QPointF(overhang, -overhang) / 2, badge.toString(),
                                  scheme, option.font);
    }
    const QRect name(tile.left(), tile.top() + avatarSize_ + kGridNameGap, tile.width(),
                     option.fontMetrics.height());
    const QStaticText& line = nameLine(model_.profileAt(index.row()).name, name.width(), option);
    painter->setFont(option.font);
    painter->setPen((option.state & QStyle::State_HasFocus) ? scheme.primary : scheme.onSurface);
    painter->drawStaticText(QPointF(name.left() + (name.width() - line.size().width()) / 2, name.top()), line);
    painter->restore();
}

// Keeps elided, laid-out names so that repainting doesn't measure text again. Entries are found by
// name, so characters with equal names share one, and a different width replaces it. The cache
// owns the entries: use the returned reference before the next call, which may drop it.
const QStaticText& CharacterGridTileDelegate::nameLine(const QString& name, int width,
                                                       const QStyleOptionViewItem& option) const {
    // Both the elision and the prepared layout depend on the font, so a new font makes every entry
    // useless.
    if (option.font != namesFont_) {
        names_.clear();
        namesFont_ = option.font;
    }
    if (NameLine* held = names_.object(name); held != nullptr && held->width == width) return held->text;
    auto* line = new NameLine{width, QStaticText(option.fontMetrics.elidedText(name, Qt::ElideRight, width))};
    // Plain text keeps a name such as <b>Li</b> as typed; the default format would detect it as
    // rich text.
    line->text.setTextFormat(Qt::PlainText);
    line->text.prepare(QTransform(), option.font);
    names_.insert(name, line);
    return line->text;
}

CharacterGridList::CharacterGridList(std::vector<story::StoryCharacterProfile> profiles, int avatarSize,
                                     ProfileAction onTap, QWidget* parent)
    : QListView(parent), avatarSize_(std::max(1, avatarSize)), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("character-grid-list"));
    model_ = new CharacterProfileListModel(this);
    model_->setProfiles(std::move(profiles));
    model_->setPictureSide(static_cast<int>(std::ceil(avatarSize_ * devicePixelRatioF())));
    delegate_ = new CharacterGridTileDelegate(*model_, avatarSize_, this);
    setModel(model_);
    setItemDelegate(delegate_);
    setViewMode(QListView::IconMode);
    // Icon mode lets items be dragged about unless movement is set to Static.
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setWrapping(true);
    setSpacing(0);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // mousePressEvent uses longPress_ unchecked, so a timer must be in place before the first
    // press.
    setLongPressTimers(QtRestartableTimerFactory::instance());
    fitGrid();
}

CharacterGridList::~CharacterGridList() = default;

// A press that was cancelled has no row, and the callback does nothing. The flag is set only when
// a menu really opened; after a null result the release still counts as a tap.
void CharacterGridList::setLongPressTimers(RestartableTimerFactory& timers) {
    longPress_ = timers.create(this, [this] {
        if (!pressedRow_) return;
        menuShownForPress_ = openTileMenu(*pressedRow_) != nullptr;
    });
}

const std::vector<story::StoryCharacterProfile>& CharacterGridList::profiles() const { return model_->profiles(); }

// Adding one gap to the width lets each column count as a tile plus a gap, so three tiles with two
// gaps between them give exactly 3. Rounding to the nearest count lets cells come out a little
// narrower or wider than kTileWidth.
int CharacterGridList::columnsForWidth(int width) {
    const int columns =
        static_cast<int>(std::lround(double(width + kSpacing) / double(kTileWidth + kSpacing)));
    return std::clamp(columns, kMinColumns, kMaxColumns);
}

int CharacterGridList::heightForWidth(int width) const {
    const int count = model_->rowCount();
    // With no rows the formula below would give a negative height, minus one gap.
    if (count == 0) return 0;
    const int columns = columnsForWidth(width);
    // Rounds up: 7 profiles in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = (count + columns - 1) / columns;
    return rows * tileHeight() + (rows - 1) * kSpacing;
}

QSize CharacterGridList::sizeHint() const {
    // Asks for at most 4 columns: 7 profiles still get the width of 4 and wrap to a second row.
    const int columns = std::clamp(model_->rowCount(), kMinColumns, 4);
    const int width = columns * kTileWidth + (columns - 1) * kSpacing;
    return {width, heightForWidth(width)};
}

QSize CharacterGridList::minimumSizeHint() const {
    const int width = kMinColumns * kTileWidth + kSpacing;
    return {width, heightForWidth(width)};
}

void CharacterGridList::resizeEvent(QResizeEvent* event) {
    // Runs before the base class so that its layout already uses the new cell size.
    fitGrid();
    QListView::resizeEvent(event);
}

void CharacterGridList::fitGrid() {
    const int columns = columnCount();
    // Each cell carries one gap; the view is one gap wider than its width so
    // the last column's gap falls outside.
    const int cellWidth = std::max(1, (width() + kSpacing) / columns);
    // Grid and delegate need the same size: the grid places the cells, while the size hint shapes
    // the item rectangle from which paint and tileRect subtract the gap.
    const QSize cell(cellWidth, tileHeight() + kSpacing);
    delegate_->setCellSize(cell);
    setGridSize(cell);
    // One pixel more: the list view wraps a row that would fill its width exactly.
    setViewportMargins(0, 0, -kSpacing - 1, -kSpacing);
}

QRect CharacterGridList::tileRect(int row) const {
    const QRect cell = visualRect(model_->index(row));
    return {cell.left(), cell.top(), cell.width() - kSpacing, cell.height() - kSpacing};
}

QMenu* CharacterGridList::openTileMenu(int row) {
    if (row < 0 || row >= model_->rowCount()) return nullptr;
    return actions_.popupMenu(this, QStringLiteral("character-grid-tile-menu"), model_->profileAt(row),
                              viewport()->mapToGlobal(tileRect(row).bottomLeft()));
}

void CharacterGridList::tap(int row) {
    if (onTap_ && row >= 0 && row < model_->rowCount()) onTap_(model_->profileAt(row));
}

void CharacterGridList::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Any new press first drops the old one, so a right click during a held left press also keeps
    // the timer from opening a menu for it.
    pressedRow_.reset();
    menuShownForPress_ = false;
    if (event->button() == Qt::LeftButton && index.isValid()) {
        pressedRow_ = index.row();
        pressedAt_ = event->position().toPoint();
        longPress_->start(std::chrono::milliseconds(kLongPressMs));
    }
    QListView::mousePressEvent(event);
}

void CharacterGridList::mouseMoveEvent(QMouseEvent* event) {
    // Past the drag distance the press is given up for good, even if the pointer returns. With a
    // distance of 10, a move of 6 across and 5 down adds up to 11 and cancels.
    if (pressedRow_ && (event->position().toPoint() - pressedAt_).manhattanLength() >
                           QApplication::startDragDistance()) {
        longPress_->stop();
        pressedRow_.reset();
    }
    QListView::mouseMoveEvent(event);
}

void CharacterGridList::mouseReleaseEvent(QMouseEvent* event) {
    // The timer stops first so it can't open a menu after the release. The row is copied and
    // cleared before the base class runs, and the tap comes last because onTap_ may do anything.
    longPress_->stop();
    const std::optional<int> pressed = pressedRow_;
    pressedRow_.reset();
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !pressed || menuShownForPress_) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index.row() == *pressed) tap(*pressed);
}

void CharacterGridList::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    if (current.isValid() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                              event->key() == Qt::Key_Space)) {
        tap(current.row());
        return;
    }
    if (current.isValid() && event->key() == Qt::Key_Menu) {
        openTileMenu(current.row());
        return;
    }
    QListView::keyPressEvent(event);
}

void CharacterGridList::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid()) openTileMenu(index.row());
    // Accepted even between tiles, so the request doesn't travel on to the parent widget.
    event->accept();
}

void CharacterGridList::wheelEvent(QWheelEvent* event) {
    // The page around the grid scrolls.
    event->ignore();
}

}  // namespace quillory::story_bible

#include "moc_character_grid_list.cpp"
