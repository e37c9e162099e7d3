/*
 * Assembles the JSON picture of a chapter from records the caller has already loaded, plus a short
 * text identifying the input it was built from. Each section is built as its own object or array
 * and then moved into the result. Keys appear in the order they are assigned.
 */
#include "features/story/domain/chapter_projection.h"

#include "core/json.h"

namespace quillory::story {
namespace {

using json::Json;

Json text(const QString& value) { return Json(json::toUtf8(value)); }

}  // namespace

// Hash "abc" at revision 3 gives "abc:3", and a chapter without a hash gives ":3". A new revision
// therefore changes the result even when the content hash stays the same.
QString chapterProjectionInputHash(const StoryChapterRecord& chapter) {
    return chapter.contentHash.value_or(QString()) + u':' + QString::number(chapter.revision);
}

Json chapterProjectionPayload(const StoryWorkRecord& work, const StoryChapterRecord& chapter,
                              const std::optional<QString>& markdown,
                              const std::vector<StoryBlockRecord>& blocks,
                              const std::vector<StoryGraphNodeRecord>& nodes,
                              const NodePayloadDecoder& decodePayload) {
    Json workObject = Json::object();
    workObject["id"] = text(work.id);
    workObject["title"] = text(work.title);
    workObject["summary"] = text(work.summary);
    workObject["genre"] = text(work.primaryGenre);

    Json chapterObject = Json::object();
    chapterObject["id"] = text(chapter.id);
    chapterObject["title"] = text(chapter.title);
    chapterObject["summary"] = text(chapter.summary);
    chapterObject["wordCount"] = chapter.wordCount;
    chapterObject["revision"] = chapter.revision;

    Json content = Json::object();
    // The key is written in either case: null says there is no Markdown, while an empty text stays
    // an empty string.
    content["markdown"] = markdown ? text(*markdown) : Json(nullptr);

    Json blockArray = Json::array();
    for (const StoryBlockRecord& block : blocks) {
        Json item = Json::object();
        item["id"] = text(block.id);
        item["kind"] = text(block.kind);
        item["title"] = text(block.title);
        item["summary"] = text(block.summary);
        blockArray.push_back(std::move(item));
    }

    Json nodeArray = Json::array();
    for (const StoryGraphNodeRecord& node : nodes) {
        // Called once per node, in the given order. An exception from the decoder leaves this
        // function, so one undecodable node means no payload at all.
        Json payload = decodePayload(node.payloadJson);
        Json item = Json::object();
        item["id"] = text(node.id);
        item["graphId"] = text(node.graphId);
        item["nodeType"] = text(node.nodeType);
        item["label"] = text(node.label);
        // A second guard on the decoder's result: anything but an object becomes {}, so readers
        // find an object under "payload" for each node.
        item["payload"] = payload.is_object() ? std::move(payload) : Json::object();
        nodeArray.push_back(std::move(item));
    }

    Json payload = Json::object();
    payload["work"] = std::move(workObject);
    payload["chapter"] = std::move(chapterObject);
    payload["content"] = std::move(content);
    payload["blocks"] = std::move(blockArray);
    payload["graphNodes"] = std::move(nodeArray);
    return payload;
}

}  // namespace quillory::story
