#pragma once
// One load of a work's foreshadowing board: the reader's underlines that are
// not yet threads become threads, every thread is read with its chapters'
// labels, anchored excerpts are checked against their chapters' stored text,
// the newest whole-book analysis gives its foreshadowing overview, and the
// audit runs over all of it.
//
//     ForeshadowingBoardLoader loader(repository, annotations);
//     QCoro::Task<ForeshadowingBoardData> loading = loader.load(workId);
//     const ForeshadowingBoardData board = co_await loading;

#include "features/story/domain/foreshadowing_audit.h"
#include "features/story/domain/foreshadowing_entry.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace quillory::story {
class ReaderAnnotationStore;
class StoryRepository;
}  // namespace quillory::story

namespace quillory::story_bible {

struct ForeshadowingBoardData {
    // Newest created first.
    std::vector<story::ForeshadowingEntry> entries;
    // Chapter id to its ordinal label ("number" is the sort order plus one).
    QHash<QString, QString> chapterLabels;
    int importedCount = 0;
    // Entries one of whose excerpts no longer occurs in its chapter.
    QSet<QString> staleEntryIds;
    std::vector<story::ForeshadowingAuditItem> findings;

    bool isEmpty() const { return entries.empty(); }
};

// The foreshadowing overview of a whole-book analysis, texts untrimmed.
struct ForeshadowingModelOverview {
    QStringList unresolved;
    QStringList resolved;
};

class ForeshadowingBoardLoader {
public:
    // The repository must outlive the loader.
    ForeshadowingBoardLoader(story::StoryRepository& repository,
                             std::shared_ptr<story::ReaderAnnotationStore> annotations);

    // Fails when the threads, the chapters or the audit cannot be had; a
    // failing import counts none, a failing overview reads as none.
    QCoro::Task<ForeshadowingBoardData> load(QString workId);

private:
    QCoro::Task<int> importFromAnnotations(QString workId);
    // Chapters are read at most once, and only for anchors with an excerpt.
    QCoro::Task<QSet<QString>> staleEntries(const std::vector<story::ForeshadowingEntry>& entries);
    QCoro::Task<ForeshadowingModelOverview> modelOverview(QString workId);

    story::StoryRepository& repository_;
    std::shared_ptr<story::ReaderAnnotationStore> annotations_;
};

}  // namespace quillory::story_bible
