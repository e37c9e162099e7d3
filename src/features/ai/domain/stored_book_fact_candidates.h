#pragma once
// The book fact candidates a rhythm block's payload stores, read straight
// from its text into candidates: nothing else of a payload of megabytes is
// built, and no JSON value is made on the way.
//
//     const std::vector<BookFactCandidate> stored =
//         readStoredBookFactCandidates(QByteArrayView(payloadUtf8), "bookFactCandidates");

#include "features/ai/domain/book_fact_candidate.h"

#include "core/json_events.h"

#include <QByteArrayView>

#include <string_view>
#include <vector>

namespace quillory::ai {

// The valid candidates of the document's top-level array member, in order;
// a repeated member counts by its last value, and a repeated key of a
// candidate or an evidence entry too. Nothing when the text is not a JSON
// object or the member is missing or no array. An element is left out
// unless it is an object with a known "kind" text, a non-empty
// "identityKey" text, a non-blank "canonicalName" text, a non-empty
// "evidence" array of objects each with non-empty "chapterId",
// "sourceHash", "factLocalKey" and "statement" texts (and "entityId" when
// that is text), and an "importanceSignals" array with a non-blank text
// (only those are kept, sorted and distinct). Texts are kept as stored,
// untrimmed. Never throws.
// texts, when given, lends its shared texts across payloads.
std::vector<BookFactCandidate> readStoredBookFactCandidates(QByteArrayView document, std::string_view member,
                                                            json::Utf8Origin origin = json::Utf8Origin::outside,
                                                            json::RecentTexts* texts = nullptr);

}  // namespace quillory::ai
