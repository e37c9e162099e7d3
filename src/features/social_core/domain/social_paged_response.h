#pragma once
// One page of a list the social service answers:
//
//     SocialPagedResponse<Item> page = parsePaged<Item>(answer, &Item::fromJson, 20);
//
// "items" must be an array (else StateError "Missing paged items: items");
// its elements that are objects become items, others are skipped. "total",
// "page" and "pageSize" are read leniently; a missing total is the array's
// length, skipped elements counted.

#include "features/social_core/domain/social_json_readers.h"
#include "core/app_error.h"
#include "core/json.h"
#include "shared/controls/ledger_paging.h"

#include <QList>

#include <functional>
#include <utility>

namespace quillory::social {

template <class T>
struct SocialPagedResponse {
    QList<T> items;
    qint64 total = 0;
    qint64 page = 1;
    qint64 pageSize = 0;
};

// The "items" array of a paged answer; fails as parsePaged does.
const json::Json& socialPagedItems(const json::Json& answer);

// Whether pages follow this one. A page counts as its whole window, since the reader
// skips elements that are no objects: page × pageSize < total.
template <class T>
bool hasMorePages(const SocialPagedResponse<T>& page) {
    return controls::LedgerPaging::hasMoreAfter(page.page, page.pageSize, page.items.size(), page.total,
                                                controls::LedgerPaging::Reach::wholePage);
}

template <class T, class Reader>
SocialPagedResponse<T> parsePaged(const json::Json& answer, Reader&& readItem, qint64 fallbackPageSize,
                                  qint64 fallbackPage = 1) {
    const json::Json& array = socialPagedItems(answer);
    SocialPagedResponse<T> page;
    page.items.reserve(static_cast<qsizetype>(array.size()));
    for (const json::Json& element : array) {
        if (element.is_object()) page.items.append(std::invoke(readItem, element));
    }
    page.total = socialInt(answer, "total").value_or(static_cast<qint64>(array.size()));
    page.page = socialInt(answer, "page").value_or(fallbackPage);
    page.pageSize = socialInt(answer, "pageSize").value_or(fallbackPageSize);
    return page;
}

}  // namespace quillory::social
