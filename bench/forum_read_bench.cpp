// A forum reply of 10,000 articles, what forum moderation reads, into
// article records.

#include "bench_support.h"

#include "core/json.h"
#include "features/community/domain/forum_records.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

using namespace quillory;

// Times how a forum reply becomes article records, in two steps: the text into JSON, then each
// JSON item into a record. This function makes one item from its index, with remainders varying
// the counts, flags and authors; article 9, for example, is hidden because 9 % 9 is 0. The
// benchmark puts 10,000 of them under "items" and serializes them once, before the loop. With 600
// bytes of content in each, the body is over 6 MB.
json::Json forumBenchArticle(int index) {
    return json::Json{{"id", "art-" + std::to_string(index)},
                      {"forumId", "forum-" + std::to_string(index % 20)},
                      {"userId", "u-" + std::to_string(index % 500)},
                      {"title", "帖子 " + std::to_string(index)},
                      {"content", std::string(600, 'z')},
                      {"tags", json::Json::array({"讨论", "求助"})},
                      {"viewCount", index * 3},
                      {"likeCount", index % 200},
                      {"commentCount", index % 60},
                      {"topLevelCommentCount", index % 40},
                      {"isPinned", index % 50 == 0},
                      {"moderationStatus", index % 9 == 0 ? "hidden" : "approved"},
                      {"user", {{"nickname", "作者 " + std::to_string(index % 500)}, {"avatarUrl", "https://x/a.png"}}},
                      {"likedByViewer", false},
                      {"authorIsFollowed", index % 7 == 0},
                      {"communityId", "c-1"},
                      {"communityName", "书院"},
                      {"createdAt", "2026-11-01T08:00:00Z"},
                      {"updatedAt", "2026-12-01T08:00:00Z"}};
}

void BM_ReplyOf10000Articles(benchmark::State& state) {
    state.counters["target_time_ms"] = 80;
    bench::application();
    json::Json items = json::Json::array();
    for (int i = 0; i < 10000; ++i) items.push_back(forumBenchArticle(i));
    const QByteArray body = json::dumpCompact(json::Json{{"items", items}});
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The view refers to the bytes of body without copying them, and each round parses them
        // again from the start.
        const json::Json reply = json::parseOutside(QByteArrayView(body)).value();
        const qint64 parsed = timer.nsecsElapsed();
        QList<community::ForumArticleItem> articles;
        // Reserving up front keeps regrowth of the list out of the record time.
        articles.reserve(10000);
        for (const json::Json& item : reply.at("items")) articles.append(community::ForumArticleItem::fromJson(item));
        // The clock runs on from the parse, so this is the total: with 30 ms parsed and 50 ms
        // here, the records took 20 ms.
        const qint64 read = timer.nsecsElapsed();
        state.SetIterationTime(double(read) / 1e9);
        // Where the time goes: the text into the app's JSON, then the records.
        state.counters["parse_ms"] = double(parsed) / 1e6;
        state.counters["records_ms"] = double(read - parsed) / 1e6;
        // Runs after the time is stored, so the check costs nothing in the result.
        if (articles.size() != 10000 || articles.back().title.isEmpty()) state.SkipWithError("not every article read");
    }
}
BENCHMARK(BM_ReplyOf10000Articles)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
