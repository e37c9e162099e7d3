#pragma once
// Published revisions: frozen, numbered copies of a work's reading content
// (see published_revision.h). A work has at most one published work row; it
// is looked up and created inside the transaction that writes the revision,
// so two first publications of one work queue up and give revisions 1 and 2
// of one published work. Every call may join a caller's transaction.

#include "data/database/tables.h"
#include "features/story/domain/published_revision.h"

#include <QCoroTask>
#include <QString>

#include <functional>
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

class StoryPublicationStore {
public:
    using IdGenerator = std::function<QString()>;
    using ChapterRowReader = std::function<std::optional<QString>(const database::StoryChapter& chapter)>;

    // readMarkdown gives a chapter's stored Markdown, or nothing for a
    // paragraph-JSON chapter or a missing file, and throws on a file it
    // cannot read.
    StoryPublicationStore(std::shared_ptr<database::AppDatabase> db, const Clock& clock, IdGenerator newId,
                          ChapterRowReader readMarkdown);

    // The next revision with one unit per chapter row in reading order, and
    // the published work pointing at it, all in one transaction. A missing
    // work: database::RowNotFoundError; any failure leaves nothing behind.
    QCoro::Task<StoryPublishedRevisionBundle> createPublishedRevision(QString workId,
                                                                      database::Transaction* tx = nullptr);
    // Whether the work's title, summary, cover or chapters (id, kind, title,
    // text, in order) differ from the bundle. A missing work: RowNotFoundError.
    QCoro::Task<bool> hasReadingContentChanged(StoryPublishedRevisionBundle bundle, QString workId,
                                               database::Transaction* tx = nullptr);
    // A missing revision or published work: database::RowNotFoundError.
    QCoro::Task<StoryPublishedRevisionBundle> getPublishedRevisionBundle(QString revisionId,
                                                                         database::Transaction* tx = nullptr);
    // Nothing for a work never published or a pointer to no revision.
    QCoro::Task<std::optional<StoryPublishedRevisionRecord>> getCurrentPublishedRevisionForWork(
        QString workId, database::Transaction* tx = nullptr);
    // A missing revision: database::RowNotFoundError.
    QCoro::Task<QString> exportPublishedRevisionMarkdown(QString revisionId,
                                                         database::Transaction* tx = nullptr);

private:
    // The work's one published work, or nothing; two of them:
    // DuplicatePublishedWorkError.
    QCoro::Task<std::optional<database::StoryPublishedWork>> findPublishedWork(QString workId,
                                                                               database::Transaction* tx);
    QCoro::Task<std::vector<StoryPublishedUnitRecord>> unitsOf(QString revisionId, database::Transaction* tx);

    std::shared_ptr<database::AppDatabase> db_;
    const Clock& clock_;
    IdGenerator newId_;
    ChapterRowReader readMarkdown_;
};

}  // namespace quillory::story
