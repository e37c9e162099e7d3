/*
 * Gives ladder tests a rhythm workspace, a gateway fake and an open analysis run in one object. A
 * test adds chapters with summaries, queues replies and runs the ladder; it then looks at the
 * requests the fake received, the run's items, or a text dump of the ladder's tables. A dump taken
 * before and after an action shows whether it changed a row.
 */
#pragma once
// A rhythm workspace with a run to record into and a gateway fake on
// 127.0.0.1: chapters with summaries, summary replies, and the run's items
// and the tables a summary write touches, as text.

#include "../ai_gateway_test_rig.h"
#include "../rhythm/rhythm_space.h"

#include "features/ai/data/whole_book_analysis_repository.h"

#include <QDirIterator>

namespace quillory::ai::test {

using quillory::test::FakeQuilloryServer;

// Used both for queueing replies and for counting requests. With two different paths, calls()
// would stay at 0 while replies were being used up.
inline const QString kLadderJsonPath = QStringLiteral("/ai/text/json");

// Every table a ladder run may write.
inline const QStringList kLadderTables = {QStringLiteral("story_blocks"), QStringLiteral("story_suggestions"),
                                          QStringLiteral("ai_analysis_run_items"),
                                          QStringLiteral("ai_analysis_runs")};

// An accepted answer with the members a summary needs. Tests usually vary the summary; billed and
// turn are there for cost checks and for replies with a different turn.
inline FakeQuilloryServer::Reply ladderReply(const QString& summary, double billed = 1, const char* turn = "转折") {
    json::Json data{{"summary", json::toUtf8(summary)},
                    {"turn", turn},
                    {"openThreads", json::Json::array({"线一", "线二"})},
                    {"entityChanges", json::Json::array({"林照：犹豫→决断"})}};
    return FakeQuilloryServer::answerJson(200, {{"ok", true}, {"data", data}, {"billing", {{"billedUnits", billed}}}});
}

// Only a code, with no data or billing, which is the form of an error answer.
inline FakeQuilloryServer::Reply ladderRefusal(int status, const char* code) {
    return FakeQuilloryServer::answerJson(status, json::Json{{"code", code}});
}

// Members are built in the order they are declared, after the base. runs needs the base's db and
// clock, and runId calls startRun(), which needs runs, so runId has to stay below it.
struct LadderSpace : RhythmSpace {
    GatewayRig gateway;
    WholeBookAnalysisRepository runs{db, clock};
    QString runId = startRun();

    // Can be called again for a further run; runId keeps the first one unless the test assigns it.
    QString startRun() {
        return run(runs.createNodeRun(QStringLiteral("chapter_ancestors"), QStringLiteral("x"), Json::object(),
                                      Json::object(), kWork))
            .id;
    }
    // Body chapters whose summaries are "第n章概要".
    void summarisedChapters(int count) {
        chapters(count);
        // Goes over the whole of chapterIds, not just the new chapters, so a second call writes
        // the summaries of earlier ones again. Index 0 gets number 1.
        for (qsizetype i = 0; i < chapterIds.size(); ++i) {
            summarise(chapterIds[i], QStringLiteral("第%1章概要。").arg(i + 1));
        }
    }
    void summarise(const QString& chapterId, const QString& summary) {
        // Sets the title to the same fixed text each time, because the update takes both values.
        run(repository.updateChapterOutline(chapterId, summary, QStringLiteral("Chapter")));
    }
    void reply(FakeQuilloryServer::Reply answer) {
        gateway.server.enqueue(QStringLiteral("POST"), kLadderJsonPath, std::move(answer));
    }
    qsizetype calls() const { return gateway.requestsTo(kLadderJsonPath).size(); }
    // The user text of the k-th request.
    QString sentUser(qsizetype k) const {
        // k counts from 0 and has to be below calls(). The parse result is used without a check,
        // so the request must hold valid JSON.
        const json::Json sent = *json::parse(QByteArrayView(gateway.requestsTo(kLadderJsonPath)[k].body));
        // Message 0 is the system text, message 1 the user text.
        return json::toQString(sent["messages"][1]["content"].get<std::string>());
    }

    database::StoryBlock blockOf(const QString& label) { return storedBlock(blocks[label]); }
    Json payloadOf(const QString& label) { return WholeBookAnalysisRepository::decodeJson(blockOf(label).payloadJson); }
    void setBlock(const QString& label, std::optional<Json> payload, std::optional<QString> sourceType,
                  std::optional<QString> summary) {
        run(repository.blocks().updateBlockRecord(blocks[label], std::move(payload), std::move(sourceType),
                                                  std::move(summary), std::nullopt));
    }

    // "<action> <kind> <title or summary> <reason>" per item of the run, oldest first.
    QStringList items(const QString& ofRun = {}) {
        QStringList lines;
        // Without an argument this lists the space's own run. A run opened by the code under test
        // has its own id, which has to be passed in.
        for (const database::AiAnalysisRunItem& item : run(runs.listItems(ofRun.isEmpty() ? runId : ofRun))) {
            const Json after = WholeBookAnalysisRepository::decodeJson(item.afterJson);
            QString line = item.action + u' ' + item.kind;
            // The order is fixed by this list, and members the item lacks are left out. An item
            // with just a summary gives "update node_summary 小节奏甲".
            for (const char* key : {"title", "summary", "reason"}) {
                if (after.contains(key)) line += u' ' + json::toQString(after[key].get<std::string>());
            }
            lines << line;
        }
        return lines;
    }

    // The "update" items of every run.
    qint64 updateItems() {
        const database::SqlResult result = run(db->select(
            QStringLiteral("SELECT count(*) FROM ai_analysis_run_items WHERE action = 'update'")));
        // count(*) gives one row even when nothing matches, so front() has something to return.
        return std::get<qint64>(result.rows.front().front());
    }

    // Every row of the ladder's tables, whole.
    QStringList snapshot() {
        QStringList rows;
        for (const QString& table : kLadderTables) {
            // The table name is put into the text because SQL can't bind one; it comes from the
            // constant list above. Ordering by rowid keeps two dumps comparable, and * takes in
            // each column without naming it.
            const database::SqlResult result =
                run(db->select(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table)));
            for (const database::SqlRow& row : result.rows) {
                // The table's name leads each line, so equal rows of different tables stay apart.
                QStringList cells{table};
                for (const database::SqlValue& value : row) {
                    // A value that is neither text, integer nor real is written as null.
                    if (const QString* text = std::get_if<QString>(&value)) cells << *text;
                    else if (const qint64* number = std::get_if<qint64>(&value)) cells << QString::number(*number);
                    else if (const double* real = std::get_if<double>(&value)) cells << QString::number(*real);
                    else cells << QStringLiteral("null");
                }
                rows << cells.join(u'|');
            }
        }
        return rows;
    }
    // Uses the same list of tables as snapshot(), so the tables where a write can be made to fail
    // are the ones whose rows are compared afterwards.
    void installFaults() { story::writefaults::installWriteFaults(*this, kLadderTables); }
};

}  // namespace quillory::ai::test
