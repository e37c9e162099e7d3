/*
 * Finds a query in a book chapter by chapter and keeps the recent queries in the preferences.
 * searchReaderBook resolves a chapter to its source text, loading it first where needed, and hands
 * it to appendReaderSearchHits, which adds snippets and locators to the one result list of the
 * run. ReaderSearchHistory works on a process-wide list that reload fills from the preferences and
 * record changes and writes back. A chapter that cannot be read or a preference that cannot be
 * written is logged and does not end the work.
 */
#include "features/reader/application/reader_book_search.h"

#include "features/reader/domain/reader_positions.h"
#include "platform/preferences/preference_store.h"

#include <QDebug>

#include <algorithm>
#include <exception>

namespace quillory::reader {

const QString ReaderSearchHistory::kHistoryKey = QStringLiteral("reader_search_history_v1");
const QString ReaderSearchHistory::kLastQueryPrefix = QStringLiteral("reader_search_last_query_v1:");

void appendReaderSearchHits(int chapterIndex, const QString& chapterId, const QString& sourceText,
                            const QString& query, std::vector<ReaderSearchResult>& results, int limit) {
    // An empty query would be found at once and from would never move on, so the loop would repeat
    // one hit up to the limit.
    if (query.isEmpty()) return;
    const qsizetype length = sourceText.size();
    qsizetype from = 0;
    // The limit counts hits from earlier chapters too, because results is carried through the
    // whole run.
    while (qsizetype(results.size()) < limit) {
        const qsizetype at = sourceText.indexOf(query, from, Qt::CaseSensitive);
        if (at < 0) return;
        // The window is cut at the ends of the text: a 3-character hit at 4 in a text of 20 gives
        // -6 clamped to 0 and 37 clamped to 20. The dots are added even then.
        const qsizetype start = std::clamp<qsizetype>(at - kReaderSearchSnippetBefore, 0, length);
        const qsizetype end = std::clamp<qsizetype>(at + query.size() + kReaderSearchSnippetAfter, 0, length);
        ReaderSearchResult result;
        result.chapterIndex = chapterIndex;
        result.snippet = QStringLiteral("...") + sourceText.mid(start, end - start) + QStringLiteral("...");
        result.locator = buildReaderTextLocator(chapterId, at, at + query.size(), query, sourceText);
        results.push_back(std::move(result));
        // Going on behind the match keeps hits apart: "aa" in "aaaa" is found at 0 and 2, not at
        // 1.
        from = at + query.size();
    }
}

// The parameters are taken by value because the coroutine outlives the call: its frame must own
// them across the co_await.
QCoro::Task<bool> searchReaderBook(std::shared_ptr<const ReaderBookSnapshot> book, QString query,
                                   ReaderChapterTextLoader loader, std::function<bool()> stillWanted,
                                   std::function<void(const std::vector<ReaderSearchResult>&)> onProgress) {
    std::vector<ReaderSearchResult> results;
    for (std::size_t index = 0; index < book->chapters.size(); ++index) {
        if (!stillWanted()) co_return false;
        const ReaderChapterSnapshot& chapter = book->chapters[index];
        ReaderResolvedChapterContent content;
        if (!chapter.contentLoaded && loader) {
            // The loaded text goes into a copy that lives for this chapter only, since the book is
            // shared and const.
            ReaderChapterSnapshot filled = chapter;
            try {
                QCoro::Task<QString> reading = loader(chapter.id, book->workId);
                filled.content = co_await reading;
                filled.contentLoaded = true;
            } catch (const std::exception& error) {
                // Searched in what the book holds for it: its title.
                qDebug().noquote() << QStringLiteral("[ReaderSearch] chapter text unreadable: ") + chapter.id +
                                          QStringLiteral(" ") + QString::fromUtf8(error.what());
            }
            // The query may have been replaced while the text was loading; asking again keeps a
            // stopped run from reporting more hits.
            if (!stillWanted()) co_return false;
            content = resolveReaderChapterContent(filled, book->profile);
        } else {
            content = resolveReaderChapterContent(chapter, book->profile);
        }
        const std::size_t before = results.size();
        appendReaderSearchHits(int(index), chapter.id, content.sourceText, query, results);
        if (results.size() > before) onProgress(results);
        // Reaching the limit counts as a finished run, so the result is still true.
        if (int(results.size()) >= kReaderSearchResultLimit) break;
    }
    co_return true;
}

QStringList& ReaderSearchHistory::shared() {
    static QStringList history;
    return history;
}

void ReaderSearchHistory::reload(const platform::PreferenceStore& preferences) {
    shared() = preferences.readStringList(kHistoryKey).value_or(QStringList()).mid(0, kLimit);
}

void ReaderSearchHistory::record(platform::PreferenceStore* preferences, const QString& query) {
    QStringList& history = shared();
    // Removing before prepending keeps entries unique: "b" recorded into a, b, c gives b, a, c.
    history.removeAll(query);
    history.prepend(query);
    while (history.size() > kLimit) history.removeLast();
    // The shared list is already updated here, so a missing store or a failed write costs only the
    // stored copy.
    if (preferences == nullptr) return;
    try {
        preferences->writeStringList(kHistoryKey, history);
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("[ReaderSearch] history not saved: ") + QString::fromUtf8(error.what());
    }
}

QString ReaderSearchHistory::lastQueryKey(const QString& workId) { return kLastQueryPrefix + workId; }

QString ReaderSearchHistory::lastQuery(const platform::PreferenceStore& preferences, const QString& workId) {
    return preferences.readString(lastQueryKey(workId)).value_or(QString()).trimmed();
}

void ReaderSearchHistory::saveLastQuery(platform::PreferenceStore& preferences, const QString& workId,
                                        const QString& query) {
    try {
        preferences.writeString(lastQueryKey(workId), query);
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("[ReaderSearch] last query not saved: ") + QString::fromUtf8(error.what());
    }
}

void ReaderSearchHistory::clearLastQuery(platform::PreferenceStore& preferences, const QString& workId) {
    try {
        preferences.remove(lastQueryKey(workId));
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("[ReaderSearch] last query not removed: ") + QString::fromUtf8(error.what());
    }
}

}  // namespace quillory::reader
