/*
 * Checks and hands out the item array by reference into answer, which must therefore outlive its
 * use.
 */
#include "features/social_core/domain/social_paged_response.h"

namespace quillory::social {

const json::Json& socialPagedItems(const json::Json& answer) {
    const json::Json* items = socialMember(answer, "items");
    if (items == nullptr || !items->is_array()) {
        throw StateError(QStringLiteral("Missing paged items: items"));
    }
    return *items;
}

}  // namespace quillory::social
