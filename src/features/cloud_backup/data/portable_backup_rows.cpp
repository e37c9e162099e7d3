/*
 * Turns the database rows of one work into the JSON payload of a backup and builds rows again from
 * such JSON. On the way out portableWorkPayload calls one writer per row, and the writers share
 * putText and putOptional. On the way in each reader wraps its object in PayloadKeys, which checks
 * presence and type member by member and throws at the first bad one, so a caller gets a whole row
 * or an exception. Nothing is kept between calls, and links between rows, such as a node's graph,
 * are not checked here.
 */
#include "features/cloud_backup/data/portable_backup_rows.h"

#include "core/json.h"
#include "features/cloud_backup/domain/portable_backup_errors.h"
#include "features/cloud_backup/domain/portable_backup_object.h"

#include <type_traits>

namespace quillory::cloud_backup {
namespace {

using json::Json;

// The JSON library stores strings as UTF-8 bytes, so a QString has to be converted on its way in.
void putText(Json& object, const char* key, const QString& value) { object[key] = json::toUtf8(value); }

// An empty optional column is written as null.
template <class Value>
void putOptional(Json& object, const char* key, const std::optional<Value>& value) {
    // The key is written even when there is no value, so every object of a table has the same set
    // of keys.
    if (!value) {
        object[key] = nullptr;
    } else if constexpr (std::is_same_v<Value, QString>) {
        // Text needs the UTF-8 conversion while numbers go in as they are. The choice is made at
        // compile time, so the plain assignment below is not compiled for QString.
        object[key] = json::toUtf8(*value);
    } else {
        object[key] = *value;
    }
}

// The reading rules of the payload, one member at a time.
class PayloadKeys {
public:
    // The object test comes first because each getter looks up a member and relies on having an
    // object to look in.
    explicit PayloadKeys(const Json& object) : object_(object) {
        if (!object_.is_object()) {
            throw PortableBackupFormatError(portable_backup_code::kPayloadInvalid);
        }
    }

    // Only a string of length zero counts as empty: "" is refused, while " " passes, as nothing is
    // trimmed.
    QString requiredText(const char* key) const {
        const Json* value = json::presentMember(object_, key);
        if (value == nullptr || !value->is_string() || value->get_ref<const std::string&>().empty()) {
            throw PortableBackupFormatError(portable_backup_code::kPayloadInvalid);
        }
        return json::toQString(value->get<std::string>());
    }
    // The fallback stands in for an absent member only. A "status" that is present but "" stays ""
    // and does not become "draft".
    QString text(const char* key, const QString& fallback) const {
        return optionalText(key).value_or(fallback);
    }
    // Unlike requiredText, an empty string is a valid value here and is returned as such. A wrong
    // type throws an error naming the key, so a damaged value is not mistaken for an absent one.
    std::optional<QString> optionalText(const char* key) const {
        const Json* value = json::presentMember(object_, key);
        if (value == nullptr) {
            return std::nullopt;
        }
        if (!value->is_string()) {
            throw PortableBackupTypeError(QLatin1String(key), QStringLiteral("a string"));
        }
        return json::toQString(value->get<std::string>());
    }
    // The test goes by how the number was parsed, not by its value: 3 passes, 3.0 is a
    // floating-point number and is refused. There is no default, so an absent count or time stops
    // the whole reading.
    qint64 requiredInteger(const char* key) const {
        const Json* value = json::presentMember(object_, key);
        if (value == nullptr || !value->is_number_integer()) {
            throw PortableBackupFormatError(portable_backup_code::kPayloadInvalid);
        }
        return value->get<qint64>();
    }
    // An absent member gives an empty optional and not 0, so "not set" and "set to 0" stay apart.
    // The integer test is the one of requiredInteger.
    std::optional<qint64> optionalInteger(const char* key) const {
        const Json* value = json::presentMember(object_, key);
        if (value == nullptr) {
            return std::nullopt;
        }
        if (!value->is_number_integer()) {
            throw PortableBackupTypeError(QLatin1String(key), QStringLiteral("an integer"));
        }
        return value->get<qint64>();
    }
    // An absent flag reads as false. Only JSON true and false are accepted: 1 or "true" throws.
    bool flag(const char* key) const {
        const Json* value = json::presentMember(object_, key);
        if (value == nullptr) {
            return false;
        }
        if (!value->is_boolean()) {
            throw PortableBackupTypeError(QLatin1String(key), QStringLiteral("a boolean"));
        }
        return value->get<bool>();
    }
    // Takes whole numbers as well, so a confidence written as 1 reads as 1.0 and is not refused
    // for lacking a decimal point.
    std::optional<double> optionalReal(const char* key) const {
        const Json* value = json::presentMember(object_, key);
        if (value == nullptr) {
            return std::nullopt;
        }
        if (!value->is_number()) {
            throw PortableBackupTypeError(QLatin1String(key), QStringLiteral("a number"));
        }
        return value->get<double>();
    }

private:
    // Borrowed, not copied: each reader makes its PayloadKeys as a local, and the object passed to
    // that reader outlives it.
    const Json& object_;
};

// Keeps the order of the rows. Starting from an explicit array makes an empty vector come out as
// [], where a default-made Json would stay null.
template <class Row, class Write>
Json listOf(const std::vector<Row>& rows, Write write) {
    Json list = Json::array();
    for (const Row& row : rows) {
        list.push_back(write(row));
    }
    return list;
}

Json textList(std::initializer_list<const char*> names) {
    Json list = Json::array();
    for (const char* name : names) {
        list.push_back(name);
    }
    return list;
}

}  // namespace

// The fallback touches only the format used for the text object. writeChapter still carries the
// row's own contentFormat text, so an unknown name is treated as Markdown here but not overwritten
// in the payload.
story::ChapterContentFormat portableChapterFormat(const std::optional<QString>& contentFormat) {
    return story::tryParseChapterContentFormat(contentFormat).value_or(story::ChapterContentFormat::Markdown);
}

QString portableChapterMediaType(story::ChapterContentFormat format) {
    // There is no default label, so a compiler that warns about unhandled enum values points here
    // when a format is added.
    switch (format) {
    case story::ChapterContentFormat::Markdown: return portable_backup_objects::kMarkdownType;
    case story::ChapterContentFormat::RawText: return portable_backup_objects::kPlainTextType;
    case story::ChapterContentFormat::ParagraphJson: return portable_backup_objects::kJsonType;
    }
    // Reached only by a value outside the three named formats; it gives the function a result on
    // every path.
    return portable_backup_objects::kMarkdownType;
}

// The extension follows the format, so path and media type must be asked for with the same format,
// or the object's name and its declared type disagree.
QString portableChapterObjectPath(const QString& chapterId, story::ChapterContentFormat format) {
    return portable_backup_objects::chapterPath(chapterId, story::fileExtension(format));
}

Json portableWorkPayload(const PortableWorkRows& rows) {
    Json payload = Json::object();
    // The names are typed out by hand and not derived from the rows written below. Whoever adds a
    // table to the payload has to add it here too, and no reader below compares the two.
    payload["includedEntityTypes"] =
        textList({"storyWorks", "storyWorkCovers", "storyChapters", "storyChapterCards", "storyBlocks",
                  "storyGraphs", "storyGraphNodes", "storyGraphEdges"});
    payload["excludedEntityTypes"] =
        textList({"storyContentSnapshots", "storyProjections", "storySuggestions", "aiAnalysisRuns",
                  "storyPublishedWorks", "storyPublishedRevisions", "storyPublishedUnits", "storyPublishedAssets"});
    payload["work"] = portable_rows::writeWork(rows.work);
    // Each list key is present even without rows: a work with no graphs has "graphs": [], not a
    // missing key.
    payload["chapters"] = listOf(rows.chapters, portable_rows::writeChapter);
    payload["attachments"] = listOf(rows.attachments, portable_rows::writeAttachment);
    payload["chapterCards"] = listOf(rows.chapterCards, portable_rows::writeChapterCard);
    payload["blocks"] = listOf(rows.blocks, portable_rows::writeBlock);
    payload["graphs"] = listOf(rows.graphs, portable_rows::writeGraph);
    payload["graphNodes"] = listOf(rows.graphNodes, portable_rows::writeGraphNode);
    payload["graphEdges"] = listOf(rows.graphEdges, portable_rows::writeGraphEdge);
    // Unlike an empty optional column, a missing cover leaves the key out altogether instead of
    // writing null.
    if (rows.cover) {
        payload["cover"] = portable_rows::writeCover(*rows.cover);
    }
    return payload;
}

namespace portable_rows {

// The object keeps keys in the order they are first assigned, so moving a line here changes the
// serialized text, and with it any hash taken over that text, even though the values stay the
// same.
Json writeWork(const database::StoryWork& row) {
    Json o = Json::object();
    putText(o, "id", row.id);
    putText(o, "title", row.title);
    putText(o, "author", row.author);
    putText(o, "subtitle", row.subtitle);
    putText(o, "summary", row.summary);
    putText(o, "status", row.status);
    putText(o, "primaryGenre", row.primaryGenre);
    // Columns named ...Json already hold JSON as text and travel as a string, not as nested JSON:
    // ["a"] becomes "[\"a\"]". The same holds for the other writers.
    putText(o, "tagsJson", row.tagsJson);
    o["wordCount"] = row.wordCount;
    o["chapterCount"] = row.chapterCount;
    putOptional(o, "plannedWordCount", row.plannedWordCount);
    putOptional(o, "plannedWordsPerChapter", row.plannedWordsPerChapter);
    putOptional(o, "plannedChapterCount", row.plannedChapterCount);
    o["revision"] = row.revision;
    putOptional(o, "lastOpenedAt", row.lastOpenedAt);
    putText(o, "sourceType", row.sourceType);
    o["createdAt"] = row.createdAt;
    o["updatedAt"] = row.updatedAt;
    return o;
}

database::StoryWork readWork(const Json& object, const QString& expectedWorkId) {
    const PayloadKeys keys(object);
    database::StoryWork row;
    row.id = keys.requiredText("id");
    // Compared exactly and before any other column is read, so the payload of another work is
    // turned away at once.
    if (row.id != expectedWorkId) {
        throw PortableBackupFormatError(portable_backup_code::kPayloadInvalid);
    }
    row.title = keys.requiredText("title");
    row.author = keys.text("author", {});
    row.subtitle = keys.text("subtitle", {});
    row.summary = keys.text("summary", {});
    row.status = keys.text("status", QStringLiteral("draft"));
    row.primaryGenre = keys.text("primaryGenre", {});
    // The default is the text of an empty list. A text that is present is taken over unparsed, so
    // broken JSON inside it is not noticed here.
    row.tagsJson = keys.text("tagsJson", QStringLiteral("[]"));
    // Both counts are taken over as stored; they are not recounted or compared with the payload's
    // chapters.
    row.wordCount = keys.requiredInteger("wordCount");
    row.chapterCount = keys.requiredInteger("chapterCount");
    // Without a plan the column stays empty, which differs from a plan of 0.
    row.plannedWordCount = keys.optionalInteger("plannedWordCount");
    row.plannedWordsPerChapter = keys.optionalInteger("plannedWordsPerChapter");
    row.plannedChapterCount = keys.optionalInteger("plannedChapterCount");
    row.revision = keys.requiredInteger("revision");
    row.lastOpenedAt = keys.optionalInteger("lastOpenedAt");
    row.sourceType = keys.text("sourceType", QStringLiteral("user"));
    row.createdAt = keys.requiredInteger("createdAt");
    row.updatedAt = keys.requiredInteger("updatedAt");
    // The cover URI has no key in the payload and has not been set at this point.
    return row;
}

// The chapter's text is not part of this object. It is a backup object of its own, named by
// portableChapterObjectPath, and contentFormat and contentHash here describe it.
Json writeChapter(const database::StoryChapter& row) {
    Json o = Json::object();
    putText(o, "id", row.id);
    putOptional(o, "parentId", row.parentId);
    putText(o, "kind", row.kind);
    putText(o, "title", row.title);
    o["sortOrder"] = row.sortOrder;
    putText(o, "status", row.status);
    putOptional(o, "contentFormat", row.contentFormat);
    putOptional(o, "contentHash", row.contentHash);
    o["wordCount"] = row.wordCount;
    putText(o, "summary", row.summary);
    putText(o, "summarySource", row.summarySource);
    putOptional(o, "summaryUpdatedAt", row.summaryUpdatedAt);
    o["revision"] = row.revision;
    putOptional(o, "lastEditedAt", row.lastEditedAt);
    o["createdAt"] = row.createdAt;
    o["updatedAt"] = row.updatedAt;
    return o;
}

database::StoryChapter readChapter(const Json& object, const QString& workId) {
    const PayloadKeys keys(object);
    database::StoryChapter row;
    row.id = keys.requiredText("id");
    // The owner comes from the caller, and a "workId" in the payload would be ignored, so a row
    // cannot place itself under another work.
    row.workId = workId;
    // Empty for a chapter without a parent. Whether the id names a chapter of the same payload is
    // not checked, nor is the order of parents and children.
    row.parentId = keys.optionalText("parentId");
    row.kind = keys.text("kind", QStringLiteral("chapter"));
    row.title = keys.requiredText("title");
    row.sortOrder = keys.requiredInteger("sortOrder");
    row.status = keys.text("status", QStringLiteral("draft"));
    row.contentFormat = keys.optionalText("contentFormat");
    // Taken over as text; it is not compared with the chapter's content here.
    row.contentHash = keys.optionalText("contentHash");
    row.wordCount = keys.requiredInteger("wordCount");
    row.summary = keys.text("summary", {});
    row.summarySource = keys.text("summarySource", QStringLiteral("manual"));
    row.summaryUpdatedAt = keys.optionalInteger("summaryUpdatedAt");
    row.revision = keys.requiredInteger("revision");
    row.lastEditedAt = keys.optionalInteger("lastEditedAt");
    row.createdAt = keys.requiredInteger("createdAt");
    row.updatedAt = keys.requiredInteger("updatedAt");
    // contentPath keeps its default, because a path from the capturing device is not carried.
    return row;
}

// A card has no id of its own in the payload: chapterId is what names it.
Json writeChapterCard(const database::StoryChapterCard& row) {
    Json o = Json::object();
    putText(o, "chapterId", row.chapterId);
    putText(o, "functionKind", row.functionKind);
    putText(o, "signalsJson", row.signalsJson);
    putText(o, "openThreadsJson", row.openThreadsJson);
    putText(o, "contentHash", row.contentHash);
    o["updatedAt"] = row.updatedAt;
    return o;
}

database::StoryChapterCard readChapterCard(const Json& object, const QString& workId) {
    const PayloadKeys keys(object);
    database::StoryChapterCard row;
    row.chapterId = keys.requiredText("chapterId");
    row.workId = workId;
    row.functionKind = keys.text("functionKind", {});
    row.signalsJson = keys.text("signalsJson", QStringLiteral("{}"));
    row.openThreadsJson = keys.text("openThreadsJson", QStringLiteral("[]"));
    // An absent hash becomes empty text, whereas readChapter leaves a chapter's absent hash as an
    // empty optional.
    row.contentHash = keys.text("contentHash", {});
    row.updatedAt = keys.requiredInteger("updatedAt");
    return row;
}

Json writeBlock(const database::StoryBlock& row) {
    Json o = Json::object();
    putText(o, "id", row.id);
    // Null marks a block that is not tied to a chapter; readBlock turns it back into an empty
    // column.
    putOptional(o, "chapterId", row.chapterId);
    putText(o, "kind", row.kind);
    putText(o, "title", row.title);
    putText(o, "summary", row.summary);
    putText(o, "payloadJson", row.payloadJson);
    putText(o, "sourceType", row.sourceType);
    putText(o, "sourceRefJson", row.sourceRefJson);
    putOptional(o, "sourceHash", row.sourceHash);
    putOptional(o, "confidence", row.confidence);
    o["revision"] = row.revision;
    o["createdAt"] = row.createdAt;
    o["updatedAt"] = row.updatedAt;
    return o;
}

database::StoryBlock readBlock(const Json& object, const QString& workId) {
    const PayloadKeys keys(object);
    database::StoryBlock row;
    row.id = keys.requiredText("id");
    row.workId = workId;
    row.chapterId = keys.optionalText("chapterId");
    // No default here, in contrast to a chapter's kind: a block that does not say what it is fails
    // the reading.
    row.kind = keys.requiredText("kind");
    row.title = keys.text("title", {});
    row.summary = keys.text("summary", {});
    row.payloadJson = keys.text("payloadJson", QStringLiteral("{}"));
    row.sourceType = keys.text("sourceType", QStringLiteral("manual"));
    row.sourceRefJson = keys.text("sourceRefJson", QStringLiteral("[]"));
    row.sourceHash = keys.optionalText("sourceHash");
    row.confidence = keys.optionalReal("confidence");
    row.revision = keys.requiredInteger("revision");
    row.createdAt = keys.requiredInteger("createdAt");
    row.updatedAt = keys.requiredInteger("updatedAt");
    return row;
}

Json writeGraph(const database::StoryGraph& row) {
    Json o = Json::object();
    putText(o, "id", row.id);
    putText(o, "kind", row.kind);
    putText(o, "title", row.title);
    putText(o, "status", row.status);
    o["revision"] = row.revision;
    // Carried as a bare id; neither the writer nor readGraph looks up what it points to.
    putOptional(o, "activeSnapshotId", row.activeSnapshotId);
    putText(o, "payloadJson", row.payloadJson);
    o["createdAt"] = row.createdAt;
    o["updatedAt"] = row.updatedAt;
    return o;
}

database::StoryGraph readGraph(const Json& object, const QString& workId) {
    const PayloadKeys keys(object);
    database::StoryGraph row;
    row.id = keys.requiredText("id");
    row.workId = workId;
    row.kind = keys.requiredText("kind");
    // A graph must have a non-empty title, while a block may come without one.
    row.title = keys.requiredText("title");
    row.status = keys.text("status", QStringLiteral("draft"));
    row.revision = keys.requiredInteger("revision");
    row.activeSnapshotId = keys.optionalText("activeSnapshotId");
    row.payloadJson = keys.text("payloadJson", QStringLiteral("{}"));
    row.createdAt = keys.requiredInteger("createdAt");
    row.updatedAt = keys.requiredInteger("updatedAt");
    return row;
}

Json writeGraphNode(const database::StoryGraphNode& row) {
    Json o = Json::object();
    putText(o, "id", row.id);
    putText(o, "graphId", row.graphId);
    // The block is optional but the graph is not: a node always names the graph it belongs to.
    putOptional(o, "blockId", row.blockId);
    putText(o, "nodeType", row.nodeType);
    putText(o, "label", row.label);
    putText(o, "payloadJson", row.payloadJson);
    o["sortOrder"] = row.sortOrder;
    o["createdAt"] = row.createdAt;
    o["updatedAt"] = row.updatedAt;
    return o;
}

// Takes no work id, unlike the readers above: the row is tied in through graphId, which therefore
// must not be empty.
database::StoryGraphNode readGraphNode(const Json& object) {
    const PayloadKeys keys(object);
    database::StoryGraphNode row;
    row.id = keys.requiredText("id");
    row.graphId = keys.requiredText("graphId");
    row.blockId = keys.optionalText("blockId");
    row.nodeType = keys.requiredText("nodeType");
    row.label = keys.requiredText("label");
    row.payloadJson = keys.text("payloadJson", QStringLiteral("{}"));
    row.sortOrder = keys.requiredInteger("sortOrder");
    row.createdAt = keys.requiredInteger("createdAt");
    row.updatedAt = keys.requiredInteger("updatedAt");
    return row;
}

Json writeGraphEdge(const database::StoryGraphEdge& row) {
    Json o = Json::object();
    putText(o, "id", row.id);
    putText(o, "graphId", row.graphId);
    putText(o, "fromNodeId", row.fromNodeId);
    putText(o, "toNodeId", row.toNodeId);
    putText(o, "edgeType", row.edgeType);
    putText(o, "label", row.label);
    putText(o, "payloadJson", row.payloadJson);
    o["createdAt"] = row.createdAt;
    o["updatedAt"] = row.updatedAt;
    return o;
}

database::StoryGraphEdge readGraphEdge(const Json& object) {
    const PayloadKeys keys(object);
    database::StoryGraphEdge row;
    row.id = keys.requiredText("id");
    row.graphId = keys.requiredText("graphId");
    // Both ends are required, but only as non-empty text. That the nodes exist and belong to the
    // edge's own graph is not checked here.
    row.fromNodeId = keys.requiredText("fromNodeId");
    row.toNodeId = keys.requiredText("toNodeId");
    row.edgeType = keys.requiredText("edgeType");
    // An edge may go without a label, whereas a node must have one.
    row.label = keys.text("label", {});
    row.payloadJson = keys.text("payloadJson", QStringLiteral("{}"));
    row.createdAt = keys.requiredInteger("createdAt");
    row.updatedAt = keys.requiredInteger("updatedAt");
    return row;
}

// Carries names only; the image's bytes are not in the payload.
Json writeAttachment(const PortableAttachmentEntry& entry) {
    Json o = Json::object();
    putText(o, "sourcePath", entry.sourcePath);
    putText(o, "logicalPath", entry.logicalPath);
    putText(o, "assetPath", entry.assetPath);
    return o;
}

Json writeCover(const PortableCoverEntry& entry) {
    Json o = Json::object();
    putText(o, "coverId", entry.coverId);
    putText(o, "storageType", entry.storageType);
    putText(o, "metadataJson", entry.metadataJson);
    o["createdAt"] = entry.createdAt;
    o["updatedAt"] = entry.updatedAt;
    o["hasBackground"] = entry.hasBackground;
    // An entry with a background must come with its path. If the path is empty, the flag is still
    // written as true but the key is left out, and readCover refuses such an entry.
    if (entry.hasBackground && entry.backgroundSourcePath) {
        putText(o, "backgroundSourcePath", *entry.backgroundSourcePath);
    }
    return o;
}

PortableCoverEntry readCover(const Json& object) {
    // PayloadKeys would refuse a non-object too, but with the general payload code. Testing here
    // first gives a malformed cover its own code; faults in its members still use the codes of
    // PayloadKeys.
    if (!object.is_object()) {
        throw PortableBackupFormatError(portable_backup_code::kCoverInvalid);
    }
    const PayloadKeys keys(object);
    PortableCoverEntry entry;
    entry.coverId = keys.text("coverId", {});
    entry.storageType = keys.text("storageType", QStringLiteral("local"));
    entry.metadataJson = keys.text("metadataJson", QStringLiteral("{}"));
    entry.createdAt = keys.requiredInteger("createdAt");
    entry.updatedAt = keys.requiredInteger("updatedAt");
    entry.hasBackground = keys.flag("hasBackground");
    // The flag decides: with hasBackground false, a path that is present is ignored and the field
    // stays empty.
    if (entry.hasBackground) {
        entry.backgroundSourcePath = keys.requiredText("backgroundSourcePath");
    }
    return entry;
}

}  // namespace portable_rows

}  // namespace quillory::cloud_backup
