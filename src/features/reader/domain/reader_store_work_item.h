#pragma once
// A store book as the store's favourite and follow calls take it, and the
// book again with the state such a call answered.

#include "features/online_store/domain/online_store_work_item.h"
#include "features/reader/domain/reader_book.h"

#include <optional>

namespace quillory::reader {

// None when the book's store item id or author id is blank.
std::optional<online_store::OnlineStoreWorkItem> readerStoreWorkItem(const ReaderBookSnapshot& book);

// The book with the item's favourite count, favourite and follow flags; all else unchanged.
ReaderBookSnapshot readerBookWithStoreState(const ReaderBookSnapshot& book,
                                            const online_store::OnlineStoreWorkItem& item);

}  // namespace quillory::reader
