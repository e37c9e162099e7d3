// Comments read from their two sources: one server reply of 5,000 comments
// (1,000 top-level with four replies each, 200-character contents) into
// entries, and the reader's 5,000 stored annotations of one work listed as
// comments through the real database, the store's load included.

#include "bench_support.h"
#include "task_runner.h"

#include "core/clock.h"
#include "core/json.h"
#include "data/database/app_database.h"
#include "features/comments/domain/comment_entry.h"
#include "features/reader/data/local_reader_annotation_comment_repository.h"
#include "features/reader/data/reader_local_state_repository.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace quillory;

// Comments come in threads of five: an index divisible by 5 is the top-level comment and the next
// four reply to it. Index 7 falls in thread 1, so its parentId is "c-5" and its replyToUserId is
// "u-5", the same id the parent gets as its author. User ids repeat after 300.
json::Json commentBenchItem(int index) {
    const int thread = index / 5;
    const bool reply = index % 5 != 0;
    json::Json item{{"id", "c-" + std::to_string(index)},
                    {"author", {{"id", "u-" + std::to_string(index % 300)},
                                {"name", "读者 " + std::to_string(index % 300)},
                                {"avatar", "https://example.com/a.png"}}},
                    {"content", std::string(200, 'y')},
                    {"status", "approved"},
                    {"likeCount", index % 97},
                    {"replyCount", reply ? 0 : 4},
                    {"pinned", false},
                    {"createdAt", "2026-12-01T08:00:00Z"}};
    // A top-level item leaves both keys out instead of sending them as null.
    if (reply) {
        item["parentId"] = "c-" + std::to_string(thread * 5);
        item["replyToUserId"] = "u-" + std::to_string((thread * 5) % 300);
    }
    return item;
}

void BM_ServerReplyOf5000Comments(benchmark::State& state) {
    // The target is reported next to the measured time; nothing here compares the two or fails a
    // slow run.
    state.counters["target_time_ms"] = 40;
    bench::application();
    json::Json items = json::Json::array();
    for (int i = 0; i < 5000; ++i) items.push_back(commentBenchItem(i));
    // The reply is serialized once, before the loop, so the timed part holds the parse and the
    // building of the entries but not the making of the text.
    const QByteArray body = json::dumpCompact(json::Json{{"items", items}});
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const json::Json reply = json::parseOutside(QByteArrayView(body)).value();
        QList<comments::CommentEntry> entries;
        entries.reserve(5000);
        for (const json::Json& item : reply.at("items")) entries.append(comments::CommentEntry::fromRemoteJson(item));
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // The last item has index 4999, and 4999 % 5 is 4, so it must be a reply. A missing
        // parentId there means the thread link was lost even though the count is right.
        if (entries.size() != 5000 || !entries.back().parentId) state.SkipWithError("not every comment read");
    }
}
BENCHMARK(BM_ServerReplyOf5000Comments)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

class CommentBenchClock final : public Clock {
public:
    // A fixed time keeps the store's clock the same in each run.
    qint64 nowMs() const override { return 1'700'000'000'000; }
};

void BM_LocalAnnotationsOf5000(benchmark::State& state) {
    state.counters["target_time_ms"] = 80;
    bench::application();
    QTemporaryDir dir(bench::benchFolder(QStringLiteral("comment-read")));
    auto db = std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    CommentBenchClock clock;
    auto store = std::make_shared<reader::DatabaseReaderLocalStateRepository>(db, clock);
    for (int i = 0; i < 5000; ++i) {
        reader::ReaderAnnotationSnapshot note;
        note.id = QStringLiteral("a-%1").arg(i);
        note.workId = QStringLiteral("w1");
        // With 5,000 notes over 2,000 chapters, the first 1,000 chapters hold three notes and the
        // rest two. Because 2,000 is a multiple of 40, notes of one chapter share a paragraph too:
        // notes 3, 2003 and 4003 all sit in ch-3 at paragraph 3 and differ in their times.
        note.chapterId = QStringLiteral("ch-%1").arg(i % 2000);
        note.chapterTitle = QStringLiteral("第 %1 章").arg(i % 2000);
        note.anchor.chapterId = note.chapterId;
        note.anchor.paragraphIndex = i % 40;
        note.selectedText = QString(60, QChar(u'句'));
        note.body = QString(200, QChar(u'注'));
        note.createdAt = 1'600'000'000'000 + i;
        note.updatedAt = note.createdAt;
        // Each write is run to its end before the next begins, all of it before the timed loop.
        test::run(store->upsertAnnotation(note));
    }
    reader::LocalReaderAnnotationCommentRepository source(store);
    // The work id must equal the notes' workId, or the listing misses them and the count check
    // below stops the run.
    const comments::CommentTarget target = comments::CommentTarget::localWork(QStringLiteral("Book"), QStringLiteral("w1"));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QList<comments::CommentEntry> entries = test::run(source.listComments(target));
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (entries.size() != 5000) state.SkipWithError("not every annotation listed");
    }
}
BENCHMARK(BM_LocalAnnotationsOf5000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
