/*
 * Converts reader state to and from JSON and finds a locator's quote again in a changed text.
 * Reading works in two grades: small member readers give none or a fallback for a tolerable value
 * and throw ReaderStateDecodeError for a text member of the wrong type, and the progress and
 * bookmark readers turn that throw into an empty result. Writers nest the same way, from lists
 * through records and anchors down to the locator. The sort functions put lists into newest-first
 * order, and bookmark reading ends with one of them.
 */
#include "features/reader/domain/reader_state_records.h"

#include "core/json.h"
#include "core/text.h"

#include <algorithm>
#include <limits>

namespace quillory::reader {
namespace {

using json::Json;

// The pointer leads into the object itself, so it holds only while that object lives and is not
// changed.
const Json* readerStateMember(const Json& object, std::string_view key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Expects a value already known to be an integer. Unsigned numbers are capped before the cast,
// since one above the signed maximum would otherwise come out negative: 9223372036854775808 reads
// as 9223372036854775807.
qint64 readerStateIntegerOf(const Json& value) {
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get<std::uint64_t>();
        constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<qint64>::max());
        return static_cast<qint64>(std::min(number, kMax));
    }
    return value.get<qint64>();
}

// Only a JSON integer counts: 3.0 is a fraction, not 3.
std::optional<qint64> readerStateInteger(const Json& object, std::string_view key) {
    const Json* value = readerStateMember(object, key);
    if (value == nullptr || !value->is_number_integer()) {
        return std::nullopt;
    }
    return readerStateIntegerOf(*value);
}

// Missing, null and wrongly typed all give none without a throw, so one bad required member costs
// only the element that holds it, unlike readerStateNullableText.
std::optional<QString> readerStateRequiredText(const Json& object, std::string_view key) {
    const Json* value = readerStateMember(object, key);
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    return json::toQString(value->get_ref<const std::string&>());
}

// Text or null; another type makes the value that holds it unreadable.
std::optional<QString> readerStateNullableText(const Json& object, std::string_view key) {
    const Json* value = readerStateMember(object, key);
    if (value == nullptr || value->is_null()) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        // The name is built with an explicit size because a string_view need not end in a null
        // character.
        const QLatin1String name(key.data(), static_cast<qsizetype>(key.size()));
        throw ReaderStateDecodeError(QStringLiteral("\"%1\" is not text").arg(name));
    }
    return json::toQString(value->get_ref<const std::string&>());
}

// Whole numbers count too, so a stored 3 reads as 3.0; text such as "3" gives the fallback.
double readerStateNumberOr(const Json& object, std::string_view key, double fallback) {
    const Json* value = readerStateMember(object, key);
    return value != nullptr && value->is_number() ? value->get<double>() : fallback;
}

// A locator that is missing, null or no object reads as none, but an object with a wrongly typed
// text member throws from fromJson through to the caller.
std::optional<ReaderTextLocator> readerStateLocator(const Json& object) {
    const Json* value = readerStateMember(object, "locator");
    if (value == nullptr || !value->is_object()) {
        return std::nullopt;
    }
    return ReaderTextLocator::fromJson(*value);
}

Json readerStateLocatorJson(const std::optional<ReaderTextLocator>& locator) {
    return locator ? locator->toJson() : Json(nullptr);
}

// None means "skip this element"; a throw from the locator means "the whole list is unreadable".
// The caller relies on that difference.
std::optional<ReaderBookmarkSnapshot> readerStateBookmark(const Json& element, const QString& workId) {
    if (!element.is_object()) {
        return std::nullopt;
    }
    std::optional<QString> id = readerStateRequiredText(element, "id");
    std::optional<QString> chapterId = readerStateRequiredText(element, "chapterId");
    std::optional<QString> chapterTitle = readerStateRequiredText(element, "chapterTitle");
    const std::optional<qint64> createdAt = readerStateInteger(element, "createdAt");
    // Checked before anything is moved out, since the moves below dereference all four optionals.
    if (!id || !chapterId || !chapterTitle || !createdAt) {
        return std::nullopt;
    }
    ReaderBookmarkSnapshot bookmark;
    bookmark.id = std::move(*id);
    bookmark.workId = workId;
    bookmark.chapterId = std::move(*chapterId);
    bookmark.chapterTitle = std::move(*chapterTitle);
    bookmark.scrollOffset = readerStateNumberOr(element, "scrollOffset", 0.0);
    bookmark.createdAt = *createdAt;
    bookmark.locator = readerStateLocator(element);
    return bookmark;
}

}  // namespace

// The JSON type keeps insertion order, so the order of these assignments is the stored member
// order. The same holds for the other writers below.
Json ReaderTextLocator::toJson() const {
    Json object = Json::object();
    object["chapterId"] = json::toUtf8(chapterId);
    object["startOffset"] = startOffset;
    object["endOffset"] = endOffset;
    object["quote"] = json::toUtf8(quote);
    object["prefix"] = json::toUtf8(prefix);
    object["suffix"] = json::toUtf8(suffix);
    object["contentHash"] = json::toUtf8(contentHash);
    object["version"] = version;
    return object;
}

// Missing members take defaults instead of failing. An empty object gives offsets 0 to 0 and an
// empty quote, which resolveRangeIn answers with none.
ReaderTextLocator ReaderTextLocator::fromJson(const Json& json) {
    if (!json.is_object()) {
        throw ReaderStateDecodeError(QStringLiteral("a locator is not an object"));
    }
    ReaderTextLocator locator;
    locator.chapterId = readerStateNullableText(json, "chapterId").value_or(QString());
    locator.startOffset = readerStateInteger(json, "startOffset").value_or(0);
    locator.endOffset = readerStateInteger(json, "endOffset").value_or(0);
    locator.quote = readerStateNullableText(json, "quote").value_or(QString());
    locator.prefix = readerStateNullableText(json, "prefix").value_or(QString());
    locator.suffix = readerStateNullableText(json, "suffix").value_or(QString());
    locator.contentHash = readerStateNullableText(json, "contentHash").value_or(QString());
    locator.version = readerStateInteger(json, "version").value_or(1);
    return locator;
}

std::optional<ReaderTextRange> ReaderTextLocator::resolveRangeIn(const QString& text) const {
    // An empty quote must stop here: it would match everywhere, and the search below, which
    // advances by the quote's length, would never move on.
    if (startOffset >= endOffset || quote.isEmpty() || text.isEmpty()) {
        return std::nullopt;
    }
    const qint64 length = text.size();
    const qint64 start = std::clamp<qint64>(startOffset, 0, length);
    // The bound is the clamped start, so a text that has become shorter gives an empty range at
    // its end, which the next check rejects.
    const qint64 end = std::clamp<qint64>(endOffset, start, length);
    const QStringView view(text);
    // The stored place wins without a look at prefix or suffix, even if another occurrence would
    // fit the context better.
    if (start < end && view.mid(start, end - start) == quote) {
        return ReaderTextRange{start, end};
    }

    std::optional<ReaderTextRange> best;
    int bestScore = -1;
    qint64 bestDistance = 0;
    // Occurrences never overlap: each search starts where the last one ended.
    for (qsizetype at = view.indexOf(quote); at >= 0; at = view.indexOf(quote, at + quote.size())) {
        const qsizetype after = at + quote.size();
        int score = 0;
        // Only a full match of the stored context counts, so an occurrence at the very start of
        // the text gets nothing for a non-empty prefix.
        if (!prefix.isEmpty() && view.first(at).endsWith(prefix)) {
            score += 2;
        }
        if (!suffix.isEmpty() && view.sliced(after).startsWith(suffix)) {
            score += 2;
        }
        const qint64 distance = at > startOffset ? at - startOffset : startOffset - at;
        // Score comes before distance. With startOffset 100 and hits at 90 and 300, equal scores
        // choose 90, but a matching prefix at 300 alone wins by 2 to 0. Strict comparisons keep
        // the earlier hit on a full tie, such as 90 against 110.
        if (!best || score > bestScore || (score == bestScore && distance < bestDistance)) {
            best = ReaderTextRange{at, after};
            bestScore = score;
            bestDistance = distance;
        }
    }
    return best;
}

// These names are the stored form, and readerAnnotationTypeByName compares against them. A renamed
// type would make annotations stored under the old name read as notes.
QString readerAnnotationTypeName(ReaderAnnotationType type) {
    switch (type) {
        case ReaderAnnotationType::note:
            return QStringLiteral("note");
        case ReaderAnnotationType::thought:
            return QStringLiteral("thought");
        case ReaderAnnotationType::highlight:
            return QStringLiteral("highlight");
        case ReaderAnnotationType::underline:
            return QStringLiteral("underline");
    }
    // Reached only by a value outside the four enumerators, which is undefined behaviour here;
    // callers must pass a real enumerator.
    Q_UNREACHABLE();
    return {};
}

ReaderAnnotationType readerAnnotationTypeByName(const QString& name) {
    // note is left out because it is the fallback. A new type has to be added to this list as
    // well, or its name reads back as a note.
    for (const ReaderAnnotationType type :
         {ReaderAnnotationType::thought, ReaderAnnotationType::highlight, ReaderAnnotationType::underline}) {
        if (name == readerAnnotationTypeName(type)) {
            return type;
        }
    }
    return ReaderAnnotationType::note;
}

// A missing account and a blank one share the same id: item "42" without an account gives
// "remote-store:42:anonymous". The account is trimmed, while the item id goes in as given.
QString remoteStoreReaderStateWorkId(const std::optional<QString>& accountId, const QString& storeItemId) {
    const QString account = accountId ? text::trimmed(*accountId) : QString();
    return QStringLiteral("remote-store:") + storeItemId + u':' +
           (account.isEmpty() ? QStringLiteral("anonymous") : account);
}

Json readerAnchorToJson(const ReaderAnchor& anchor) {
    Json object = Json::object();
    object["chapterId"] = json::toUtf8(anchor.chapterId);
    object["paragraphIndex"] = anchor.paragraphIndex;
    object["textOffset"] = anchor.textOffset;
    object["selectionStart"] = anchor.selectionStart;
    object["selectionEnd"] = anchor.selectionEnd;
    object["locator"] = readerStateLocatorJson(anchor.locator);
    return object;
}

Json readerProgressToJson(const ReaderProgressSnapshot& progress) {
    Json object = Json::object();
    object["chapterId"] = json::toUtf8(progress.chapterId);
    object["scrollOffset"] = progress.scrollOffset;
    object["updatedAt"] = progress.updatedAt;
    object["locator"] = readerStateLocatorJson(progress.locator);
    return object;
}

std::optional<ReaderProgressSnapshot> readerProgressFromJson(const Json& json, const QString& workId) {
    if (!json.is_object()) {
        return std::nullopt;
    }
    std::optional<QString> chapterId = readerStateRequiredText(json, "chapterId");
    const std::optional<qint64> updatedAt = readerStateInteger(json, "updatedAt");
    // Without a chapter or a time the progress is dropped; a missing scrollOffset only falls back
    // to 0.
    if (!chapterId || !updatedAt) {
        return std::nullopt;
    }
    // A locator that throws takes the whole progress with it, not just the locator.
    try {
        ReaderProgressSnapshot progress;
        progress.workId = workId;
        progress.chapterId = std::move(*chapterId);
        progress.scrollOffset = readerStateNumberOr(json, "scrollOffset", 0.0);
        progress.updatedAt = *updatedAt;
        progress.locator = readerStateLocator(json);
        return progress;
    } catch (const ReaderStateDecodeError&) {
        return std::nullopt;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

Json readerBookmarkToJson(const ReaderBookmarkSnapshot& bookmark) {
    Json object = Json::object();
    object["id"] = json::toUtf8(bookmark.id);
    object["chapterId"] = json::toUtf8(bookmark.chapterId);
    object["chapterTitle"] = json::toUtf8(bookmark.chapterTitle);
    object["scrollOffset"] = bookmark.scrollOffset;
    object["createdAt"] = bookmark.createdAt;
    object["locator"] = readerStateLocatorJson(bookmark.locator);
    return object;
}

// Elements keep the order of the vector; nothing is sorted on writing.
Json readerBookmarksToJson(const std::vector<ReaderBookmarkSnapshot>& bookmarks) {
    Json array = Json::array();
    for (const ReaderBookmarkSnapshot& bookmark : bookmarks) {
        array.push_back(readerBookmarkToJson(bookmark));
    }
    return array;
}

std::vector<ReaderBookmarkSnapshot> readerBookmarksFromJson(const Json& json, const QString& workId) {
    if (!json.is_array()) {
        return {};
    }
    std::vector<ReaderBookmarkSnapshot> bookmarks;
    bookmarks.reserve(json.size());
    try {
        for (const Json& element : json) {
            // An element that gives none is left out and reading goes on. With three elements, the
            // second lacking an "id", two bookmarks remain.
            if (std::optional<ReaderBookmarkSnapshot> bookmark = readerStateBookmark(element, workId)) {
                bookmarks.push_back(std::move(*bookmark));
            }
        }
    } catch (const ReaderStateDecodeError&) {
        // Also discards the bookmarks read so far: a single locator whose quote is a number
        // empties the whole list.
        return {};
    } catch (const Json::exception&) {
        return {};
    }
    // The stored order is not relied on, so callers get newest first whatever was written.
    sortReaderBookmarksNewestFirst(bookmarks);
    return bookmarks;
}

Json readerAnnotationToJson(const ReaderAnnotationSnapshot& annotation) {
    Json object = Json::object();
    object["id"] = json::toUtf8(annotation.id);
    object["chapterId"] = json::toUtf8(annotation.chapterId);
    object["chapterTitle"] = json::toUtf8(annotation.chapterTitle);
    object["selectedText"] = json::toUtf8(annotation.selectedText);
    object["body"] = json::toUtf8(annotation.body);
    object["type"] = json::toUtf8(readerAnnotationTypeName(annotation.type));
    object["highlightColor"] =
        annotation.highlightColor ? Json(json::toUtf8(*annotation.highlightColor)) : Json(nullptr);
    object["createdAt"] = annotation.createdAt;
    object["updatedAt"] = annotation.updatedAt;
    object["anchor"] = readerAnchorToJson(annotation.anchor);
    return object;
}

Json readerAnnotationsToJson(const std::vector<ReaderAnnotationSnapshot>& annotations) {
    Json array = Json::array();
    for (const ReaderAnnotationSnapshot& annotation : annotations) {
        array.push_back(readerAnnotationToJson(annotation));
    }
    return array;
}

void sortReaderBookmarksNewestFirst(std::vector<ReaderBookmarkSnapshot>& bookmarks) {
    std::stable_sort(bookmarks.begin(), bookmarks.end(),
                     [](const ReaderBookmarkSnapshot& a, const ReaderBookmarkSnapshot& b) {
                         // Has to be a strict comparison: with >= two equal times would each come
                         // before the other, which std::stable_sort does not allow.
                         return a.createdAt > b.createdAt;
                     });
}

void sortReaderAnnotationsNewestFirst(std::vector<ReaderAnnotationSnapshot>& annotations) {
    const auto newer = [](const ReaderAnnotationSnapshot& a, const ReaderAnnotationSnapshot& b) {
        return a.updatedAt > b.updatedAt;
    };
    // Stored rows come in this order already; moving thousands of them again costs.
    if (!std::is_sorted(annotations.begin(), annotations.end(), newer)) {
        std::stable_sort(annotations.begin(), annotations.end(), newer);
    }
}

}  // namespace quillory::reader
