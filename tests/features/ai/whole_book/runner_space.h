/*
 * Builds a small generated work in a temporary database and wires a real runner to a scripted HTTP
 * server. The constructor generates the work, adjusts its outline and installs one handler for the
 * text endpoint; from then on each request flows through answer(), which consults the shared
 * ChapterScript before it falls back to a fixed reply. runAll() drives a runner to its end and
 * gathers its progress, and the query methods read back what was requested and stored. The script
 * is the state shared between the test and the server's thread, so a mutex guards it.
 */
#pragma once
// A generated work over a real database with a whole-book runner against
// the gateway fake. The fake answers each analysis by the chapter the
// request names: a scripted reply for that chapter when one waits, else an
// analysis that renames the chapter's summary and mentions one character.
// Summaries (navigation and ladder) get a short summary.

#include "../ai_gateway_test_rig.h"
#include "ai_gateway_events.h"
#include "fake_single_shot_timer.h"
#include "generated_story_work.h"
#include "task_runner.h"
#include "temporary_story_repository.h"

#include "core/clock.h"
#include "core/single_shot_timer.h"
#include "features/ai/application/whole_book_analysis_runner.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/data/whole_book_analysis_repository.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QTimer>

#include <deque>

namespace quillory::ai::test {

using quillory::test::FakeQuilloryServer;
using quillory::test::run;

// Retry waits that pass at once, recorded.
class InstantRunnerTimer final : public SingleShotTimer {
public:
    // The wanted delay is only noted. The callback still goes through the event loop with a zero
    // timer, so it never runs inside this call, and Qt drops it if the context object is destroyed
    // first.
    void singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) override {
        delays.push_back(delay);
        QTimer::singleShot(0, context, std::move(callback));
    }
    std::vector<std::chrono::milliseconds> delays;
};

// Scripted analysis replies by chapter number, shared with the server's thread.
class ChapterScript {
public:
    void add(int chapterNumber, FakeQuilloryServer::Reply reply) {
        // Replies for one chapter queue up and are served in the order added. Two failures
        // followed by a success, for example, script a chapter that gets through on its third
        // request.
        QMutexLocker lock(&mutex_);
        replies_[chapterNumber].push_back(std::move(reply));
    }
    std::optional<FakeQuilloryServer::Reply> take(int chapterNumber) {
        QMutexLocker lock(&mutex_);
        auto found = replies_.find(chapterNumber);
        // A chapter that was never scripted and one whose replies are used up look the same to the
        // caller: both fall back to the default analysis.
        if (found == replies_.end() || found->second.empty()) return std::nullopt;
        FakeQuilloryServer::Reply reply = std::move(found->second.front());
        found->second.pop_front();
        return reply;
    }

private:
    QMutex mutex_;
    std::map<int, std::deque<FakeQuilloryServer::Reply>> replies_;
};

inline QString runnerSpaceAction(const QByteArray& body) {
    const std::optional<json::Json> parsed = json::parse(QByteArrayView(body));
    // A body that is not a JSON object gives an empty action, which answer() handles like a
    // summary request and analysisRequests() leaves out.
    return parsed && parsed->is_object() ? json::textForm((*parsed)["action"]) : QString();
}

// The chapter an analysis request is about; 0 when it names none.
inline int runnerSpaceChapter(const QByteArray& body) {
    static const QRegularExpression current(QStringLiteral("当前章节：第(\\d+)章"));
    // The pattern is matched against the raw body, before any JSON decoding, so the Chinese text
    // has to arrive as plain UTF-8 and not as escapes. A body containing "当前章节：第12章" gives 12.
    const QRegularExpressionMatch match = current.match(QString::fromUtf8(body));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

struct RunnerSpaceShape {
    int chapters = 8;
    bool outline = true;
};

// Members are initialised before the constructor body runs, in the order declared at the end of
// the struct. The store comes first because runs and settings are built from its database.
struct RunnerSpace {
    explicit RunnerSpace(RunnerSpaceShape shape = {}) {
        quillory::test::GeneratedWorkShape generated;
        generated.chapters = shape.chapters;
        generated.chapterChars = 160;
        generated.characters = 4;
        generated.worldEntries = 2;
        generated.writingNorms = 0;
        generated.factions = 0;
        generated.bondCharacters = 0;
        generated.bondEvents = 0;
        generated.rhythmStages = shape.outline ? 1 : 0;
        generated.beatsPerStage = 2;
        generated.outlineSuggestions = 0;
        generated.foreshadowings = 0;
        work = quillory::test::generateStoryWork(store.repository, generated);
        if (shape.outline) {
            // Summaries the ladder may rewrite, as an earlier analysis left them.
            sql(QStringLiteral("UPDATE story_blocks SET source_type = 'ai' WHERE kind LIKE 'rhythm_%'"));
        } else {
            // Without an outline the work must have no rhythm graph at all, not merely an empty
            // one. Nodes go first, so that none is left naming a deleted graph.
            sql(QStringLiteral("DELETE FROM story_graph_nodes WHERE graph_id = ?"), {work.workId + QStringLiteral("-rhythm")});
            sql(QStringLiteral("DELETE FROM story_graphs WHERE id = ?"), {work.workId + QStringLiteral("-rhythm")});
        }
        // The handler captures the script pointer and a copy of the names instead of this, because
        // it is called on the server's thread. Replies added to the script later are still seen,
        // since both sides share one object.
        gateway.server.respond(QStringLiteral("POST"), QStringLiteral("/ai/text/json"),
                               [script = script, names = work.characterNames](
                                   const FakeQuilloryServer::Request& request, int) {
                                   return answer(*script, names, request);
                               });
    }

    static FakeQuilloryServer::Reply answer(ChapterScript& script, const QStringList& names,
                                            const FakeQuilloryServer::Request& request) {
        namespace aigateway = quillory::test::aigateway;
        if (runnerSpaceAction(request.body) != QStringLiteral("analyzeChapter")) {
            json::Json data = json::Json::object();
            data["summary"] = "众人在长街重逢，旧事浮出水面。";
            data["turns"] = json::Json::array({"重逢"});
            data["openThreads"] = json::Json::array({"失落的城"});
            data["boundaryChapters"] = json::Json::array();
            return aigateway::jsonAnswer(data, aigateway::billing(0.5, 100), aigateway::usage(100, 20));
        }
        const int number = runnerSpaceChapter(request.body);
        if (std::optional<FakeQuilloryServer::Reply> scripted = script.take(number)) return *scripted;
        return analysisOf(number, names);
    }

    // A summary for the chapter and its first speaker with a quote from its text.
    static FakeQuilloryServer::Reply analysisOf(int number, const QStringList& names) {
        namespace aigateway = quillory::test::aigateway;
        json::Json data = json::Json::object();
        data["chapter"] = json::Json{{"summary", json::toUtf8(QStringLiteral("第%1章：主角穿过长街").arg(number))}};
        json::Json character = json::Json::object();
        // The step of three picks the speaker by chapter. With the four characters generated here,
        // chapters 1 to 4 take indexes 0, 3, 2 and 1, and chapter 5 starts again at 0.
        const QString name = names.isEmpty() ? QStringLiteral("无名") : names[((number - 1) * 3) % names.size()];
        character["name"] = json::toUtf8(name);
        character["evidence"] = json::toUtf8(name + QStringLiteral("说道"));
        data["characters"] = json::Json::array({character});
        return aigateway::jsonAnswer(data, aigateway::billing(1.25, 100), aigateway::usage(900, 300));
    }

    void sql(const QString& statement, database::SqlArgs args = {}) {
        run(store.db->execute(statement, std::move(args)));
    }
    WholeBookAnalysisPreflight preflight(const QStringList& ids) const {
        // The total stays that of the whole work even when only some chapters are to be analysed:
        // three ids out of eight chapters give a total of 8.
        return {.workId = work.workId, .totalChapters = qint64(work.chapterIds.size()), .toAnalyzeChapterIds = ids};
    }
    WholeBookAnalysisPreflight preflightOfAll() const { return preflight(work.chapterIds); }

    std::unique_ptr<WholeBookAnalysisRunner> makeRunner(std::shared_ptr<SingleShotTimer> timers = nullptr) {
        // With no timer given, retries go through the instant one, and the waits they asked for
        // can be read from retryTimer->delays.
        return std::make_unique<WholeBookAnalysisRunner>(store.repository, runs, settings, *gateway.service,
                                                         SystemClock::instance(),
                                                         timers ? std::move(timers) : retryTimer);
    }
    // A run of the runner to its end; the reports are kept.
    WholeBookAnalysisRunResult runAll(WholeBookAnalysisRunner& runner, WholeBookAnalysisPreflight given) {
        // Reports are appended and never cleared here, so a second run on the same space, such as
        // a resumed one, follows the first in the list.
        return run(runner.run([this](const WholeBookAnalysisProgress& p) { reports.push_back(p); }, std::move(given)));
    }

    QList<FakeQuilloryServer::Request> analysisRequests(int chapterNumber = 0) const {
        QList<FakeQuilloryServer::Request> seen;
        for (const auto& request : gateway.requestsTo(QStringLiteral("/ai/text/json"))) {
            if (runnerSpaceAction(request.body) != QStringLiteral("analyzeChapter")) continue;
            if (chapterNumber == 0 || runnerSpaceChapter(request.body) == chapterNumber) seen.append(request);
        }
        return seen;
    }
    int otherRequests() const {
        // Both kinds of request share one path, so the others are found by subtraction: ten
        // requests with eight analyses leave two.
        return int(gateway.requestsTo(QStringLiteral("/ai/text/json")).size() - analysisRequests().size());
    }
    QStringList messages() const {
        QStringList all;
        for (const WholeBookAnalysisProgress& report : reports) all << report.message;
        return all;
    }
    std::vector<database::AiAnalysisRunItem> items(const QString& runId, const QString& kind) {
        return run(runs.listItemsOfKind(runId, kind));
    }
    database::AiAnalysisRun record(const QString& runId) { return run(runs.getRunOrThrow(runId)); }
    void setWordCount(int position, qint64 words) {
        // Only the stored count changes, the chapter's text stays as generated. The position
        // counts from 0, unlike chapterTitle() and ids(), which take chapter numbers from 1.
        run(store.db->execute(QStringLiteral("UPDATE story_chapters SET word_count = ? WHERE id = ?"),
                              {database::SqlValue(words), database::SqlValue(work.chapterIds[position])}));
    }
    QString chapterTitle(int number) {
        return run(store.repository.getChapterOrThrow(work.chapterIds[number - 1])).title;
    }
    // The ids of chapter numbers first to last.
    QStringList ids(int first, int last) const { return work.chapterIds.mid(first - 1, last - first + 1); }

    quillory::test::TemporaryStoryRepository store;
    quillory::test::GeneratedWork work;
    WholeBookAnalysisRepository runs{store.db, SystemClock::instance()};
    AiPromptConfigStore settings{store.db};
    GatewayRig gateway;
    std::shared_ptr<ChapterScript> script = std::make_shared<ChapterScript>();
    std::shared_ptr<InstantRunnerTimer> retryTimer = std::make_shared<InstantRunnerTimer>();
    std::vector<WholeBookAnalysisProgress> reports;
};

}  // namespace quillory::ai::test
