#pragma once
// The analysis status of many chapters at once, in exactly two queries: the
// chapter rows by id and their "ai_analyzeChapter" suggestions, newest
// first; grouping and the derivation run in memory.

#include "features/story/domain/chapter_analysis_status.h"

#include <QCoroTask>
#include <QStringList>

#include <map>
#include <memory>

namespace quillory::database {
class AppDatabase;
class Transaction;
}  // namespace quillory::database

namespace quillory::story {

class ChapterAnalysisStatusReader {
public:
    static inline const QString kAnalysisSuggestionKind = QStringLiteral("ai_analyzeChapter");

    explicit ChapterAnalysisStatusReader(std::shared_ptr<database::AppDatabase> db);

    // One entry per listed chapter that exists.
    QCoro::Task<std::map<QString, ChapterAnalysisStatusSnapshot>> getChapterAnalysisStatuses(
        QStringList chapterIds, database::Transaction* tx = nullptr);

private:
    std::shared_ptr<database::AppDatabase> db_;
};

}  // namespace quillory::story
