/*
 * Turns the store's works into cards for a shared card list, and turns an action on a tile back
 * into the work the tile stands for. Works and cards are held in two lists with equal positions,
 * so a card handed back by the list is looked up among the cards and its position picks the work.
 * New works come in through setItems, which either adds to the end or rebuilds both lists.
 */
#include "features/online_store/presentation/online_store_work_list.h"

#include "features/online_store/domain/online_store_work_card.h"
#include "shared/cards/shared_work_card_list.h"

#include <QVBoxLayout>

#include <algorithm>

namespace quillory::online_store {

OnlineStoreWorkList::OnlineStoreWorkList(OnlineStoreWorkListInputs inputs, QWidget* parent)
    : QWidget(parent) {
    using Callback = cards::SharedWorkCardListOptions::Callback;
    const auto forward = [this](const OnlineStoreWorkListInputs::Action& action) -> Callback {
        // An absent action becomes an absent callback, not one that does nothing, so the list can
        // see that the screen offers none.
        if (!action) return nullptr;
        return [this, action](const cards::WorkCardData& card) {
            if (const OnlineStoreWorkItem* work = workOf(card)) action(*work);
        };
    };
    cards::SharedWorkCardListOptions options;
    options.mode = cards::WorkCardMode::List;
    options.communityStyle = true;
    options.bordered = false;
    options.emptyText = QString();
    options.imageLoader = inputs.imageLoader;
    options.onTap = forward(inputs.onOpen);
    options.onToggleCollect = forward(inputs.onToggleFavorite);
    options.onToggleFollow = forward(inputs.onToggleAuthorFollow);
    options.onAuthorTap = forward(inputs.onOpenAuthor);
    if (inputs.labelOf) {
        options.trailingTextBuilder = [this, labelOf = inputs.labelOf](const cards::WorkCardData& card)
            -> std::optional<QString> {
            const OnlineStoreWorkItem* work = workOf(card);
            if (work == nullptr) return std::nullopt;
            return labelOf(*work);
        };
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    list_ = new cards::SharedWorkCardList(std::move(options), this);
    list_->setObjectName(QStringLiteral("onlineStoreWorkCards"));
    layout->addWidget(list_);
    // Needs list_ to exist already, since setItems hands the cards on to it.
    setItems(std::move(inputs.items));
}

void OnlineStoreWorkList::setItems(QList<OnlineStoreWorkItem> items) {
    // The screen hands the whole list again after each further page: the
    // listed works in front stay as they are and only the new ones are added.
    if (items.size() >= items_.size() && std::equal(items_.cbegin(), items_.cend(), items.cbegin())) {
        // With 20 works shown and 40 handed in whose first 20 match, the last 20 are added; an
        // identical list changes nothing.
        if (items.size() > items_.size()) appendItems(items.mid(items_.size()));
        return;
    }
    // A shorter list, or one where a listed work has changed, refills both lists together so that
    // their positions stay equal.
    items_ = std::move(items);
    cards_.clear();
    cards_.reserve(items_.size());
    for (const OnlineStoreWorkItem& item : std::as_const(items_)) cards_.append(workCardData(item));
    list_->setItems(cards_);
}

void OnlineStoreWorkList::appendItems(const QList<OnlineStoreWorkItem>& items) {
    items_.append(items);
    for (const OnlineStoreWorkItem& item : items) cards_.append(workCardData(item));
    list_->setItems(cards_);
}

const OnlineStoreWorkItem* OnlineStoreWorkList::workOf(const cards::WorkCardData& card) const {
    // Cards are compared by value, so of two equal cards the first one's work is found. The
    // pointer leads into items_ and holds until that list next changes.
    const qsizetype position = cards_.indexOf(card);
    if (position < 0 || position >= items_.size()) return nullptr;
    return &items_[position];
}

}  // namespace quillory::online_store

#include "moc_online_store_work_list.cpp"
