/*
 * Stores one built projection and prunes in the same transaction: the row is inserted, older rows
 * of its chapter and kind are deleted, and the stored row is read back. Time and id are taken
 * before the transaction starts. A draft without a chapter is inserted and prunes nothing.
 */
#include "features/story/data/story_projection_store.h"

#include "data/database/app_database.h"
#include "features/story/data/story_repository.h"
#include "core/clock.h"

namespace quillory::story {
namespace {

using database::sqlArgs;
using database::StoryProjection;
using database::StoryProjectionsCompanion;
using database::Transaction;

}  // namespace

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
            // Numbered placeholders let chapter and kind be bound once although each occurs twice
            // in the SQL. With kept at 3 and rows generated at 10, 20, 20 and 30, the subquery
            // picks 30 and both 20s, so the row of 10 is deleted.
            database::SqlArgs args = sqlArgs(*draft.chapterId, draft.kind, kept);
            co_await db.deleteWhere<StoryProjection>(
                QStringLiteral("chapter_id = ?1 AND kind = ?2 AND id NOT IN (SELECT id FROM story_projections "
                               "WHERE chapter_id = ?1 AND kind = ?2 ORDER BY generated_at DESC, rowid DESC "
                               "LIMIT ?3)"),
                std::move(args), &tx);
        }
        co_return co_await db.selectSingle<StoryProjection>(QStringLiteral("WHERE id = ?"), sqlArgs(id), &tx);
    };
    // The lambda captures this frame by reference, so the transaction has to be awaited here.
    co_return co_await db.transaction(save, outer);
}

}  // namespace quillory::story
