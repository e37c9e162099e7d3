// The submit page over the one-million-word book of the backup benchmarks
// (2,000 chapters) against the local fake social server, signed in, with an
// academy whose policy the book passes (no cover required): the page opened
// to its checklist while the book's published revision is current
// (`BM_OpenToChecklistWithCurrentRevision`: `open_ms`) and after a chapter
// edit, when the page publishes a new revision (`BM_OpenMakingANewRevision`:
// `open_ms`), and the press to the create post, the package built on the
// thread pool and uploaded once (`BM_PressToCreatePost`: `press_ms`). Each
// reports the longest event-loop stall seen by a 5 ms timer (`stall_ms`).
// The book has no cover, so no cover reaches the cloud-backup server.
// Run it from a folder on the real disk (or set QUILLORY_BENCH_DIR).

#include "bench_cloud_backup_book.h"
#include "fake_social_server.h"

#include "features/community/data/quillory_community_repository.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/data/writing_stat_recorder.h"
#include "features/submission/data/quillory_submission_repository.h"
#include "features/submission/domain/publication_gzip.h"
#include "features/submission/domain/publication_json.h"
#include "features/submission/presentation/submit_work_page.h"
#include "features/user/application/user_session_controller.h"
#include "platform/preferences/preference_store.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace quillory;
using test::FakeSocialServer;

// Stands in for the statistics recorder the workspace repository takes and ignores each call, so
// chapter edits cause no statistics writes in the measurements.
class NoStats final : public story::WritingStatRecorder {
public:
    void recordWordCount(qint64, qint64, const QString&) override {}
    void recordChapterCreated(const QString&) override {}
    void recordChaptersAdded(qint64, qint64, const QString&) override {}
};

// The longest gap between two ticks of a 5 ms timer while it lives.
class StallWatch {
public:
    // The clock starts with last_ at 0, so the time up to the first tick counts as a gap too.
    // Ticks are delivered when this thread runs its event loop, which the benchmarks do inside
    // waitOrStop().
    StallWatch() {
        clock_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // With ticks at 5, 10 and 72 ms the gaps are 5, 5 and 62, and 62 is kept. The timer's
            // own interval is part of each gap, so an idle loop reads about 5 and not 0.
            longest_ = std::max(longest_, double(clock_.nsecsElapsed()) / 1e6 - last_);
            last_ = double(clock_.nsecsElapsed()) / 1e6;
        });
        timer_.start(5);
    }
    double longestMs() const { return longest_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    double last_ = 0;
    double longest_ = 0;
};

// A run that cannot reach its state measures nothing.
template <class Predicate>
void waitOrStop(Predicate predicate, const char* what) {
    // The wait runs the event loop between checks, so replies and StallWatch ticks come through
    // while it lasts.
    if (!QTest::qWaitFor(predicate, 60000)) qFatal("submit_work_bench: %s did not happen in 60 s", what);
}

// Answers an upload the way the client can check it: the ids and the content hash are read back
// out of the uploaded package (base64, then gzip, then JSON). The work runs inside the benchmark
// process, so its cost is part of the measured press.
FakeSocialServer::Reply acceptedUpload(const FakeSocialServer::Request& request) {
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(request.body.value("bytesBase64", std::string())));
    const json::Json document = *submission::PublicationJson::read(submission::inflatePublicationPackage(bytes));
    return FakeSocialServer::ok({{"package",
                                  {{"objectId", "obj"},
                                   {"workId", document["workId"]},
                                   {"revisionId", document["revisionId"]},
                                   {"contentHash", document["contentHash"]},
                                   {"sha256", QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString()},
                                   {"sizeBytes", bytes.size()}}}});
}

// One signed-in server and one book on disk for all three benchmarks. What one of them changes,
// such as a published revision or an edited chapter, is still there for the next, so each has to
// bring the book into the state it needs. The members are initialised in declaration order:
// server, session, client, submission repository.
struct SubmitRig {
    SubmitRig() {
        bench::widgetApplication();
        book = std::make_unique<bench::CloudBackupBook>(QStringLiteral("submit-work"));
        workspace = std::make_shared<story::StoryWorkspaceRepository>(book->db, book->covers, book->stories, book->files,
                                                                      std::make_shared<NoStats>());
        // Startup pruning would otherwise compete with the first opens for the disk and the event
        // loop.
        waitOrStop([this] { return !workspace->startupPruneRunning(); }, "the workspace start");
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/mine"), [](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::ok({{"items", json::Json::array({{{"id", "acad-1"}, {"name", "书院"}}})}});
        }, FakeSocialServer::Access::signedIn);
        // A member who may submit, and a policy without a cover, because the book has none.
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id/policy-snapshot"), [](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::ok({{"community", {{"id", "acad-1"}, {"isMember", true}}},
                                         {"permissions", {{"canSubmitWork", true}}},
                                         {"policies", {{"submission", {{"requireCover", false}}}}}});
        });
        // Stays empty even after posts have been accepted, so every opened page is told that there
        // are no earlier submissions, whatever the iterations before it sent.
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/submission"), [](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::items(json::Json::array(), 0, 1, 100);
        }, FakeSocialServer::Access::signedIn);
        server.respond(QStringLiteral("POST"), QStringLiteral("/social/submission/packages"),
                       [](const FakeSocialServer::Request& request, int) { return acceptedUpload(request); },
                       FakeSocialServer::Access::signedIn);
        // The call number gives each created submission an id of its own.
        server.respond(QStringLiteral("POST"), QStringLiteral("/social/submission"), [](const FakeSocialServer::Request&, int call) {
            return FakeSocialServer::item({{"id", "s-" + std::to_string(call)}});
        }, FakeSocialServer::Access::signedIn);
        server.signIn(*session.controller, QStringLiteral("u1"));
    }

    // Makes a new community repository for each page and shares the rest. The two callbacks are
    // empty lambdas instead of unset ones, because calling an empty std::function throws.
    submission::SubmitWorkServices services() {
        submission::SubmitWorkServices services;
        services.workspace = workspace;
        services.communities = community::QuilloryCommunityRepository::create(client, {});
        services.submissions = submissions;
        services.session = session.controller;
        services.snack = [](const QString&) {};
        services.openSubmissions = [](const QString&, const QString&) {};
        return services;
    }

    // Opened, shown, and waited for until its checklist is there.
    std::unique_ptr<submission::SubmitWorkPage> open() {
        auto page = std::make_unique<submission::SubmitWorkPage>(services(), bench::CloudBackupBook::kWork, std::nullopt, false);
        page->resize(460, 820);
        page->show();
        // Waits for the checklist to exist and does not look at what it says.
        waitOrStop([&page] { return page->precheck().has_value(); }, "the checklist");
        return page;
    }

    // The workspace is built on this book's database and stores, so the book is declared first and
    // destroyed last of the two.
    std::unique_ptr<bench::CloudBackupBook> book;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
    FakeSocialServer server;
    test::SocialTestSession session{server};
    std::shared_ptr<social::QuillorySocialClient> client =
        std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens);
    std::shared_ptr<submission::QuillorySubmissionRepository> submissions =
        std::make_shared<submission::QuillorySubmissionRepository>(client, std::make_shared<platform::MemoryPreferenceStore>());
};

// The first caller pays for the setup. Each benchmark calls this before its loop, where nothing is
// timed.
SubmitRig& rig() {
    static SubmitRig shared;
    return shared;
}

void BM_OpenToChecklistWithCurrentRevision(benchmark::State& state) {
    state.counters["target_open_ms"] = 1500;
    state.counters["target_stall_ms"] = 50;
    SubmitRig& r = rig();
    // The page is dropped at once; what stays is the published revision, which the timed opens
    // then find current. It is needed even though the rig is shared, since this benchmark may be
    // the first or the only one run, or follow one that edited the book.
    r.open();  // publishes the book once
    double longest = 0;
    double stall = 0;
    for (auto _ : state) {
        // Starts just before the open timer, so both cover the same stretch. Its result is read
        // while the page is still alive, which keeps the page's destruction out of both numbers.
        StallWatch watch;
        QElapsedTimer timer;
        timer.start();
        const std::unique_ptr<submission::SubmitWorkPage> page = r.open();
        longest = std::max(longest, double(timer.nsecsElapsed()) / 1e6);
        stall = std::max(stall, watch.longestMs());
    }
    state.counters["open_ms"] = longest;
    state.counters["stall_ms"] = stall;
}
// Wall time counts the waiting for the server and for other threads, which the CPU time of this
// thread would miss.
BENCHMARK(BM_OpenToChecklistWithCurrentRevision)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_OpenMakingANewRevision(benchmark::State& state) {
    state.counters["target_open_ms"] = 3000;
    state.counters["target_stall_ms"] = 50;
    SubmitRig& r = rig();
    double longest = 0;
    double stall = 0;
    int edit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The counter makes the text differ from the one last published, which is what forces a
        // new revision; the same text twice would leave the old one current. Each text starts
        // again from the original chapter, so the edits are "...1", "...2", "...3" and the chapter
        // does not grow from round to round.
        r.book->editChapter(1000, bench::CloudBackupBook::chapterText(1000) + QString::number(++edit));
        state.ResumeTiming();
        // Created after the edit, so a stall caused by writing the chapter is not charged to the
        // page.
        StallWatch watch;
        QElapsedTimer timer;
        timer.start();
        const std::unique_ptr<submission::SubmitWorkPage> page = r.open();
        longest = std::max(longest, double(timer.nsecsElapsed()) / 1e6);
        stall = std::max(stall, watch.longestMs());
    }
    state.counters["open_ms"] = longest;
    state.counters["stall_ms"] = stall;
}
BENCHMARK(BM_OpenMakingANewRevision)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PressToCreatePost(benchmark::State& state) {
    state.counters["target_press_ms"] = 3000;
    state.counters["target_stall_ms"] = 50;
    SubmitRig& r = rig();
    double longest = 0;
    double stall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::unique_ptr<submission::SubmitWorkPage> page = r.open();
        // The server keeps the requests of earlier iterations, so the wait below looks for growth
        // beyond this count. In the second iteration of a fresh run it is 1, and the wait ends at
        // 2.
        const qsizetype posts = r.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/submission")).size();
        state.ResumeTiming();
        StallWatch watch;
        QElapsedTimer timer;
        timer.start();
        page->submit();
        waitOrStop([&] { return r.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/submission")).size() > posts; },
                   "the create post");
        // The press ends when the create request has reached the server. Handling the reply is
        // left out of press_ms.
        longest = std::max(longest, double(timer.nsecsElapsed()) / 1e6);
        stall = std::max(stall, watch.longestMs());
        state.PauseTiming();
        // Lets the submission finish, untimed, while its page still exists, so nothing is in
        // flight when the page is destroyed and the next iteration begins.
        waitOrStop([&page] { return !page->isSubmitting(); }, "the submission's end");
        // The library expects a running timer at the end of an iteration, so the second pause has
        // to be closed here.
        state.ResumeTiming();
    }
    state.counters["press_ms"] = longest;
    state.counters["stall_ms"] = stall;
}
BENCHMARK(BM_PressToCreatePost)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
