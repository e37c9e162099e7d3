/*
 * Lays alliance records out in one of three ways by pairing a row model with a delegate that suits
 * the mode. Records go from setItems into the model, and the view and the empty text then trade
 * places. A press comes back from the view as a row and an area name, and reaches onTap when the
 * name is the row's key. In swiper mode page_ holds the position, and showPage turns it into a
 * grid shifted to the left. Wheel turns get there through an event filter, keyboard focus through
 * rowFocused.
 */
#include "shared/cards/shared_alliance_card_list.h"

#include "shared/cards/alliance_card_grid_delegate.h"
#include "shared/cards/alliance_card_list_model.h"
#include "shared/cards/alliance_card_tile_delegate.h"
#include "shared/cards/alliance_cover_pictures.h"
#include "shared/cards/card_list_empty_text.h"
#include "shared/controls/hit_area_list_view.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quillory::cards {

namespace {

// A swiper page is this share of the list's width, its tile a gap narrower.
constexpr double kSwiperPageShare = 0.84;
constexpr int kSwiperGap = 12;
constexpr AllianceCardTileLook kListTile{.coverHeight = 128, .height = 160, .bottomInset = 10};
constexpr AllianceCardTileLook kSwiperPage{
    .coverHeight = 138, .height = 180, .bottomInset = 6, .countsWithUnits = false, .chevron = false, .gap = 0};

// List and swiper share the tile delegate and differ just in the look. The look is copied from its
// constant, so that the tappable flag can follow whether the caller gave an onTap.
controls::HitAreaDelegate* delegateOf(const SharedAllianceCardListOptions& options, AllianceCoverPictures* covers) {
    const bool tappable = static_cast<bool>(options.onTap);
    if (options.mode == AllianceCardMode::Grid) {
        return new AllianceCardGridDelegate(covers, options.languageCode, tappable);
    }
    AllianceCardTileLook look = options.mode == AllianceCardMode::Swiper ? kSwiperPage : kListTile;
    look.tappable = tappable;
    return new AllianceCardTileDelegate(look, covers, options.languageCode);
}

}  // namespace

// Members initialise in the order the class declares them, so options_ must stay first: the ones
// after it read options_, as the parameter has been moved from. For the same reason model_ and
// covers_ come before view_.
SharedAllianceCardList::SharedAllianceCardList(SharedAllianceCardListOptions options, QWidget* parent)
    : QWidget(parent),
      options_(std::move(options)),
      model_(new AllianceCardListModel(this)),
      covers_(new AllianceCoverPictures({options_.imageLoader, options_.assets}, this)),
      view_(new controls::HitAreaListView(model_, delegateOf(options_, covers_), this)),
      empty_(cardListEmptyText(options_.emptyText, this)) {
    view_->setObjectName(QStringLiteral("allianceCardView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(empty_);
    if (options_.mode == AllianceCardMode::Swiper) {
        view_->setUniformItemSizes(true);
        view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view_->setFixedHeight(kSwiperPage.height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Sets the first grid while the model is still empty; showPage copes with zero rows.
        showPage(0);
        // Tab onto a card on another page turns to it.
        connect(view_, &controls::HitAreaListView::rowFocused, this, &SharedAllianceCardList::showPage);
        // Wheel events arrive at the viewport, not at this widget, so the filter has to sit there
        // to see them before the view scrolls.
        view_->viewport()->installEventFilter(this);
    } else if (options_.mode == AllianceCardMode::Grid) {
        view_->setGrid(&AllianceCardGridDelegate::gridAt);
        view_->fitRows(0);
    } else {
        view_->setUniformItemSizes(true);
        view_->fitRows(kListTile.gap);
    }
    layout->addWidget(view_);
    // There are no records yet; setItems shows the view once some arrive.
    view_->hide();
    connect(view_, &controls::HitAreaListView::areaPressed, this, &SharedAllianceCardList::press);
    // A card has no long-press action: a held press is a tap.
    connect(view_, &controls::HitAreaListView::areaHeld, this, &SharedAllianceCardList::press);
    connect(covers_, &AllianceCoverPictures::pictureSettled, model_, &AllianceCardListModel::academiesChanged);
}

void SharedAllianceCardList::setItems(QList<AllianceCardData> items) {
    items_ = std::move(items);
    // The model takes the records first, because the page check at the end reads its row count.
    model_->setAcademies(items_);
    empty_->setVisible(items_.isEmpty());
    view_->setVisible(!items_.isEmpty());
    // A shorter list may end before the page shown.
    if (options_.mode == AllianceCardMode::Swiper && page_ >= model_->rowCount()) showPage(model_->rowCount() - 1);
}

void SharedAllianceCardList::showPage(int page) {
    // With 3 rows page 5 becomes 2. With none the upper bound would be -1, below the lower one,
    // which std::clamp does not allow; the inner max makes it 0.
    page_ = std::clamp(page, 0, std::max(0, model_->rowCount() - 1));
    // The pages side by side, the first at the left edge, the shown one there.
    view_->setGrid([this](int width) {
        // At width 400 a page spans 336 and its tile 324. Page 1 then has its left at -336, which
        // puts the second tile at the view's edge and leaves 64 for the start of the third. page_
        // and the row count are read when the view calls this, not when it is set.
        const double pageWidth = width * kSwiperPageShare;
        return controls::HitAreaGrid{.columns = std::max(1, model_->rowCount()),
                                     .left = -page_ * pageWidth,
                                     .cellWidth = pageWidth - kSwiperGap,
                                     .cellHeight = double(kSwiperPage.height),
                                     .columnGap = double(kSwiperGap)};
    });
}

bool SharedAllianceCardList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::Wheel) return turn(static_cast<QWheelEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

bool SharedAllianceCardList::turn(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    // The larger axis decides, the vertical one on a tie: (-120, 30) gives -120 and so the next
    // page. The size of the turn does not matter, one event moves one page.
    const int by = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    if (by == 0) return false;
    showPage(page_ + (by < 0 ? 1 : -1));
    // Accepted at the first and last page too, where showPage's clamp leaves the page as it was.
    event->accept();
    return true;
}

void SharedAllianceCardList::press(int row, const QString& area) {
    if (row < 0 || row >= model_->rowCount() || !options_.onTap) return;
    // A copy: the callback may hand the list new records.
    const AllianceCardRow card = model_->row(row);
    // Just the area that carries the card's own key counts as a tap on the card.
    if (area == card.key) options_.onTap(card.data);
}

}  // namespace quillory::cards

#include "moc_shared_alliance_card_list.cpp"
