#pragma once
// The reader's search of a whole book: case-sensitive, hits that do not
// overlap, at most 50. Chapters whose text is not loaded yet are read from
// their source one at a time, so an unopened chapter is searched in its
// text rather than its title; the book itself is left unchanged. A run asks
// before each chapter whether it is still wanted, so a newer query stops an
// older run at its next chapter.
//
//     QCoro::Task<bool> run = searchReaderBook(book, query, loader, stillWanted, onProgress);

#include "features/reader/domain/reader_book.h"
#include "features/reader/domain/reader_state_records.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::reader {

inline constexpr int kReaderSearchResultLimit = 50;
inline constexpr int kReaderSearchSnippetBefore = 10;
inline constexpr int kReaderSearchSnippetAfter = 30;

struct ReaderSearchResult {
    int chapterIndex = 0;
    QString snippet;
    ReaderTextLocator locator;
    friend bool operator==(const ReaderSearchResult&, const ReaderSearchResult&) = default;
};

// Appends the hits of query in the chapter's source text until results
// holds limit entries.
void appendReaderSearchHits(int chapterIndex, const QString& chapterId, const QString& sourceText,
                            const QString& query, std::vector<ReaderSearchResult>& results,
                            int limit = kReaderSearchResultLimit);

using ReaderChapterTextLoader = std::function<QCoro::Task<QString>(QString chapterId, QString workId)>;

// Calls onProgress with all results so far after each chapter that added
// some. True when the run finished, false when stillWanted stopped it.
QCoro::Task<bool> searchReaderBook(std::shared_ptr<const ReaderBookSnapshot> book, QString query,
                                   ReaderChapterTextLoader loader, std::function<bool()> stillWanted,
                                   std::function<void(const std::vector<ReaderSearchResult>&)> onProgress);

// The history of queries, one list for the whole process shared by every
// search tab, newest first, without duplicates, at most 10; and each work's
// last query. Both live in the preferences.
class ReaderSearchHistory {
public:
    static constexpr int kLimit = 10;
    static const QString kHistoryKey;
    static const QString kLastQueryPrefix;

    static QStringList& shared();
    // Refills the shared list from the stored one (its first 10).
    static void reload(const platform::PreferenceStore& preferences);
    // Moves the query to the front of the shared list and stores the list.
    // Without preferences the list changes for this run only.
    static void record(platform::PreferenceStore* preferences, const QString& query);

    static QString lastQueryKey(const QString& workId);
    // Trimmed; empty when none is kept.
    static QString lastQuery(const platform::PreferenceStore& preferences, const QString& workId);
    static void saveLastQuery(platform::PreferenceStore& preferences, const QString& workId, const QString& query);
    static void clearLastQuery(platform::PreferenceStore& preferences, const QString& workId);
};

}  // namespace quillory::reader
