#pragma once
// The library's covers of store works on painted cards, handed in from
// above: given how a card finds its work, the art that reads and draws the
// work's cover by its store genre and picture.

#include "features/online_store/domain/online_store_work_item.h"
#include "shared/cards/work_card_data.h"

#include <functional>
#include <memory>

namespace quillory::cards {
class WorkCoverArt;
}

namespace quillory::online_store {

using StoreCardWork = std::function<const OnlineStoreWorkItem*(const cards::WorkCardData& card)>;
using StoreWorkCoverArt = std::function<std::shared_ptr<cards::WorkCoverArt>(StoreCardWork workOf)>;

}  // namespace quillory::online_store
