/*
 * Keeps a work's characters as rows of story_blocks, with their details in a JSON payload. Single
 * blocks go through the block store, while the list query and the delete address the database
 * directly. Rows become profiles through decodeStoredObject and fromBlock; promotion goes the
 * other way and turns a profile into a draft for saveCharacter. The list methods build on one
 * another, from ids to scope to profiles to listCharacterBlocks, which settles the filter and the
 * order for all of them.
 */
#include "features/story/data/story_character_store.h"

#include "core/app_error.h"
#include "core/text.h"
#include "data/database/app_database.h"
#include "data/database/database_error.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_json_column.h"

#include <algorithm>

namespace quillory::story {
namespace {

using database::sqlArgs;
using database::StoryBlock;

// Keeps a row beside its profile during the sort, which compares tier and mention count on the
// profile and the last change on the row.
struct ListedCharacter {
    StoryBlock block;
    StoryCharacterProfile profile;
};

}  // namespace

StoryCharacterStore::StoryCharacterStore(std::shared_ptr<database::AppDatabase> db,
                                         std::shared_ptr<StoryBlockStore> blocks)
    : db_(std::move(db)), blocks_(std::move(blocks)) {}

QCoro::Task<StoryBlock> StoryCharacterStore::saveCharacter(StoryCharacterDraft draft, QString workId,
                                                           database::Transaction* tx) {
    // Checked before anything is read or written. In batchSaveCharacters the error leaves the
    // transaction callback, so one such draft among ten fails the batch.
    if (!draft.isFormalRole()) {
        throw StateError(kTemporaryMessage);
    }
    json::Json payload = draft.toPayload();
    const QString summary = draft.summary.value_or(QString());
    // The block id alone decides between create and update. Names are not compared here; a caller
    // that wants one block per name asks findCharacterByName first.
    if (!draft.characterBlockId) {
        StoryBlockDraft block{.workId = workId,
                              .chapterId = draft.chapterId,
                              .kind = QStringLiteral("character"),
                              .title = draft.name,
                              .summary = summary,
                              .payload = std::move(payload),
                              .sourceType = draft.sourceType,
                              .sourceRefs = {},
                              .sourceHash = std::nullopt};
        co_return co_await blocks_->createBlock(std::move(block), tx);
    }
    const QString blockId = *draft.characterBlockId;
    // The draft knows nothing of an imported character's legacy record, its
    // only copy: the edit keeps it.
    if (const std::optional<StoryBlock> stored = co_await blocks_->getBlock(blockId, tx)) {
        // The update replaces the payload, so a stored key that the draft does not write is lost
        // unless it is copied over here.
        const json::Json before = decodeStoredObject(stored->payloadJson);
        const auto legacy = before.find("legacyMigration");
        if (legacy != before.end()) payload["legacyMigration"] = *legacy;
    }
    std::optional<json::Json> given(std::move(payload));
    std::optional<QString> sourceType(draft.sourceType);
    std::optional<QString> givenSummary(summary);
    std::optional<QString> title(draft.name);
    co_await blocks_->updateBlockRecord(blockId, std::move(given), std::move(sourceType),
                                        std::move(givenSummary), std::move(title), tx);
    // Read back with the same tx, so the caller gets the row as it stands after the update.
    std::optional<StoryBlock> saved = co_await blocks_->getBlock(blockId, tx);
    if (!saved) {
        throw database::RowNotFoundError(StoryBlock::table().name());
    }
    co_return std::move(*saved);
}

QCoro::Task<std::vector<StoryBlock>> StoryCharacterStore::batchSaveCharacters(
    std::vector<StoryCharacterDraft> drafts, QString workId) {
    // The lambda is a coroutine that holds drafts and workId by reference across its suspensions.
    // They stay valid because this function's frame owns them and awaits the transaction before it
    // returns.
    auto saveAll = [&](database::Transaction& tx) -> QCoro::Task<std::vector<StoryBlock>> {
        std::vector<StoryBlock> saved;
        saved.reserve(drafts.size());
        for (StoryCharacterDraft& draft : drafts) {
            // Each draft is moved out, so the callback can go through the vector once; workId is
            // copied because the next draft needs it too.
            QCoro::Task<StoryBlock> saving = saveCharacter(std::move(draft), workId, &tx);
            StoryBlock block = co_await saving;
            saved.push_back(std::move(block));
        }
        co_return saved;
    };
    std::vector<StoryBlock> saved = co_await db_->transaction(saveAll);
    co_return saved;
}

QCoro::Task<std::optional<StoryBlock>> StoryCharacterStore::findCharacterByName(QString name, QString workId,
                                                                                database::Transaction* tx) {
    // Apart from outer blanks the match is exact, case included. When two characters share a name,
    // library order decides, so a lead is found before a supporting one.
    const QString wanted = text::trimmed(name);
    const std::vector<StoryBlock> blocks = co_await listCharacterBlocks(std::move(workId), tx);
    for (const StoryBlock& block : blocks) {
        if (text::trimmed(block.title) == wanted) {
            std::optional<StoryBlock> found(block);
            co_return found;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<StoryCharacterProfile>> StoryCharacterStore::getCharacterProfile(
    QString blockId, database::Transaction* tx) {
    const std::optional<StoryBlock> block = co_await blocks_->getBlock(std::move(blockId), tx);
    // An id may belong to a block of another kind, hence the check before the payload is read as a
    // character. The tier is not checked, so unlike the lists this also returns a stored temporary
    // character.
    if (!block || block->kind != u"character") {
        co_return std::nullopt;
    }
    co_return StoryCharacterProfile::fromBlock(*block, decodeStoredObject(block->payloadJson));
}

QCoro::Task<StoryBlock> StoryCharacterStore::promoteCharacter(QString blockId, StoryCharacterRoleTier tier,
                                                              database::Transaction* tx) {
    const std::optional<StoryCharacterProfile> profile = co_await getCharacterProfile(blockId, tx);
    if (!profile) {
        throw database::RowNotFoundError(StoryBlock::table().name());
    }
    // The draft carries the profile's block id, so saveCharacter updates that row instead of
    // creating one. The changes must follow toDraft, which fills in the stored values.
    StoryCharacterDraft draft = profile->toDraft();
    draft.roleTier = tier;
    draft.promotedFromTemporary = true;
    draft.sourceType = QStringLiteral("manual");
    co_return co_await saveCharacter(std::move(draft), profile->workId, tx);
}

QCoro::Task<std::vector<StoryBlock>> StoryCharacterStore::listCharacterBlocks(QString workId,
                                                                             database::Transaction* tx) {
    std::vector<StoryBlock> rows = co_await db_->selectRows<StoryBlock>(
        QStringLiteral("WHERE work_id = ? AND kind = 'character' ORDER BY updated_at DESC"), sqlArgs(workId), tx);
    std::vector<ListedCharacter> listed;
    listed.reserve(rows.size());
    for (StoryBlock& row : rows) {
        // Built while the row is still whole, since the row is moved away below. Nothing is caught
        // here: one payload that fromBlock rejects fails the whole list.
        StoryCharacterProfile profile =
            StoryCharacterProfile::fromBlock(row, decodeStoredObject(row.payloadJson));
        if (profile.roleTier != StoryCharacterRoleTier::temporary) {
            listed.push_back({std::move(row), std::move(profile)});
        }
    }
    // Tiers compare by enum value, so the order of the enumerators is part of this rule. Within a
    // tier, 12 mentions come before 5 even if the character with 5 was changed later. Rows equal
    // in all three keys keep the query's order, as the sort is stable.
    std::stable_sort(listed.begin(), listed.end(), [](const ListedCharacter& a, const ListedCharacter& b) {
        if (a.profile.roleTier != b.profile.roleTier) {
            return a.profile.roleTier < b.profile.roleTier;
        }
        if (a.profile.mentionCount != b.profile.mentionCount) {
            return a.profile.mentionCount > b.profile.mentionCount;
        }
        return a.block.updatedAt > b.block.updatedAt;
    });
    std::vector<StoryBlock> blocks;
    blocks.reserve(listed.size());
    for (ListedCharacter& entry : listed) {
        blocks.push_back(std::move(entry.block));
    }
    co_return blocks;
}

QCoro::Task<std::vector<StoryCharacterProfile>> StoryCharacterStore::listCharacterProfiles(QString workId,
                                                                                           database::Transaction* tx) {
    // The blocks arrive filtered and sorted, so the profiles follow one for one. The payload is
    // decoded again because listCharacterBlocks returns rows without their profiles.
    const std::vector<StoryBlock> blocks = co_await listCharacterBlocks(std::move(workId), tx);
    std::vector<StoryCharacterProfile> profiles;
    profiles.reserve(blocks.size());
    for (const StoryBlock& block : blocks) {
        profiles.push_back(StoryCharacterProfile::fromBlock(block, decodeStoredObject(block.payloadJson)));
    }
    co_return profiles;
}

QCoro::Task<std::vector<StoryCharacterProfile>> StoryCharacterStore::listCharacterProfilesForScope(
    StoryCharacterReferenceScope scope, QString workId, database::Transaction* tx) {
    std::vector<StoryCharacterProfile> profiles = co_await listCharacterProfiles(std::move(workId), tx);
    std::erase_if(profiles,
                  [scope](const StoryCharacterProfile& profile) { return !roleTierBelongsToScope(profile.roleTier, scope); });
    co_return profiles;
}

QCoro::Task<std::vector<StoryCharacterProfile>> StoryCharacterStore::listCharacterProfilesByIds(
    QStringList ids, QString workId, database::Transaction* tx) {
    // Blank ids are dropped first, so a list of nothing but blanks returns without a query.
    QStringList wanted;
    for (const QString& id : ids) {
        const QString trimmedId = text::trimmed(id);
        if (!trimmedId.isEmpty()) wanted.append(trimmedId);
    }
    std::vector<StoryCharacterProfile> found;
    if (wanted.isEmpty()) co_return found;
    QCoro::Task<std::vector<StoryCharacterProfile>> listing =
        listCharacterProfilesForScope(StoryCharacterReferenceScope::formal, std::move(workId), tx);
    const std::vector<StoryCharacterProfile> profiles = co_await listing;
    // Walking the ids, not the profiles, gives the caller's order. An id that is unknown, of
    // another work or outside the scope is skipped without an error. The match is copied because
    // the id may come again: a, x, a with x unknown gives a, a.
    for (const QString& id : wanted) {
        const auto match = std::find_if(profiles.begin(), profiles.end(),
                                        [&id](const StoryCharacterProfile& profile) { return profile.characterBlockId == id; });
        if (match != profiles.end()) found.push_back(*match);
    }
    co_return found;
}

QCoro::Task<void> StoryCharacterStore::deleteCharacter(QString characterBlockId, database::Transaction* outer) {
    auto remove = [&](database::Transaction& tx) -> QCoro::Task<void> {
        QCoro::Task<std::optional<StoryCharacterProfile>> reading = getCharacterProfile(characterBlockId, &tx);
        const std::optional<StoryCharacterProfile> profile = co_await reading;
        if (!profile) co_return;
        // Either sign of use blocks the delete: with a total of 0, one entry left in the chapter
        // map is enough, whatever its count. Throwing inside the callback keeps the DELETE from
        // being reached.
        if (profile->mentionCount > 0 || !profile->chapterMentionCounts.isEmpty()) {
            throw StateError(kStillReferencedMessage);
        }
        // The statement is plain SQL, so the table and the kind of change are stated beside it and
        // must be kept in step with it.
        const database::TableChanges changed{{StoryBlock::table().name(), database::ChangeKind::Delete}};
        QCoro::Task<database::SqlExecResult> deleting = db_->execute(
            QStringLiteral("DELETE FROM story_blocks WHERE id = ?"), database::sqlArgs(characterBlockId), changed, &tx);
        co_await deleting;
    };
    co_await db_->transaction(remove, outer);
}

}  // namespace quillory::story
