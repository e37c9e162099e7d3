/*
 * Turns a writing session into compact JSON text and back, and picks the chapter to open from it.
 * Decoding is strict about what identifies the place: a bad version, work id, chapter id or node
 * path gives no session at all. The offsets, time, alignment and anchor are lenient and keep their
 * defaults when absent or of the wrong type.
 */
#include "features/editor/data/writing_session.h"

#include "core/json.h"

#include <algorithm>
#include <cmath>

namespace quillory::chapter_page {
namespace {

// Only JSON integers count: a missing key, a string or 12.0 gives 0, and -5 is raised to 0.
qint64 readNonNegativeInteger(const json::Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return 0;
    return std::max<qint64>(0, found->get<qint64>());
}

bool isNonEmptyText(const json::Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() && !found->get_ref<const std::string&>().empty();
}

}  // namespace

std::optional<WritingSession> WritingSession::decode(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    const std::optional<json::Json> parsed = json::parse(*text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const json::Json& object = *parsed;
    const auto version = object.find("version");
    if (version == object.end() || !version->is_number_integer() || version->get<qint64>() != kVersion) {
        return std::nullopt;
    }
    if (!isNonEmptyText(object, "workId") || !isNonEmptyText(object, "chapterId")) return std::nullopt;
    const auto path = object.find("nodePath");
    if (path == object.end() || !path->is_array() || path->size() > std::size_t(kMaxPathLength)) {
        return std::nullopt;
    }
    WritingSession session;
    for (const json::Json& element : *path) {
        // One bad step rejects the whole session, since a path with a step left out would lead to
        // a different block.
        if (!element.is_number_integer() || element.get<qint64>() < 0) return std::nullopt;
        session.nodePath.append(int(element.get<qint64>()));
    }
    // The const operator[] needs the key to exist, which the isNonEmptyText checks above ensure.
    session.workId = json::toQString(object["workId"].get<std::string>());
    session.chapterId = json::toQString(object["chapterId"].get<std::string>());
    session.cursorOffset = readNonNegativeInteger(object, "cursorOffset");
    session.firstVisibleBlock = readNonNegativeInteger(object, "firstVisibleBlock");
    session.updatedAt = readNonNegativeInteger(object, "updatedAt");
    const auto alignment = object.find("firstVisibleAlignment");
    // The finite check comes first because std::clamp lets NaN through. A stored 1.7 becomes 1.0.
    if (alignment != object.end() && alignment->is_number() && std::isfinite(alignment->get<double>())) {
        session.firstVisibleAlignment = std::clamp(alignment->get<double>(), 0.0, 1.0);
    }
    const auto anchor = object.find("paragraphAnchor");
    if (anchor != object.end() && anchor->is_string()) {
        // Cut on reading too, so a longer stored anchor still keeps to kAnchorLength.
        session.paragraphAnchor = cutAnchor(json::toQString(anchor->get<std::string>()));
    }
    return session;
}

json::Json WritingSession::toJson() const {
    json::Json path = json::Json::array();
    for (const int index : nodePath) path.push_back(index);
    // An ordered_json object keeps insertion order, so moving these assignments changes the stored
    // text.
    json::Json object = json::Json::object();
    object["version"] = kVersion;
    object["workId"] = json::toUtf8(workId);
    object["chapterId"] = json::toUtf8(chapterId);
    object["nodePath"] = std::move(path);
    object["cursorOffset"] = cursorOffset;
    object["paragraphAnchor"] = json::toUtf8(paragraphAnchor);
    object["firstVisibleBlock"] = firstVisibleBlock;
    object["firstVisibleAlignment"] = firstVisibleAlignment;
    object["updatedAt"] = updatedAt;
    return object;
}

QString WritingSession::toJsonText() const { return json::dumpCompactText(toJson()); }

std::optional<QString> WritingSession::preferredChapter(const QStringList& chapterIds,
                                                        const std::optional<WritingSession>& session) {
    if (chapterIds.isEmpty()) return std::nullopt;
    if (session && chapterIds.contains(session->chapterId)) return session->chapterId;
    return chapterIds.last();
}

QString WritingSession::cutAnchor(QStringView text) {
    if (text.size() <= kAnchorLength) return text.toString();
    // If unit 79 is the first half of a surrogate pair, its second half is unit 80, so the cut
    // falls at 79 and drops both.
    const qsizetype cut = text[kAnchorLength - 1].isHighSurrogate() ? kAnchorLength - 1 : kAnchorLength;
    return text.first(cut).toString();
}

}  // namespace quillory::chapter_page
