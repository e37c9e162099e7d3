#pragma once
// The character operations of the story repository over the story blocks of
// kind "character". Lists come in library order: role tier (lead first),
// then mention count (higher first), then the last change (newest first);
// temporary characters are never saved and never listed.

#include "features/story/data/story_character_profile.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace quillory::database {
class AppDatabase;
class Transaction;
}  // namespace quillory::database

namespace quillory::story {

class StoryBlockStore;

class StoryCharacterStore {
public:
    static inline const QString kTemporaryMessage =
        QStringLiteral("Temporary characters are runtime-only and cannot be persisted.");

    StoryCharacterStore(std::shared_ptr<database::AppDatabase> db, std::shared_ptr<StoryBlockStore> blocks);

    // A draft that is not formal: StateError kTemporaryMessage, nothing written.
    // With a block id the whole payload is replaced; a missing block: RowNotFoundError.
    QCoro::Task<database::StoryBlock> saveCharacter(StoryCharacterDraft draft, QString workId,
                                                    database::Transaction* tx = nullptr);
    // One transaction: all drafts are saved or, at the first failure, none.
    QCoro::Task<std::vector<database::StoryBlock>> batchSaveCharacters(
        std::vector<StoryCharacterDraft> drafts, QString workId);
    // The first listed character whose trimmed title equals the trimmed name (aliases not consulted).
    QCoro::Task<std::optional<database::StoryBlock>> findCharacterByName(QString name, QString workId,
                                                                         database::Transaction* tx = nullptr);
    // The profile of a block of kind "character"; nothing for any other block or none.
    QCoro::Task<std::optional<StoryCharacterProfile>> getCharacterProfile(QString blockId,
                                                                          database::Transaction* tx = nullptr);
    // Saved again with the tier, marked promoted from temporary, source type
    // "manual", every other field kept. A missing block: RowNotFoundError.
    QCoro::Task<database::StoryBlock> promoteCharacter(QString blockId, StoryCharacterRoleTier tier,
                                                       database::Transaction* tx = nullptr);
    QCoro::Task<std::vector<database::StoryBlock>> listCharacterBlocks(QString workId,
                                                                       database::Transaction* tx = nullptr);
    QCoro::Task<std::vector<StoryCharacterProfile>> listCharacterProfiles(QString workId,
                                                                         database::Transaction* tx = nullptr);
    // Those of listCharacterProfiles whose tier belongs to the scope, same order.
    QCoro::Task<std::vector<StoryCharacterProfile>> listCharacterProfilesForScope(
        StoryCharacterReferenceScope scope, QString workId, database::Transaction* tx = nullptr);

    // The formal characters of the work for the trimmed, non-empty ids, in
    // their order; an id given twice gives its profile twice.
    QCoro::Task<std::vector<StoryCharacterProfile>> listCharacterProfilesByIds(QStringList ids, QString workId,
                                                                              database::Transaction* tx = nullptr);
    // Deletes the block row only; a character that chapters still mention:
    // StateError kStillReferencedMessage. An unknown id does nothing.
    QCoro::Task<void> deleteCharacter(QString characterBlockId, database::Transaction* tx = nullptr);

    static inline const QString kStillReferencedMessage =
        QStringLiteral("Character is still referenced by chapter mentions");

private:
    std::shared_ptr<database::AppDatabase> db_;
    std::shared_ptr<StoryBlockStore> blocks_;
};

}  // namespace quillory::story
