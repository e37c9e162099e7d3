#pragma once
// A work of the online store as the shared work cards show it.

#include "shared/cards/work_card_data.h"

namespace quillory::online_store {

struct OnlineStoreWorkItem;

// The card's id is the store's id when the item has one.
cards::WorkCardData workCardData(const OnlineStoreWorkItem& item);

}  // namespace quillory::online_store
