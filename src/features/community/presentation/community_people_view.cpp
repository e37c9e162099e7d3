/*
 * Draws the people as cards or rows, finds which card or button a point or a name means, and hands
 * the chosen person to one of two callbacks. One geometry function serves both the painting and
 * the hit tests, so a button is clickable where it is drawn. The view owns the shared state
 * (layout, viewer id, academy label) and its delegate reads it through a pointer on each paint.
 * After the layout flag changes, applyLayout() has to run, because it refits the cells that the
 * delegate paints into. Mouse clicks and accessible presses end in the same two callbacks.
 */
#include "features/community/presentation/community_people_view.h"

#include "core/text.h"
#include "features/community/application/community_list_models.h"
#include "features/community/presentation/community_people_page.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

namespace quillory::community {
namespace {

// Neither prefix begins the other, so find() can tell a card's name from a button's by its start
// and take the rest as the user id.
const QString kPeopleCardKey = QStringLiteral("community-people-card-");
const QString kPeopleButtonKey = QStringLiteral("community-people-button-");

constexpr int kPeopleColumns = 3;

// Rectangles of one entry, in the same coordinates as the cell they are computed from.
struct PeopleParts {
    QRectF card;
    QRectF avatar;
    QRectF name;
    QRectF label;
    QRectF counts;
    QRectF button;
};

// Paint and partsRect() both call this, so a moved part moves its click area too. Grid example: a
// 300 by 214 cell at the origin gives a card from (6, 6) to (294, 208), an avatar from y 20 to 88,
// a name at 96, a label at 117, counts at 136 and a button from 166 to 196. A lower cell height
// would push the button up into the counts.
PeopleParts peopleParts(const QRect& cell, bool grid) {
    PeopleParts parts;
    if (grid) {
        parts.card = QRectF(cell).adjusted(6, 6, -6, -6);
        parts.avatar = QRectF(parts.card.center().x() - 34, parts.card.top() + 14, 68, 68);
        parts.name = QRectF(parts.card.left() + 10, parts.avatar.bottom() + 8, parts.card.width() - 20, 20);
        parts.label = parts.name.translated(0, 21);
        parts.counts = parts.label.translated(0, 19);
        parts.button = QRectF(parts.card.center().x() - 42, parts.card.bottom() - 42, 84, 30);
        return parts;
    }
    parts.card = QRectF(cell);
    parts.avatar = QRectF(cell.left() + 16, cell.center().y() - 22, 44, 44);
    // QRect::right() is left + width - 1, so a row 400 wide at x 0 has its button start at 399 -
    // 16 - 84 = 299.
    parts.button = QRectF(cell.right() - 16 - 84, cell.center().y() - 15, 84, 30);
    const double left = parts.avatar.right() + 12;
    // Text takes what is left between avatar and button: 299 - 12 - 72 = 215 in that 400 wide row.
    // The floor of 0 keeps the width from going negative in a very narrow view.
    const double width = std::max(0.0, parts.button.left() - 12 - left);
    parts.name = QRectF(left, cell.top() + 10, width, 20);
    parts.label = parts.name.translated(0, 20);
    parts.counts = parts.label.translated(0, 18);
    return parts;
}

QString peopleCounts(const CommunityMemberItem& person) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    return texts.communityPeopleWorkCount(static_cast<int>(person.workCount)) + QStringLiteral(" \u00B7 ") +
           texts.communityPeopleFollowerCount(static_cast<int>(person.followerCount));
}

// Both the painted text and the accessible label come from here, so they agree. The viewer's own
// entry has no button, and callers sort it out beforehand.
QString peopleButtonText(const CommunityMemberItem& person) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    return person.isFollowed ? texts.communityAuthorProfileMessageAction() : texts.communityPeopleFollow();
}

// Paints one entry from the person stored under Qt::UserRole and the view's state. The state is
// borrowed, not copied, so a new viewer id or label shows at the next paint.
class CommunityPeopleDelegate final : public QStyledItemDelegate {
public:
    CommunityPeopleDelegate(const CommunityPeopleViewState* state, QObject* parent)
        : QStyledItemDelegate(parent), state_(state) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const CommunityMemberItem person = index.data(Qt::UserRole).value<CommunityMemberItem>();
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        const PeopleParts parts = peopleParts(option.rect, state_->grid);
        // The same test as isOwn(). If the two differed, an entry marked as the viewer's own could
        // still react as a button. The person's id is trimmed here but the viewer's is not, so the
        // state must hold it already trimmed.
        const bool own = !state_->viewerId.isEmpty() && text::trimmed(person.userId) == state_->viewerId;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (state_->grid) {
            painter->setPen(QPen(appearance::withAlpha(scheme.outlineVariant, 0.6), 1));
            painter->setBrush(scheme.surface);
            painter->drawRoundedRect(parts.card, 16, 16);
        } else {
            painter->setPen(QPen(appearance::withAlpha(scheme.outlineVariant, 0.5), 1));
            // The separator starts under the text, not under the avatar. Half a pixel up from the
            // bottom edge, the 1 px pen covers exactly one pixel row.
            painter->drawLine(QPointF(parts.name.left(), parts.card.bottom() - 0.5),
                              QPointF(parts.card.right() - 16, parts.card.bottom() - 0.5));
        }
        painter->setPen(Qt::NoPen);
        painter->setBrush(scheme.primaryContainer);
        painter->drawEllipse(parts.avatar);
        QFont initial = option.font;
        initial.setBold(true);
        // The letter scales with the circle: 27 px in the 68 px avatar, 17 px in the 44 px one.
        initial.setPixelSize(int(parts.avatar.height() * 0.4));
        painter->setFont(initial);
        painter->setPen(scheme.onPrimaryContainer);
        painter->drawText(parts.avatar, Qt::AlignCenter, communityPeopleInitial(person.nickname));
        const Qt::Alignment align = state_->grid ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
        QFont name = option.font;
        name.setBold(true);
        name.setPixelSize(14);
        painter->setFont(name);
        painter->setPen(scheme.onSurface);
        // Elided with the metrics of the very font that draws it; other metrics would cut the name
        // too early or let it overflow.
        painter->drawText(
            parts.name, align,
            QFontMetrics(name).elidedText(person.nickname, Qt::ElideRight, int(parts.name.width())));
        QFont small = option.font;
        small.setPixelSize(12);
        painter->setFont(small);
        painter->setPen(scheme.onSurfaceVariant);
        const QFontMetrics metrics(small);
        painter->drawText(parts.label, align,
                          metrics.elidedText(state_->academyLabel, Qt::ElideRight, int(parts.label.width())));
        painter->drawText(
            parts.counts, align,
            metrics.elidedText(peopleCounts(person), Qt::ElideRight, int(parts.counts.width())));
        // Only a plain text without an outline, still in the small muted font set above. A click
        // on it counts as a click on the card.
        if (own) {
            painter->drawText(parts.button, Qt::AlignCenter,
                              l10n::AppLocalizations::of().communityPeopleSelf());
        } else {
            const QColor outline =
                person.isFollowed ? appearance::withAlpha(scheme.outline, 0.5) : scheme.primary;
            painter->setPen(QPen(outline, 1));
            painter->setBrush(Qt::NoBrush);
            // The half pixel inset keeps the 1 px outline sharp and inside the button's rectangle;
            // the radius of 15, half its height of 30, rounds the ends fully.
            painter->drawRoundedRect(parts.button.adjusted(0.5, 0.5, -0.5, -0.5), 15, 15);
            painter->setPen(person.isFollowed ? scheme.onSurfaceVariant : scheme.primary);
            painter->drawText(parts.button, Qt::AlignCenter, peopleButtonText(person));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return state_->grid ? option.rect.size()
                            : QSize(option.rect.width(), CommunityPeopleView::kRowHeight);
    }

private:
    const CommunityPeopleViewState* state_;
};

// Qt offers each factory class names of all kinds; a null answer leaves the object to the others.
QAccessibleInterface* peopleViewAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String(CommunityPeopleView::staticMetaObject.className())) return nullptr;
    auto* view = qobject_cast<CommunityPeopleView*>(object);
    return view != nullptr ? controls::paintedButtonsAccessible(view, view->viewport(), view) : nullptr;
}

}  // namespace

CommunityPeopleView::CommunityPeopleView(std::function<void(const CommunityMemberItem&)> onAction,
                                         std::function<void(const CommunityMemberItem&)> onOpen,
                                         QWidget* parent)
    : QListView(parent), onAction_(std::move(onAction)), onOpen_(std::move(onOpen)) {
    // A static initializer, so the factory is installed once however many views are created.
    static const bool accessible = [] {
        QAccessible::installFactory(peopleViewAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("community-people-view"));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(true);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    // setItemDelegate() takes no ownership; the parent deletes the delegate. The pointer to state_
    // stays good because a widget is never copied or moved.
    setItemDelegate(new CommunityPeopleDelegate(&state_, this));
}

void CommunityPeopleView::applyLayout() {
    if (state_.grid) {
        setViewMode(QListView::IconMode);
        setFlow(QListView::LeftToRight);
        setWrapping(true);
    } else {
        setViewMode(QListView::ListMode);
        setFlow(QListView::TopToBottom);
        setWrapping(false);
    }
    setMovement(QListView::Static);
    // Cells are sized after the mode is set, then laid out at once, so the rectangles asked for
    // next already match the new layout.
    fitCells();
    doItemsLayout();
}

void CommunityPeopleView::fitCells() {
    const int width = viewport()->width();
    if (state_.grid) {
        // The view lays out as if its scroll bar were shown, so its room comes off while it is hidden.
        const int reserved = verticalScrollBar()->isVisible()
                                 ? 0
                                 : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        // Example: a 934 px viewport with a hidden 16 px scroll bar gives (934 - 16 - 2) / 3 = 305
        // px per card, and three of them fit. Cells that are too wide would wrap the third card to
        // the next line. The minimum of 1 matters because QListView drops its grid when the size
        // is empty.
        setGridSize(QSize(std::max(1, (width - reserved - 2) / kPeopleColumns), kGridCellHeight));
    } else {
        setGridSize(QSize(std::max(1, width), kRowHeight));
    }
}

CommunityMemberItem CommunityPeopleView::personAt(const QModelIndex& index) const {
    return index.data(Qt::UserRole).value<CommunityMemberItem>();
}

bool CommunityPeopleView::isOwn(const CommunityMemberItem& person) const {
    return !state_.viewerId.isEmpty() && text::trimmed(person.userId) == state_.viewerId;
}

// In viewport coordinates, as visualRect() gives them, so mouse positions compare directly.
QRect CommunityPeopleView::partsRect(const QModelIndex& index, bool button) const {
    const PeopleParts parts = peopleParts(visualRect(index), state_.grid);
    return (button ? parts.button : parts.card).toRect();
}

std::optional<std::pair<int, bool>> CommunityPeopleView::find(const QString& name) const {
    if (model() == nullptr) return std::nullopt;
    const bool button = name.startsWith(kPeopleButtonKey);
    if (!button && !name.startsWith(kPeopleCardKey)) return std::nullopt;
    const QString userId = name.mid(button ? kPeopleButtonKey.size() : kPeopleCardKey.size());
    for (int row = 0; row < model()->rowCount(); ++row) {
        const CommunityMemberItem person = personAt(model()->index(row, 0));
        // Ids are compared exactly, untrimmed, just as buttonNames() wrote them. With duplicate
        // ids the first row wins.
        if (person.userId != userId) continue;
        if (button && isOwn(person)) return std::nullopt;
        return std::pair{row, button};
    }
    return std::nullopt;
}

QStringList CommunityPeopleView::buttonNames() const {
    QStringList names;
    if (model() == nullptr) return names;
    for (int row = 0; row < model()->rowCount(); ++row) {
        const CommunityMemberItem person = personAt(model()->index(row, 0));
        names.append(kPeopleCardKey + person.userId);
        if (!isOwn(person)) names.append(kPeopleButtonKey + person.userId);
    }
    return names;
}

QString CommunityPeopleView::buttonLabel(const QString& name) const {
    const std::optional<std::pair<int, bool>> hit = find(name);
    if (!hit) return {};
    const CommunityMemberItem person = personAt(model()->index(hit->first, 0));
    return hit->second ? peopleButtonText(person) : person.nickname;
}

QRect CommunityPeopleView::buttonRect(const QString& name) const {
    const std::optional<std::pair<int, bool>> hit = find(name);
    return hit ? partsRect(model()->index(hit->first, 0), hit->second) : QRect();
}

bool CommunityPeopleView::pressButton(const QString& name) {
    const std::optional<std::pair<int, bool>> hit = find(name);
    if (!hit) return false;
    // A copy, so the callback may change the model without pulling the person away from under
    // itself.
    const CommunityMemberItem person = personAt(model()->index(hit->first, 0));
    if (hit->second) {
        onAction_(person);
    } else {
        onOpen_(person);
    }
    return true;
}

void CommunityPeopleView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    fitCells();
}

void CommunityPeopleView::mousePressEvent(QMouseEvent* event) {
    // A persistent index follows its row when the model changes before the release, and turns
    // invalid if the row goes. The base handler is not called, so the list starts no selection or
    // drag of its own.
    pressed_ = indexAt(event->position().toPoint());
    event->accept();
}

void CommunityPeopleView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    const bool same = index.isValid() && index == pressed_;
    // Cleared before the callbacks run, so a press counts for one release at most.
    pressed_ = QPersistentModelIndex();
    event->accept();
    if (!same || event->button() != Qt::LeftButton) return;
    const CommunityMemberItem person = personAt(index);
    // The button lies inside the card, so it is tested first. Only the release point decides
    // between them. The 6 px margin around a card belongs to the item but to neither part, so a
    // click there does nothing.
    if (!isOwn(person) && partsRect(index, true).contains(point)) {
        onAction_(person);
    } else if (partsRect(index, false).contains(point)) {
        onOpen_(person);
    }
}

}  // namespace quillory::community

#include "moc_community_people_view.cpp"
