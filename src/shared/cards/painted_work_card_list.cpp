/*
 * Shows work cards as one view over a row model and turns what happens in it into the options'
 * callbacks. Records come in through setItems, which turns each into a row with a key, texts and
 * buttons, reusing earlier rows where it can, and hands the rows to the model. The key ties the
 * parts together: the model matches rows by it, and the hit areas compared in press and hold are
 * named after it. Carousel mode uses the same view with a one-row grid that is shifted sideways by
 * whole pages.
 */
#include "shared/cards/painted_work_card_list.h"

#include "shared/cards/work_card_grid_delegate.h"
#include "shared/cards/work_card_list_model.h"
#include "shared/cards/work_card_tile_delegate.h"
#include "shared/cards/work_cover_pictures.h"
#include "shared/controls/hit_area_list_view.h"
#include "core/text.h"

#include <QHash>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace quillory::cards {

namespace {

bool isGrid(const SharedWorkCardListOptions& options) { return options.mode == WorkCardMode::Grid; }
// The carousel pages its list tiles, always in the community look: its
// pages are as tall as that look's tiles.
bool isSwiper(const SharedWorkCardListOptions& options) { return options.mode == WorkCardMode::Swiper; }

// A carousel page's height, and the inset of its tile from the page's sides.
constexpr int kSwiperPageHeight = 146;
constexpr int kSwiperInset = 4;

// The caller's key wins; without one, the mode's prefix goes before the record's id, so id "42" in
// a grid gives "shared-work-grid-42". Two records in a list must not get the same key, as rows are
// matched and presses resolved by it.
QString keyOf(const SharedWorkCardListOptions& options, const WorkCardData& data) {
    if (options.keyBuilder) {
        if (auto key = options.keyBuilder(data)) return *key;
    }
    return (isGrid(options) ? QStringLiteral("shared-work-grid-") : QStringLiteral("shared-work-list-")) + data.id;
}

// A missing builder and a builder that gives nothing both end as an empty string, so callers need
// not tell them apart.
QString builtText(const SharedWorkCardListOptions::TextBuilder& builder, const WorkCardData& data) {
    return builder ? builder(data).value_or(QString()) : QString();
}

// The carousel forces the community look and the border whatever the options say. The favourite
// and follow buttons need both that look and their callback. A long-press action alone already
// makes a card tappable.
WorkCardTileLook lookOf(const SharedWorkCardListOptions& options) {
    const bool community = options.communityStyle || isSwiper(options);
    return {.communityStyle = community,
            .bordered = options.bordered || isSwiper(options),
            .tappable = static_cast<bool>(options.onTap) || static_cast<bool>(options.onLongPress),
            .authorTappable = static_cast<bool>(options.onAuthorTap),
            .collectButton = community && static_cast<bool>(options.onToggleCollect),
            .followButton = community && static_cast<bool>(options.onToggleFollow)};
}

// The meta line is switched on by its builder being set, not by the text it gives for a single
// card.
WorkCardGridLook gridLookOf(const SharedWorkCardListOptions& options) {
    return {.communityStyle = options.communityStyle,
            .caption = options.caption,
            .gridColumns = options.gridColumns,
            .tappable = static_cast<bool>(options.onTap) || static_cast<bool>(options.onLongPress),
            .authorTappable = static_cast<bool>(options.onAuthorTap),
            .metaLine = static_cast<bool>(options.metaTextBuilder)};
}

controls::HitAreaListView* viewOf(const SharedWorkCardListOptions& options, WorkCardListModel* model,
                                  WorkCoverPictures* covers, QWidget* parent) {
    if (isGrid(options)) {
        auto* delegate = new WorkCardGridDelegate(gridLookOf(options), covers);
        auto* view = new controls::HitAreaListView(model, delegate, parent);
        // The lambda keeps the bare delegate pointer, so the delegate must live as long as the
        // view may ask for its grid.
        view->setGrid([delegate](int width) { return delegate->gridAt(width); });
        view->fitRows(0);
        return view;
    }
    auto* delegate = new WorkCardTileDelegate(lookOf(options), covers);
    const bool uniform = delegate->uniformHeight();
    auto* view = new controls::HitAreaListView(model, delegate, parent);
    view->setUniformItemSizes(uniform);
    if (isSwiper(options)) {
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        view->fitRows(WorkCardTileDelegate::kGap);
    }
    return view;
}

}  // namespace

// Members are initialised in the order the class declares them: the view is built from the model
// and the cover pictures, so it has to stay declared after both. The options are held by reference
// and their callbacks are looked up at each press, while the looks are worked out once, here.
PaintedWorkCardList::PaintedWorkCardList(const SharedWorkCardListOptions& options, QWidget* parent)
    : QWidget(parent),
      options_(options),
      model_(new WorkCardListModel(this)),
      covers_(new WorkCoverPictures(options.imageLoader,
                                    isGrid(options) ? WorkCoverBoxes::AnySize : WorkCoverBoxes::ListTiles,
                                    options.coverArt, this)),
      view_(viewOf(options, model_, covers_, this)) {
    view_->setObjectName(QStringLiteral("workCardView"));
    if (isSwiper(options)) {
        setObjectName(QStringLiteral("shared-work-swiper"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(kSwiperPageHeight);
        // The model is still empty here; showPage settles on page 0 and gives the view its
        // one-column grid.
        showPage(0);
        // Tab onto a card on another page turns to it.
        connect(view_, &controls::HitAreaListView::rowFocused, this, &PaintedWorkCardList::showPage);
    } else {
        // Like the widget cards, the list may be given more height than its
        // cards take; they stay at its top.
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_);
        layout->addStretch(1);
    }
    connect(view_, &controls::HitAreaListView::areaPressed, this, &PaintedWorkCardList::press);
    connect(view_, &controls::HitAreaListView::areaHeld, this, &PaintedWorkCardList::hold);
    // When a picture settles, the ids of the works it concerns go to the model, so the list itself
    // keeps no record of which row waits for which cover.
    connect(covers_, &WorkCoverPictures::pictureSettled, model_,
            [this](const QString&, const QSet<QString>& workIds) { model_->worksChanged(workIds); });
}

// Each record is tried against the row at the same position, then against the earlier row with its
// key, and only then are its builders run. With one record put before 100 unchanged ones, the
// position test fails throughout, but the key finds all 100 rows again.
void PaintedWorkCardList::setItems(const QList<WorkCardData>& items) {
    // This refers to the model's own list, so it may be read only until setRows below; the rows
    // reused are copied out of it.
    const QList<WorkCardRow>& previous = model_->rows();
    QHash<QString, qsizetype> previousAt;
    QList<WorkCardRow> rows;
    rows.reserve(items.size());
    for (qsizetype at = 0; at < items.size(); ++at) {
        // A record unchanged keeps what its builders gave: the revision
        // changes whenever what they read does.
        const WorkCardData& data = items[at];
        if (at < previous.size() && previous[at].data == data) {
            rows.append(previous[at]);
            continue;
        }
        QString key = keyOf(options_, data);
        // The index is built on the first record that its position does not settle, so handing
        // over an unchanged list never pays for it.
        if (previousAt.isEmpty()) {
            previousAt.reserve(previous.size());
            for (qsizetype shown = 0; shown < previous.size(); ++shown) previousAt.insert(previous[shown].key, shown);
        }
        if (const auto found = previousAt.constFind(key); found != previousAt.cend() && previous[*found].data == data) {
            rows.append(previous[*found]);
            continue;
        }
        QString trailing = text::trimmed(builtText(options_.trailingTextBuilder, data));
        QStringList tags = options_.tagsBuilder ? options_.tagsBuilder(data) : QStringList();
        const SharedWorkCardListOptions::ButtonsBuilder& buttonsOf =
            isGrid(options_) ? options_.cornerButtonsBuilder : options_.buttonsBuilder;
        QList<WorkCardButton> buttons = buttonsOf ? buttonsOf(data) : QList<WorkCardButton>();
        rows.append({data, std::move(key), std::move(trailing), builtText(options_.subtitleBuilder, data),
                     builtText(options_.metaTextBuilder, data), std::move(tags), std::move(buttons),
                     isGrid(options_) ? text::trimmed(builtText(options_.badgeBuilder, data)) : QString()});
    }
    model_->setRows(std::move(rows));
    // A shorter list may end before the page shown.
    if (isSwiper(options_) && page_ >= model_->rowCount()) showPage(model_->rowCount() - 1);
}

void PaintedWorkCardList::showPage(int page) {
    // The inner max keeps the upper bound at 0 for an empty model, since clamp needs its bounds in
    // order.
    page_ = std::clamp(page, 0, std::max(0, model_->rowCount() - 1));
    // The pages side by side, each as wide as the view, the shown one in it.
    view_->setGrid([this](int width) {
        // At a width of 400 with page 2 shown, left is -796, a cell is 392 wide and the gap 8. One
        // step is then 400, the view's width, and the third tile starts at 4. The row count is
        // read on each call, so added records widen the grid by themselves.
        return controls::HitAreaGrid{.columns = std::max(1, model_->rowCount()),
                                     .left = double(kSwiperInset - page_ * width),
                                     .cellWidth = double(width - 2 * kSwiperInset),
                                     .cellHeight = double(kSwiperPageHeight + WorkCardTileDelegate::kGap),
                                     .columnGap = double(2 * kSwiperInset)};
    });
}

// The carousel has no layout, so its view gets its geometry only here.
void PaintedWorkCardList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The tile's gap below the page stays outside it.
    if (isSwiper(options_)) view_->setGeometry(0, 0, width(), kSwiperPageHeight + WorkCardTileDelegate::kGap);
}

void PaintedWorkCardList::wheelEvent(QWheelEvent* event) {
    // A sideways turn, or Shift with the wheel, pages the carousel; a plain
    // vertical turn is the enclosing page's, so the page scrolls past it.
    const QPoint delta = event->angleDelta();
    const bool shifted = event->modifiers().testFlag(Qt::ShiftModifier);
    // The larger axis decides, and a tie counts as vertical: (-30, 10) turns by -30, (0, -120)
    // turns only with Shift held.
    const int turn = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : (shifted ? delta.y() : 0);
    if (!isSwiper(options_) || turn == 0) {
        event->ignore();
        return;
    }
    // A negative turn goes forward. One event moves one page however large its delta, and at
    // either end showPage holds the page while the event is still accepted.
    showPage(page_ + (turn < 0 ? 1 : -1));
    event->accept();
}

// The area's name is compared whole with the card's key, alone or with a suffix, and after that
// with the names of the card's own buttons.
void PaintedWorkCardList::press(int row, const QString& area) {
    if (row < 0 || row >= model_->rowCount()) return;
    // A copy: the callback may hand the list new records.
    const WorkCardRow card = model_->row(row);
    const SharedWorkCardListOptions::Callback* callback = nullptr;
    if (area == card.key) {
        callback = &options_.onTap;
    } else if (area == card.key + work_card_area::kAuthor) {
        callback = &options_.onAuthorTap;
    } else if (area == card.key + work_card_area::kCollect) {
        callback = &options_.onToggleCollect;
    } else if (area == card.key + work_card_area::kFollow) {
        callback = &options_.onToggleFollow;
    }
    // A pointer to an empty callback means a known area without an action: the press ends here and
    // is not looked up among the buttons.
    if (callback != nullptr) {
        if (*callback) (*callback)(card.data);
        return;
    }
    for (const WorkCardButton& button : card.buttons) {
        if (area != work_card_area::button(card.key, button.name)) continue;
        const QRect place = view_->areaRect(area);
        // bottomLeft is still inside the rectangle, so one more pixel gives the first row below
        // the button: top 10 and height 20 give 29, then 30. The callback gets this point in
        // screen coordinates.
        const QPoint below = view_->viewport()->mapToGlobal(place.bottomLeft() + QPoint(0, 1));
        if (options_.onButton) options_.onButton(card.data, button.name, below);
        return;
    }
}

// Only the card itself answers a held press; holding the author or a button does nothing here. The
// row is copied for the same reason as in press.
void PaintedWorkCardList::hold(int row, const QString& area) {
    if (row < 0 || row >= model_->rowCount()) return;
    const WorkCardRow card = model_->row(row);
    if (area != card.key) return;
    // A card without a long-press action takes a held press as a tap.
    const SharedWorkCardListOptions::Callback& callback = options_.onLongPress ? options_.onLongPress : options_.onTap;
    if (callback) callback(card.data);
}

}  // namespace quillory::cards

#include "moc_painted_work_card_list.cpp"
