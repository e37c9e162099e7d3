// A social service reply: the body decoded by its Content-Type (the first
// byte chooses one), then read as a paged list and as the actor context.

#include "fuzz_promise.h"

#include "core/app_error.h"
#include "features/community/domain/community_list_item.h"
#include "features/social_core/data/social_reply_decoding.h"
#include "features/social_core/domain/actor_context.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/social_core/domain/social_paged_response.h"

#include <array>

using namespace quillory;

namespace {

// The first byte modulo 7 is an index into this list: 9 picks entry 2, the UTF-16LE one.
// Reordering or resizing it changes which type a kept corpus input is decoded with.
const std::array<QByteArray, 7> kContentTypes = {
    QByteArray("application/json"),
    QByteArray("application/json; charset=utf-8"),
    QByteArray("application/json; charset=UTF-16LE"),
    QByteArray("text/html; charset=iso-8859-1"),
    QByteArray("application/json; charset=gbk"),
    QByteArray("text/plain; charset=no-such-charset"),
    QByteArray(),
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Split input = fuzz::splitMode(data, size);
    const QByteArray& contentType = kContentTypes[input.mode % kContentTypes.size()];
    json::Json answer;
    try {
        // SocialFormatError is the one refusal accepted here; another exception escapes and fails
        // the run.
        answer = social::decodeSocialBody(input.rest.toByteArray(), contentType);
    } catch (const social::SocialFormatError&) {
        return 0;
    }
    fuzz::require(answer.is_object(), "a decoded reply is an object");
    // Stands outside a try block on purpose of the check: whatever object was decoded, reading it
    // as the context must not throw. The result itself is not used.
    social::ActorContext::fromAnswer(answer);
    try {
        const social::SocialPagedResponse<community::CommunityListItem> page =
            social::parsePaged<community::CommunityListItem>(answer, &community::CommunityListItem::fromJson, 20);
        // A bound rather than an equality, so a page with fewer items than its array passes. It is
        // reached once parsePaged has accepted the array.
        fuzz::require(page.items.size() <= qsizetype(social::socialPagedItems(answer).size()),
                      "a page holds at most its array's elements");
    } catch (const StateError&) {
        // No "items" array: the page's own refusal.
    }
    return 0;
}
