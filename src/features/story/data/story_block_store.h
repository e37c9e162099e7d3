#pragma once
// Story blocks: the typed records of a work's story design. Blocks of kind
// "world_rule" pass the world-entry check before anything is written (the
// product's own rule unless another is given). Every write may join a
// caller's transaction.

#include "features/story/data/story_graph_drafts.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quillory {
class Clock;
}

namespace quillory::database {
class AppDatabase;
class Transaction;
}  // namespace quillory::database

namespace quillory::story {

class StoryBlockStore {
public:
    using IdGenerator = std::function<QString()>;

    StoryBlockStore(std::shared_ptr<database::AppDatabase> db, const Clock& clock, IdGenerator newId,
                    WorldEntryValidator validator);

    // The new block as read back; confidence NULL, revision 1.
    QCoro::Task<database::StoryBlock> createBlock(StoryBlockDraft draft, database::Transaction* tx = nullptr);
    QCoro::Task<void> updateBlock(QString blockId, json::Json payload, std::optional<QString> title = std::nullopt,
                                  std::optional<QString> summary = std::nullopt,
                                  std::optional<QString> sourceType = std::nullopt,
                                  database::Transaction* tx = nullptr);
    // Changes only what is given; revision + 1 and updated_at in any case.
    // A missing block: database::RowNotFoundError.
    QCoro::Task<void> updateBlockRecord(QString blockId, std::optional<json::Json> payload,
                                        std::optional<QString> sourceType, std::optional<QString> summary,
                                        std::optional<QString> title, database::Transaction* tx = nullptr);
    QCoro::Task<std::optional<database::StoryBlock>> getBlock(QString blockId, database::Transaction* tx = nullptr);
    // The block with the nodes that use it and their edges; suggestions stay.
    QCoro::Task<void> deleteBlockCascade(QString blockId, database::Transaction* tx = nullptr);
    // The work's writing-norms rule, created when missing.
    QCoro::Task<database::StoryBlock> ensureDefaultWritingNorms(QString workId, database::Transaction* tx = nullptr);

    // Throws the world-entry check's message as a StateError.
    void validateWorldEntry(const QString& title, const QString& content) const;

    // The default norms in the app's language: a new work has no text to
    // tell its own language from, and the norms ask for writing in it.
    static QString writingNormsTitle();
    static QString writingNormsSummary();

private:

    std::shared_ptr<database::AppDatabase> db_;
    const Clock& clock_;
    IdGenerator newId_;
    WorldEntryValidator validator_;
};

}  // namespace quillory::story
