#pragma once
// Shared helpers of the story suggestion tests: a story workspace with
// suggestion drafts, a whole snapshot of the story tables and chapter files,
// and the fault sweep that fails the k-th write of an operation for every k.

#include "features/story/data/story_json_column.h"
#include "story_repository_fixture.h"
#include "story_test_helpers.h"
#include "write_fault_sweep.h"

#include "features/story/data/story_suggestion_store.h"
#include "core/fnv_hash.h"

#include <QDirIterator>

namespace quillory::story::test {

// Every table a suggestion's apply may write.
inline const QStringList kSuggestionStoryTables = {
    QStringLiteral("story_works"),       QStringLiteral("story_chapters"),    QStringLiteral("story_chapter_cards"),
    QStringLiteral("story_blocks"),      QStringLiteral("story_graphs"),      QStringLiteral("story_graph_nodes"),
    QStringLiteral("story_graph_edges"), QStringLiteral("story_suggestions")};

struct SuggestionSpace : StoryWorkspace {
    SuggestionSpace() { createWork(); }

    StorySuggestionStore& suggestions() { return repository.suggestions(); }

    QString chapterWithText(const QString& text, const QString& workId = kWork) {
        const QString id = addChapter(workId);
        if (!text.isEmpty()) {
            run(repository.saveChapterMarkdown(id, text));
        }
        return id;
    }
    QString chapterHash(const QString& chapterId) { return chapter(chapterId).contentHash.value_or(QString()); }

    // An analysis suggestion of the chapter with its current hash.
    StorySuggestionDraft analysisDraft(const QString& chapterId, json::Json payload,
                                       const QString& targetType = QStringLiteral("chapter")) {
        return StorySuggestionDraft{.workId = kWork,
                                    .chapterId = chapterId,
                                    .kind = QStringLiteral("ai_analyzeChapter"),
                                    .targetType = targetType,
                                    .targetId = std::nullopt,
                                    .prompt = json::Json::object(),
                                    .payload = std::move(payload),
                                    .sourceContentHash = chapterHash(chapterId),
                                    .status = QString()};
    }
    // A writing action's patch of the chapter, made from its current text.
    StorySuggestionDraft patchDraft(const QString& chapterId, json::Json payload) {
        payload["mode"] = "chapter_patch";
        return StorySuggestionDraft{.workId = kWork,
                                    .chapterId = chapterId,
                                    .kind = QStringLiteral("ai_continueWriting"),
                                    .targetType = QStringLiteral("chapter"),
                                    .targetId = chapterId,
                                    .prompt = json::Json::object(),
                                    .payload = std::move(payload),
                                    .sourceContentHash = chapterHash(chapterId),
                                    .status = QString()};
    }
    QString propose(StorySuggestionDraft draft) { return run(suggestions().createSuggestion(std::move(draft))).id; }
    QString accepted(StorySuggestionDraft draft) {
        const QString id = propose(std::move(draft));
        run(suggestions().acceptSuggestion(id));
        return id;
    }
    database::StorySuggestion suggestion(const QString& id) { return run(suggestions().getSuggestionOrThrow(id)); }
    json::Json payloadOf(const QString& id) { return decodeStoredObject(suggestion(id).payloadJson); }
    QString applyError(const QString& id, bool authorReviewed = false) {
        return stateErrorOf([&] { run(suggestions().applySuggestion(id, authorReviewed)); });
    }

    // Every row of the story tables, whole, and every chapter file's bytes.
    QStringList snapshot() {
        QStringList rows;
        for (const QString& table : kSuggestionStoryTables) {
            const database::SqlResult result =
                run(db->select(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table)));
            for (const database::SqlRow& row : result.rows) {
                QStringList cells{table};
                for (const database::SqlValue& value : row) {
                    if (const QString* text = std::get_if<QString>(&value)) cells << *text;
                    else if (const qint64* number = std::get_if<qint64>(&value)) cells << QString::number(*number);
                    else if (const double* real = std::get_if<double>(&value)) cells << QString::number(*real);
                    else cells << QStringLiteral("null");
                }
                rows << cells.join(u'|');
            }
        }
        QDirIterator files(root, {QStringLiteral("*.md")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            rows << path + u'=' + QString::fromUtf8(fileBytes(path).toHex());
        }
        rows.sort();
        return rows;
    }
    // Every row written to a story table counts; the k-th one fails.
    void installFaults() { writefaults::installWriteFaults(*this, kSuggestionStoryTables); }
    void failWrite(int k) { writefaults::failWrite(*this, k); }
};

// Fails the k-th write for k = 1, 2, ... until the operation succeeds; after
// each failure every row and chapter file equals its state before. Yields the
// writes needed, or -1 when a failure left something changed.
template <class Operation>
int sweepSuggestionFaults(SuggestionSpace& space, Operation operation) {
    return writefaults::sweepWriteFaults(space, std::move(operation), 500);
}

}  // namespace quillory::story::test
