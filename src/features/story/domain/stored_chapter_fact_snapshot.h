#pragma once
// A chapter fact snapshot read straight from the text of a card's signals:
// no JSON value is made of it, nor of the other signals beside it.
//
//     const StoredChapterFactSnapshot stored =
//         readStoredChapterFactSnapshot(QByteArrayView(signalsUtf8), kChapterFactsSignalKey);

#include "features/story/domain/chapter_fact_snapshot.h"

#include "core/json_events.h"

#include <QByteArrayView>

#include <optional>
#include <string_view>

namespace quillory::story {

struct StoredChapterFactSnapshot {
    // False when the text is no JSON object (nor JSON at all).
    bool isObject = false;
    // What ChapterFactSnapshot::fromJson gives of the member's value; nothing
    // without the member. A repeated key counts by its last value.
    std::optional<ChapterFactSnapshot> snapshot;
};

// texts, when given, lends its shared texts across documents: a work's
// cards repeat keys, hashes and signals card after card.
StoredChapterFactSnapshot readStoredChapterFactSnapshot(QByteArrayView document, std::string_view member,
                                                        json::Utf8Origin origin = json::Utf8Origin::outside,
                                                        json::RecentTexts* texts = nullptr);

}  // namespace quillory::story
