/*
 * Gathers all that a foreshadowing board shows for one work. load() runs its steps one after
 * another: it imports entries from annotations, lists entries and chapters, looks for excerpts
 * that no longer occur in their chapters, and audits the entries against the stored book analysis.
 * Import, chapter reading and analysis are optional, and their standard exceptions become empty
 * results. A failure while listing entries or chapters passes on to the caller of load().
 */
#include "features/story_bible/application/foreshadowing_board_loader.h"

#include "core/json.h"
#include "core/text.h"
#include "data/database/tables.h"
#include "features/story/application/foreshadowing_annotation_importer.h"
#include "features/story/data/foreshadowing_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_suggestion_store.h"
#include "features/story/domain/foreshadowing_matching.h"
#include "features/story/domain/reader_annotation_store.h"
#include "l10n/localized_text.h"

#include <QDebug>

#include <exception>
#include <optional>

namespace quillory::story_bible {
namespace {

constexpr QStringView kBookAnalysisKind = u"ai_analyzeBook";

// The untrimmed texts of the array under key whose trimmed form is not empty.
QStringList overviewTexts(const json::Json& overview, const char* key) {
    // A missing key or a value that is not an array gives an empty list, so a partly filled
    // overview is still usable.
    QStringList texts;
    const auto found = overview.find(key);
    if (found == overview.end() || !found->is_array()) return texts;
    for (const json::Json& element : *found) {
        const QString text = json::textForm(element);
        if (!text::trimmed(text).isEmpty()) texts << text;
    }
    return texts;
}

// sortOrder counts from zero and readers from one, so sortOrder 0 is shown as number 1. Trimming
// removes space left at the ends, for instance by an empty title.
QString chapterLabel(const database::StoryChapter& chapter) {
    return text::trimmed(l10n::textOf(QStringLiteral("i18nChapterOrdinal"),
                                      {{QStringLiteral("number"), QString::number(chapter.sortOrder + 1)},
                                       {QStringLiteral("title"), chapter.title}}));
}

}  // namespace

// The repository is held by reference and must outlive the loader and any load still running. The
// annotation store may be null, which turns the import off.
ForeshadowingBoardLoader::ForeshadowingBoardLoader(story::StoryRepository& repository,
                                                   std::shared_ptr<story::ReaderAnnotationStore> annotations)
    : repository_(repository), annotations_(std::move(annotations)) {}

QCoro::Task<ForeshadowingBoardData> ForeshadowingBoardLoader::load(QString workId) {
    ForeshadowingBoardData board;
    // Runs before the listing so that entries created by the import are already part of this
    // board.
    QCoro::Task<int> importing = importFromAnnotations(workId);
    board.importedCount = co_await importing;

    // A payload of the wrong kind costs its own thread its anchors, not the board.
    QCoro::Task<std::vector<story::ForeshadowingEntry>> listing =
        repository_.foreshadowings().listForeshadowingEntries(workId);
    board.entries = co_await listing;

    QCoro::Task<std::vector<database::StoryChapter>> chaptersListing = repository_.listChapters(workId);
    const std::vector<database::StoryChapter> chapters = co_await chaptersListing;
    QHash<QString, qint64> chapterNumbers;
    for (const database::StoryChapter& chapter : chapters) {
        board.chapterLabels.insert(chapter.id, chapterLabel(chapter));
        // Uses the same one-based number as the label, so findings and labels agree on a chapter.
        chapterNumbers.insert(chapter.id, chapter.sortOrder + 1);
    }

    // The entries are passed by reference and read across suspensions. They live in this
    // coroutine's frame and must not be changed until the check is done.
    QCoro::Task<QSet<QString>> checking = staleEntries(board.entries);
    board.staleEntryIds = co_await checking;

    QCoro::Task<ForeshadowingModelOverview> reading = modelOverview(workId);
    const ForeshadowingModelOverview overview = co_await reading;
    // Comes last because it needs the chapter numbers, the entries and both lists of the overview.
    board.findings = story::auditForeshadowings(chapterNumbers, board.entries, overview.resolved,
                                                overview.unresolved);
    co_return board;
}

// Returns the number of imported entries; 0 stands for nothing new, no annotation store, or a
// failed import.
QCoro::Task<int> ForeshadowingBoardLoader::importFromAnnotations(QString workId) {
    if (!annotations_) co_return 0;
    try {
        story::ForeshadowingAnnotationImporter importer(repository_.foreshadowings(), annotations_);
        QCoro::Task<int> importing = importer.importMissing(std::move(workId));
        // Awaiting inside the try block matters: the importer's exception surfaces here, and
        // returning the task unawaited would carry it past the handler.
        co_return co_await importing;
    } catch (const std::exception& error) {
        // The board shows what is stored; the underlines are tried again next load.
        qWarning().noquote() << "[ForeshadowingBoard] annotation import failed:" << error.what();
        co_return 0;
    }
}

QCoro::Task<QSet<QString>> ForeshadowingBoardLoader::staleEntries(
    const std::vector<story::ForeshadowingEntry>& entries) {
    QSet<QString> stale;
    // Keeps each chapter's normalised text by id, so a chapter shared by many anchors is read
    // once. A failed read is kept as well, as empty text, and is not repeated.
    QHash<QString, QString> normalizedChapters;
    for (const story::ForeshadowingEntry& entry : entries) {
        const std::optional<story::ForeshadowingAnchor>* anchors[] = {&entry.plant, &entry.payoff};
        for (const std::optional<story::ForeshadowingAnchor>* anchor : anchors) {
            // An anchor that is absent or has a blank excerpt makes no claim about the text, so it
            // cannot make its entry stale.
            if (!anchor->has_value() || text::trimmed((*anchor)->excerpt).isEmpty()) continue;
            const QString& chapterId = (*anchor)->chapterId;
            if (!normalizedChapters.contains(chapterId)) {
                QString markdown;
                try {
                    QCoro::Task<std::optional<QString>> reading = repository_.readChapterMarkdown(chapterId);
                    markdown = (co_await reading).value_or(QString());
                } catch (const std::exception&) {
                    // A deleted or unreadable chapter holds none of its excerpts.
                }
                normalizedChapters.insert(chapterId, story::normalizeForMatch(markdown));
            }
            // Excerpt and chapter go through the same normalisation, otherwise differences it
            // removes would count as missing text. One lost anchor is enough: with the plant still
            // found but the payoff's chapter unreadable, the payoff is sought in empty text and
            // the entry becomes stale. An excerpt that normalises to nothing is passed over.
            const QString excerpt = story::normalizeForMatch((*anchor)->excerpt);
            if (!excerpt.isEmpty() && !normalizedChapters.value(chapterId).contains(excerpt)) stale.insert(entry.id);
        }
    }
    co_return stale;
}

// Takes the first book analysis, in the order the store lists them, whose payload is an object
// holding an overview object. Others are skipped, so one malformed payload does not hide a usable
// one after it.
QCoro::Task<ForeshadowingModelOverview> ForeshadowingBoardLoader::modelOverview(QString workId) {
    ForeshadowingModelOverview overview;
    try {
        QCoro::Task<std::vector<database::StorySuggestion>> listing =
            repository_.suggestions().listStorySuggestions(std::move(workId));
        const std::vector<database::StorySuggestion> suggestions = co_await listing;
        for (const database::StorySuggestion& suggestion : suggestions) {
            if (suggestion.kind != kBookAnalysisKind) continue;
            const std::optional<json::Json> payload = json::parse(suggestion.payloadJson);
            if (!payload || !payload->is_object()) continue;
            const auto found = payload->find("foreshadowingOverview");
            if (found == payload->end() || !found->is_object()) continue;
            overview.unresolved = overviewTexts(*found, "unresolved");
            overview.resolved = overviewTexts(*found, "resolved");
            // Ends the search even if both lists came out empty, so two analyses are never mixed.
            break;
        }
    } catch (const std::exception& error) {
        // Without the overview the audit has no model findings.
        qWarning().noquote() << "[ForeshadowingBoard] analysis overview unavailable:" << error.what();
    }
    co_return overview;
}

}  // namespace quillory::story_bible
