/*
 * Reads chapters and their analysis suggestions in one query each, groups the suggestions by
 * chapter in memory and derives a status per chapter row. The newest-first order set by the second
 * query survives the grouping and reaches the derivation.
 */
#include "features/story/data/chapter_analysis_status_reader.h"

#include "data/database/app_database.h"
#include "core/json.h"

#include <QHash>

namespace quillory::story {
namespace {

using database::SqlResult;
using database::SqlRow;
using database::sqlArgs;

// SQL null and any value that is not text both give nullopt.
std::optional<QString> optionalText(const SqlRow& row, std::size_t column) {
    const QString* text = std::get_if<QString>(&row.at(column));
    return text != nullptr ? std::optional<QString>(*text) : std::nullopt;
}

// The ids as one JSON array bound to one placeholder: the statement stays
// the same for any number of chapters.
QString idArray(const QStringList& ids) {
    // The ids a and b become ["a","b"], which json_each turns back into rows; JSON encoding also
    // takes care of quotes inside an id.
    json::Json array = json::Json::array();
    for (const QString& id : ids) {
        array.push_back(json::toUtf8(id));
    }
    return json::dumpCompactText(array);
}

}  // namespace

ChapterAnalysisStatusReader::ChapterAnalysisStatusReader(std::shared_ptr<database::AppDatabase> db)
    : db_(std::move(db)) {}

QCoro::Task<std::map<QString, ChapterAnalysisStatusSnapshot>> ChapterAnalysisStatusReader::getChapterAnalysisStatuses(
    QStringList chapterIds, database::Transaction* tx) {
    std::map<QString, ChapterAnalysisStatusSnapshot> statuses;
    // Nothing asked for, so neither query is run.
    if (chapterIds.isEmpty()) {
        co_return statuses;
    }
    const QString ids = idArray(chapterIds);
    const SqlResult chapters = co_await db_->select(
        QStringLiteral("SELECT id, word_count, content_hash FROM story_chapters "
                       "WHERE id IN (SELECT value FROM json_each(?))"),
        sqlArgs(ids), tx);
    // Rowid breaks ties between suggestions of the same created_at, the later inserted first, so
    // the order is stable.
    const SqlResult suggestions = co_await db_->select(
        QStringLiteral("SELECT id, chapter_id, context_hash FROM story_suggestions "
                       "WHERE kind = ? AND chapter_id IN (SELECT value FROM json_each(?)) "
                       "ORDER BY created_at DESC, rowid DESC"),
        sqlArgs(kAnalysisSuggestionKind, ids), tx);
    QHash<QString, std::vector<ChapterAnalysisSuggestionRef>> byChapter;
    for (const SqlRow& row : suggestions.rows) {
        const std::optional<QString> chapterId = optionalText(row, 1);
        if (!chapterId || chapterId->isEmpty()) {
            continue;
        }
        // Appending keeps the query's order within each chapter, so the first entry is the newest.
        byChapter[*chapterId].push_back({optionalText(row, 0).value_or(QString()), optionalText(row, 2)});
    }
    // Lets a chapter without suggestions go through the same derivation, as an empty list.
    static const std::vector<ChapterAnalysisSuggestionRef> none;
    // The chapter rows drive the result: an id without a row gets no entry, and a repeated id
    // yields one. A word count that is not an integer counts as 0.
    for (const SqlRow& row : chapters.rows) {
        const QString id = optionalText(row, 0).value_or(QString());
        const qint64* words = std::get_if<qint64>(&row.at(1));
        const auto found = byChapter.constFind(id);
        statuses.insert_or_assign(id, deriveChapterAnalysisStatus(id, words != nullptr ? *words : 0,
                                                                  optionalText(row, 2),
                                                                  found != byChapter.constEnd() ? *found : none));
    }
    co_return statuses;
}

}  // namespace quillory::story
