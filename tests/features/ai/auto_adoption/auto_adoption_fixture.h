/*
 * Drives an adoption from proposal to roll-back for tests. A payload builder shapes what an
 * analysis would suggest, propose stores it and returns its id, adopt hands ids to the adopter
 * together with the chapter row, and rollBack undoes the run. Both work on the current runId,
 * which is filled at construction. To judge the outcome, rows takes comparable table dumps, while
 * itemShape and countersOf turn records and counters into short strings. The fault installers make
 * a chosen write fail, so that a half-done adoption can be examined.
 */
#pragma once
// A story workspace with one analysed chapter, a run to record into and an
// adopter over both; builders of the suggestions an analysis proposes, and
// whole snapshots of the tables an adoption or roll-back may write.

#include "../../story/bond_graph_fixture.h"

#include "features/ai/application/book_analysis_auto_adopter.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/story/data/chapter_card_store.h"
#include "features/story/data/story_suggestion_store.h"

namespace quillory::ai::adoptiontest {

using json::Json;
using quillory::test::run;
using story::test::kWork;

// Every table an adoption or its roll-back may write.
inline const QStringList kAdoptionTables = {
    QStringLiteral("story_works"),       QStringLiteral("story_chapters"),     QStringLiteral("story_chapter_cards"),
    QStringLiteral("story_blocks"),      QStringLiteral("story_graphs"),       QStringLiteral("story_graph_nodes"),
    QStringLiteral("story_graph_edges"), QStringLiteral("story_suggestions"),  QStringLiteral("ai_analysis_run_items"),
    QStringLiteral("ai_analysis_runs")};

inline Json parsed(const char* text) { return Json::parse(text); }

// Members are initialised in declaration order after the base, and later ones use earlier ones:
// the adopter takes runs, and startRun needs runs to create the run behind runId. Keep that order
// when adding fields.
struct AdoptionSpace : story::bondtest::BondSpace {
    QString chapterId = chapterWithText(QStringLiteral("林照推开门，看见苏站在雨里。白在檐下等他们。"));
    WholeBookAnalysisRepository runs{db, clock};
    BookAnalysisAutoAdopter adopter{repository, runs};
    QString runId = startRun();

    // Creates a run over the one chapter and returns its id without touching runId. A test that
    // wants a second run has to assign the id itself, since adopt and rollBack read runId.
    QString startRun() {
        const WholeBookAnalysisPreflight preflight{.workId = kWork, .totalChapters = 1};
        return run(runs.createRun(preflight, kWork)).id;
    }

    // Two analysed versions of the chapter: the current text's facts are
    // `fresh`, those of the text before it `previous`.
    void factVersions(std::vector<story::ChapterFact> previous, std::vector<story::ChapterFact> fresh) {
        // The order matters, as each snapshot is filed under the chapter's hash at that moment.
        // The first save uses the old text's hash, the chapter then gains a closing sentence, and
        // the second save uses the new one. With both saves on one side of the edit, the two
        // versions would share a hash.
        story::ChapterCardStore& cards = repository.cards();
        run(cards.saveChapterFactSnapshot({.chapterId = chapterId, .sourceHash = chapterHash(chapterId), .facts = previous}));
        run(repository.saveChapterMarkdown(chapterId, QStringLiteral("林照推开门，看见苏站在雨里。白在檐下等他们。夜深了。")));
        run(cards.saveChapterFactSnapshot({.chapterId = chapterId, .sourceHash = chapterHash(chapterId), .facts = fresh}));
    }
    // The name serves as both key and canonical name, so the same name in two versions describes
    // one fact that may have changed. The default quote appears in both texts of the chapter.
    static story::ChapterFact fact(story::ChapterFactKind kind, const QString& name, const QString& statement,
                                   const QString& quote = QStringLiteral("雨里")) {
        return {.localKey = name, .kind = kind, .canonicalName = name, .statement = statement, .quote = quote};
    }

    // The chapter as a run lists it, of the given length.
    database::StoryChapter listed(qint64 words = 2000) {
        // Only the copy in memory gets the word count; the stored row is left alone. A test can
        // thus choose the length the adopter sees without writing a long chapter.
        database::StoryChapter row = chapter(chapterId);
        row.wordCount = words;
        return row;
    }
    AutoAdoptOutcome adopt(const QStringList& ids, qint64 words = 2000) {
        return run(adopter.adopt(listed(words), runId, ids));
    }
    RollbackReport rollBack() { return run(adopter.rollbackRun(runId)); }

    // Evidence of this chapter's current text, or of an older version.
    Json evidence(const QString& quote = QStringLiteral("雨里"), bool current = true) {
        // The hash is read while the payload is being built, so evidence made before a change of
        // the chapter text names an older version afterwards.
        Json given = Json::object();
        given["kind"] = "chapterRange";
        given["sourceId"] = json::toUtf8(chapterId);
        given["sourceVersion"] = json::toUtf8(current ? chapterHash(chapterId) : QStringLiteral("older"));
        given["excerptSummary"] = json::toUtf8(quote);
        return given;
    }
    // A proposed analysis suggestion with that payload, target type and target.
    QString propose(Json payload, const QString& targetType = QStringLiteral("block"),
                    const std::optional<QString>& targetId = std::nullopt) {
        story::StorySuggestionDraft draft = analysisDraft(chapterId, std::move(payload), targetType);
        draft.targetId = targetId;
        // Qualified because the propose declared here hides the base's; an unqualified call would
        // look at this struct's version only.
        return SuggestionSpace::propose(std::move(draft));
    }

    // Returns the payload unproposed so that a test can change fields first; newCharacter proposes
    // it as it is.
    Json characterCreate(const QString& name, const QString& tier = QStringLiteral("major")) {
        Json payload = parsed(R"({"mode":"character_block_create","blockKind":"character","summary":"沉静",
                                 "payload":{"tags":["剑客"]}})");
        payload["title"] = json::toUtf8(name);
        payload["analysisRoleTier"] = json::toUtf8(tier);
        payload["evidence"] = evidence();
        return payload;
    }
    QString newCharacter(const QString& name) {
        return propose(characterCreate(name), QStringLiteral("character"));
    }
    // An update of a character block that an earlier adoption made.
    QString characterUpdate(const QString& blockId, const QString& name, const QString& summary) {
        // Carries the target block's id, unlike a creation, and no role tier. The tags equal those
        // of characterCreate, so an update of such a character can differ in its summary alone.
        Json payload = parsed(R"({"mode":"character_block_update","blockKind":"character",
                                 "payload":{"tags":["剑客"]}})");
        payload["title"] = json::toUtf8(name);
        payload["summary"] = json::toUtf8(summary);
        payload["evidence"] = evidence();
        return propose(std::move(payload), QStringLiteral("character"), blockId);
    }
    QString adoptedCharacter(const QString& name) {
        const QString id = character(name);
        // Marks an ordinary character as adopted straight in the table. The adopter is not
        // involved, so the run holds no item for it and a roll-back has nothing recorded to undo.
        sql(QStringLiteral("UPDATE story_blocks SET source_type = 'accepted_suggestion' WHERE id = ?"),
            database::sqlArgs(id));
        return id;
    }
    QString block(const QString& kind, const QString& title, const QString& summary, bool verified = true) {
        Json payload = Json::object();
        payload["mode"] = "block_create";
        payload["blockKind"] = json::toUtf8(kind);
        payload["title"] = json::toUtf8(title);
        payload["summary"] = json::toUtf8(summary);
        payload["analysisImportance"] = "core";
        // An unverified entry differs from a verified one just in its source version, which
        // evidence then sets to "older".
        payload["evidence"] = evidence(QStringLiteral("雨里"), verified);
        payload["payload"] = Json::object();
        return propose(std::move(payload));
    }
    QString worldEntry(const char* mode, const QString& name, bool verified = true) {
        Json payload = Json::object();
        payload["mode"] = mode;
        payload["name"] = json::toUtf8(name);
        payload["title"] = json::toUtf8(name);
        payload["summary"] = json::toUtf8(name + QStringLiteral("的描述"));
        payload["powerValue"] = 90;
        payload["evidence"] = evidence(QStringLiteral("雨里"), verified);
        return propose(std::move(payload), QStringLiteral("world"));
    }
    QString chapterSummary(const QString& summary) {
        // Targets the chapter itself and carries no evidence, unlike the other payload builders.
        Json payload = Json::object();
        payload["mode"] = "chapter_meta";
        payload["summary"] = json::toUtf8(summary);
        return propose(std::move(payload), QStringLiteral("chapter"), chapterId);
    }

    // A relationship review of the named character's lane.
    Json review(const QString& name, const QString& title, const QString& summary,
                const QString& state = QStringLiteral("信任")) {
        Json given = parsed(R"({"mode":"relationship_review","relationshipType":"师徒","relationshipSummary":"重归于好",
                               "eventType":"turn","impact":"high","relationshipChange":"closer"})");
        given["secondaryCharacterName"] = json::toUtf8(name);
        given["title"] = json::toUtf8(title);
        given["summary"] = json::toUtf8(summary);
        given["currentState"] = json::toUtf8(state);
        given["evidence"] = evidence();
        return given;
    }
    QString proposeReview(Json given) { return propose(std::move(given), QStringLiteral("bond_event"), kWork); }
    // A review of the lane's event, as an analysis that found it proposes it.
    Json eventReview(const QString& lane, const QString& event, const QString& summary,
                     const QString& state = QStringLiteral("信任")) {
        // Name and title are the ones reviewedLane uses, so pass the ids it returned.
        Json given = review(QStringLiteral("苏"), QStringLiteral("雨中和解"), summary, state);
        given["characterGraphNodeId"] = json::toUtf8(lane);
        given["bondEventNodeId"] = json::toUtf8(event);
        // Read at build time: a write that raises the event's revision after this leaves the
        // review expecting an older one.
        given["expectedTargetRevision"] = blockOf(event).revision;
        return given;
    }

    // The lane of 苏 and its event, made by a review the author applied.
    std::pair<QString, QString> reviewedLane(const QString& graphId) {
        // Proposes, accepts, then applies without the adopter, so the run gets no items from it.
        // The first id of each kind is returned, so start with a graph that has no lane or event
        // yet.
        const QString id = proposeReview(review(QStringLiteral("苏"), QStringLiteral("雨中和解"), QStringLiteral("两人在雨中和解")));
        run(suggestions().acceptSuggestion(id));
        run(suggestions().applySuggestion(id, true));
        return {idsOf(graphId, QStringLiteral("bond_character")).front(), idsOf(graphId, QStringLiteral("bond_event")).front()};
    }

    // The run's items, oldest first.
    std::vector<database::AiAnalysisRunItem> items(const QString& run = {}) {
        // The qualified name is needed because the parameter run hides the function run. An empty
        // id stands for the current run.
        return quillory::test::run(runs.listItems(run.isEmpty() ? runId : run));
    }
    static Json decodeMap(const QString& text) { return BookAnalysisAutoAdopter::decodeMap(text); }
    QString status(const QString& id) { return suggestion(id).status; }
    database::StoryBlock storedBlock(const QString& id) { return *run(repository.blocks().getBlock(id)); }

    // Every row of the tables, whole, minus the named columns.
    QStringList rows(const QStringList& tables, const QStringList& ignoredColumns = {}) {
        // Each row becomes one string led by its table name, such as table|a|3|null for a text, an
        // integer and a null. Ignored columns are left out altogether, so compare only snapshots
        // taken with the same list.
        QStringList listed;
        for (const QString& table : tables) {
            const database::SqlResult result =
                run(db->select(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table)));
            for (const database::SqlRow& row : result.rows) {
                QStringList cells{table};
                for (size_t i = 0; i < row.size(); ++i) {
                    if (ignoredColumns.contains(result.columns.at(i))) continue;
                    const database::SqlValue& value = row[i];
                    if (const QString* text = std::get_if<QString>(&value)) cells << *text;
                    else if (const qint64* number = std::get_if<qint64>(&value)) cells << QString::number(*number);
                    else if (const double* real = std::get_if<double>(&value)) cells << QString::number(*real);
                    else cells << QStringLiteral("null");
                }
                listed << cells.join(u'|');
            }
        }
        // Sorting drops the row order: a row that was deleted and put back may have another rowid
        // and must still compare equal.
        listed.sort();
        return listed;
    }
    void installFaultsOn(const QStringList& tables) { story::writefaults::installWriteFaults(*this, tables); }
    // As installFaultsOn, counting only the writes made while the suggestion
    // is accepted, its return to "proposed" aside: the writes of its apply.
    // A rolled-back apply takes its counts back with it, so the writes after
    // it must not count, or they would meet the failing number again.
    void installApplyFaults(const QString& suggestionId, const QStringList& tables) {
        sql(QStringLiteral("CREATE TEMP TABLE fault_counter(n INTEGER, k INTEGER)"));
        // n counts the writes and k is the number of the write to fail. With k at 0 nothing fails,
        // since n is raised to 1 before the first comparison, so a pass can serve just to count.
        // Setting k to 3 lets two writes through and stops the third.
        sql(QStringLiteral("INSERT INTO fault_counter VALUES (0, 0)"));
        // The id is pasted into the text because a trigger cannot hold bound parameters. The
        // status is read before the write takes effect, so the step to accepted is not counted,
        // but a step from it to a state other than proposed is.
        const QString applying =
            QStringLiteral("(SELECT status FROM story_suggestions WHERE id = '%1') = 'accepted'").arg(suggestionId);
        for (const QString& table : tables) {
            for (const QString& op : {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")}) {
                // A DELETE has no NEW row, and other tables need not have a status column, so the
                // extra clause is limited to updates of story_suggestions.
                const QString counted = op == u"UPDATE" && table == u"story_suggestions"
                                            ? applying + QStringLiteral(" AND NEW.status <> 'proposed'")
                                            : applying;
                // SQLite runs the trigger once per row, so an UPDATE of three rows counts three.
                // The count goes up first and is compared afterwards; RAISE(ABORT) then undoes the
                // failing statement.
                sql(QStringLiteral("CREATE TEMP TRIGGER fault_%1_%2 BEFORE %2 ON %1 WHEN %3 BEGIN "
                                   "UPDATE fault_counter SET n = n + 1; "
                                   "SELECT RAISE(ABORT, 'fault') WHERE (SELECT n = k FROM fault_counter); END")
                        .arg(table, op, counted));
            }
        }
    }
};

// An item as "kind action target after-keys | before-keys", the target
// named "chapter", "work", "-" for none or "id"; a skip as "skip reason".
inline QString itemShape(const database::AiAnalysisRunItem& item, const QString& chapterId) {
    const Json after = WholeBookAnalysisRepository::decodeJson(item.afterJson);
    if (item.action == u"skip") {
        return QStringLiteral("skip ") + QString::fromStdString(after.value("reason", std::string()));
    }
    // Lists the keys but not the values, so a test fixes which fields were recorded and stays free
    // of generated ids.
    const auto keys = [](const Json& state) {
        QStringList names;
        for (auto it = state.begin(); it != state.end(); ++it) names << QString::fromStdString(it.key());
        return names.join(u',');
    };
    const QString target = !item.targetId                ? QStringLiteral("-")
                           : *item.targetId == chapterId ? QStringLiteral("chapter")
                           : *item.targetId == kWork     ? QStringLiteral("work")
                                                         : QStringLiteral("id");
    // With no before-keys the string still ends in a bar and a space, for example "block create id
    // a,b | ".
    return QStringList{item.kind, item.action, target, keys(after), QStringLiteral("|"),
                       keys(WholeBookAnalysisRepository::decodeJson(item.beforeJson))}
        .join(u' ');
}

// The outcome's non-zero counters as "name=n", in field order.
inline QString countersOf(const AutoAdoptOutcome& outcome) {
    // A counter shows up only if it is listed here, so a new field of the outcome needs its own
    // entry.
    const std::vector<std::pair<const char*, int>> counters = {
        {"charactersCreated", outcome.charactersCreated},
        {"charactersUpdated", outcome.charactersUpdated},
        {"eventsCreated", outcome.eventsCreated},
        {"relationshipsChanged", outcome.relationshipsChanged},
        {"worldFactsCreated", outcome.worldFactsCreated},
        {"worldFactsUpdated", outcome.worldFactsUpdated},
        {"chapterFactsAdded", outcome.chapterFactsAdded},
        {"chapterFactsChanged", outcome.chapterFactsChanged},
        {"chapterFactsRemoved", outcome.chapterFactsRemoved},
        {"unchangedGraphSkipped", outcome.unchangedGraphSkipped},
        {"identityConflicts", outcome.identityConflicts},
        {"duplicatesSkipped", outcome.duplicatesSkipped},
        {"quotaSkipped", outcome.quotaSkipped},
        {"skipped", outcome.skipped},
        {"factsFailed", outcome.factsFailed},
        {"needsReview", outcome.needsReview},
        {"factionsWritten", outcome.factionsWritten},
        {"powerStagesWritten", outcome.powerStagesWritten},
        {"foreshadowingsWritten", outcome.foreshadowingsWritten}};
    QStringList listed;
    for (const auto& [name, value] : counters) {
        // Two events and one skip give "eventsCreated=2 skipped=1"; an outcome of zeros gives an
        // empty string.
        if (value != 0) listed << QString::fromLatin1(name) + u'=' + QString::number(value);
    }
    return listed.join(u' ');
}

}  // namespace quillory::ai::adoptiontest
