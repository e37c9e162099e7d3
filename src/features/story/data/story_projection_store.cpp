#include "features/story/data/story_projection_store.h"

#include "data/database/app_database.h"
#include "features/story/data/story_repository.h"
#include "shared/core/clock.h"

namespace quillory::story {
namespace {

using database::sqlArgs;
using database::StoryProjection;
using database::StoryProjectionsCompanion;
using database::Transaction;

std::string utf8(const QString& text) { return json::toUtf8(text); }

}  // namespace

QString chapterProjectionInputHash(const database::StoryChapter& chapter) {
    return chapter.contentHash.value_or(QString()) + u':' + QString::number(chapter.revision);
}

json::Json chapterProjectionPayload(const database::StoryWork& work, const database::StoryChapter& chapter,
                                    const std::optional<QString>& markdown,
                                    const std::vector<database::StoryBlock>& blocks,
                                    const std::vector<database::StoryGraphNode>& graphNodes) {
    json::Json workPart = json::Json::object();
    workPart["id"] = utf8(work.id);
    workPart["title"] = utf8(work.title);
    workPart["summary"] = utf8(work.summary);
    workPart["genre"] = utf8(work.primaryGenre);
    json::Json chapterPart = json::Json::object();
    chapterPart["id"] = utf8(chapter.id);
    chapterPart["title"] = utf8(chapter.title);
    chapterPart["summary"] = utf8(chapter.summary);
    chapterPart["wordCount"] = chapter.wordCount;
    chapterPart["revision"] = chapter.revision;
    json::Json content = json::Json::object();
    content["markdown"] = markdown ? json::Json(utf8(*markdown)) : json::Json(nullptr);
    json::Json blockList = json::Json::array();
    for (const database::StoryBlock& block : blocks) {
        json::Json entry = json::Json::object();
        entry["id"] = utf8(block.id);
        entry["kind"] = utf8(block.kind);
        entry["title"] = utf8(block.title);
        entry["summary"] = utf8(block.summary);
        blockList.push_back(std::move(entry));
    }
    json::Json nodeList = json::Json::array();
    for (const database::StoryGraphNode& node : graphNodes) {
        json::Json entry = json::Json::object();
        entry["id"] = utf8(node.id);
        entry["graphId"] = utf8(node.graphId);
        entry["nodeType"] = utf8(node.nodeType);
        entry["label"] = utf8(node.label);
        entry["payload"] = StoryRepository::decodeObject(node.payloadJson);
        nodeList.push_back(std::move(entry));
    }
    json::Json payload = json::Json::object();
    payload["work"] = std::move(workPart);
    payload["chapter"] = std::move(chapterPart);
    payload["content"] = std::move(content);
    payload["blocks"] = std::move(blockList);
    payload["graphNodes"] = std::move(nodeList);
    return payload;
}

StoryProjectionStore::StoryProjectionStore(std::shared_ptr<database::AppDatabase> db, const Clock& clock,
                                           IdGenerator newId)
    : db_(std::move(db)), clock_(clock), newId_(std::move(newId)) {}

QCoro::Task<StoryProjection> StoryProjectionStore::saveProjection(StoryProjectionDraft draft, Transaction* outer) {
    const qint64 now = clock_.nowMs();
    const QString id = newId_();
    database::AppDatabase& db = *db_;
    auto save = [&](Transaction& tx) -> QCoro::Task<StoryProjection> {
        const StoryProjectionsCompanion values{.id = id,
                                               .workId = draft.workId,
                                               .chapterId = draft.chapterId,
                                               .kind = draft.kind,
                                               .inputHash = draft.inputHash,
                                               .payloadJson = json::dumpCompactText(draft.payload),
                                               .generatedAt = now,
                                               .expiresAt = nullptr};
        co_await db.insert(values, &tx);
        if (draft.chapterId) {
            // Newest by generation time, then by insertion for equal times.
            const qint64 kept = kKeptProjectionsPerChapter;
            database::SqlArgs args = sqlArgs(*draft.chapterId, draft.kind, kept);
            co_await db.deleteWhere<StoryProjection>(
                QStringLiteral("chapter_id = ?1 AND kind = ?2 AND id NOT IN (SELECT id FROM story_projections "
                               "WHERE chapter_id = ?1 AND kind = ?2 ORDER BY generated_at DESC, rowid DESC "
                               "LIMIT ?3)"),
                std::move(args), &tx);
        }
        co_return co_await db.selectSingle<StoryProjection>(QStringLiteral("WHERE id = ?"), sqlArgs(id), &tx);
    };
    co_return co_await db.transaction(save, outer);
}

}  // namespace quillory::story
