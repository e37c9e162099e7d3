#pragma once
// Chapter projections: self-contained JSON pictures of one chapter for the
// AI context, one row per build. Nothing reads a projection but the build
// that stored it, so a chapter keeps only its newest rows
// (kKeptProjectionsPerChapter); older ones are pruned with each save.

#include "data/database/tables.h"
#include "core/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {
class Clock;
}

namespace quillory::database {
class AppDatabase;
class Transaction;
}  // namespace quillory::database

namespace quillory::story {

struct StoryProjectionDraft {
    QString workId;
    std::optional<QString> chapterId;
    QString kind = QStringLiteral("chapter_context");
    QString inputHash;
    json::Json payload = json::Json::object();
};

class StoryProjectionStore {
public:
    using IdGenerator = std::function<QString()>;
    static constexpr int kKeptProjectionsPerChapter = 3;

    StoryProjectionStore(std::shared_ptr<database::AppDatabase> db, const Clock& clock, IdGenerator newId);

    // Inserts a new row (expiry NULL), prunes the chapter's older rows of the
    // same kind and yields the row as stored, in one transaction.
    QCoro::Task<database::StoryProjection> saveProjection(StoryProjectionDraft draft,
                                                          database::Transaction* tx = nullptr);

private:
    std::shared_ptr<database::AppDatabase> db_;
    const Clock& clock_;
    IdGenerator newId_;
};

}  // namespace quillory::story
