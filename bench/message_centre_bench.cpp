// The message centre at length: a trend tab grown to 10,000 messages (500
// pages of 20) by scrolling, with the event-loop time of each appended page
// and of a scrolled frame; and a conversation of 10,000 messages (a server
// that ignores the limit) sorted and shown, scrolled frame by frame, with the
// process's resident memory after showing it.

#include "bench_support.h"

#include "features/message/data/message_repository.h"
#include "features/message/presentation/message_list_tab.h"
#include "features/message/presentation/message_private_conversation_page.h"
#include "features/message/presentation/message_tile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QCoreApplication>
#include <QDeadlineTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using namespace quillory;
using namespace quillory::message;

// Feeds the message tab and the conversation page from an in-memory repository whose items are
// computed from their index, so no network or disk read is part of the loading times. This total
// bounds both sources: paging stops at it, and the conversation returns that many items in one
// answer. Each benchmark shows its widget, waits for the first load, forces the list's layout and
// then times scrolled frames. The results are the counters, with percentile() reducing the
// samples, rather than the framework's own time.
constexpr int kMessages = 10'000;

// Everything follows from the index. Message 39 is a comment from me to peer and unread; message
// 40 is a favour from peer to me and read, as only the first 40 are unread. Senders' names repeat
// every 37.
MessageItem benchMessage(int index, MessageType type) {
    MessageItem item;
    item.id = QStringLiteral("m-%1").arg(index);
    item.type = type;
    item.event = index % 3 == 0 ? MessageEvent::Comment : MessageEvent::Favor;
    item.fromId = index % 2 == 0 ? QStringLiteral("peer") : QStringLiteral("me");
    item.toId = index % 2 == 0 ? QStringLiteral("me") : QStringLiteral("peer");
    item.fromName = QStringLiteral("读者 %1").arg(index % 37);
    item.message = QStringLiteral("第 %1 条：灯塔那段写得真好，期待下一章，人物的动机很清楚，节奏也稳。").arg(index);
    item.referId = QStringLiteral("/reader/w-%1").arg(index % 11);
    // Each index is 97 seconds older than the one before, so index 0 is the newest and the whole
    // set spans about 11 days.
    item.created = 1'760'000'000'000LL - qint64(index) * 97'000;
    item.isRead = index >= 40;
    return item;
}

// Answers from memory at once: the trend list in pages, the conversation whole.
class MemoryMessages final : public MessageRepository {
public:
    QCoro::Task<qint64> fetchUnreadCount(QString) override { co_return 0; }
    QCoro::Task<qint64> fetchUnreadCountByType(MessageType, QString) override { co_return 0; }
    QCoro::Task<MessagePage> fetchMessages(MessageQuery query) override {
        MessagePage page;
        // The end is cut at the total. With start 9,980 and limit 20 it yields items 9,980 to
        // 9,999, and hasMore turns false because 10,000 is not below 10,000. A start past the
        // total gives an empty page.
        for (qint64 i = query.start; i < std::min<qint64>(kMessages, query.start + query.limit); ++i) {
            page.items.append(benchMessage(int(i), MessageType::Trend));
        }
        page.hasMore = query.start + query.limit < kMessages;
        co_return page;
    }
    QCoro::Task<MessagePage> fetchPrivateConversation(QString) override {
        MessagePage page;
        // Items leave here newest first, and hasMore keeps its default.
        for (int i = 0; i < kMessages; ++i) page.items.append(benchMessage(i, MessageType::Private));
        co_return page;
    }
    QCoro::Task<MessageConversationPage> fetchPrivateConversations(qint64, qint64) override { co_return {}; }
    // The marking calls report success but store nothing: a later fetch computes the same isRead
    // values from the index again.
    QCoro::Task<bool> markAsRead(QString, QString) override { co_return true; }
    QCoro::Task<bool> markConversationRead(QString, QString) override { co_return true; }
    QCoro::Task<bool> markAllRead(MessageType, QString) override { co_return true; }
    QCoro::Task<void> deleteMessage(QString) override { co_return; }
    QCoro::Task<MessageItem> sendPrivateMessage(QString, QString, QString, QString) override { co_return MessageItem{}; }
};

MessageScreenServices benchServices() {
    MessageScreenServices services;
    services.repository = std::make_shared<MemoryMessages>();
    services.signedIn = [] { return true; };
    // Must match the id used in benchMessage, which makes every odd message one of the user's own.
    // Each call of benchServices also creates a separate repository.
    services.userId = [] { return QStringLiteral("me"); };
    return services;
}

// Runs the event loop until done holds or ten seconds passed.
template <class Done>
void waitFor(Done done) {
    // The deadline starts with the call. AllEvents returns once the queue is empty, so the loop
    // polls done() instead of sleeping, and the 10 caps one pass at 10 ms.
    QDeadlineTimer limit(10'000);
    while (!done() && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Takes a copy because it sorts. The index is share times the count, rounded down and held to the
// last element: 200 samples at 0.95 give index 190, and a share of 1.0 gives 200, cut to 199, the
// maximum.
double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

// Frames of scrolling the view 120 pixels at a time.
std::vector<double> scrolledFrames(QAbstractItemView& view, int count) {
    std::vector<double> frames;
    QScrollBar* bar = view.verticalScrollBar();
    // Starts from the top so that every run covers the same stretch: 200 steps ask for 24,000 in
    // all, and the bar stops at its maximum if the list is shorter.
    bar->setValue(0);
    for (int i = 0; i < count; ++i) {
        QElapsedTimer frame;
        frame.start();
        bar->setValue(bar->value() + 120);
        // repaint() paints before it returns, whereas update() would only queue the work and leave
        // it outside the sample.
        view.viewport()->repaint();
        frames.push_back(double(frame.nsecsElapsed()) / 1e6);
    }
    return frames;
}

double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The kernel gives this value in kB: a line with 204800 kB yields 200. Where the file or
        // the line is absent the result is 0, as it is on systems without /proc.
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return 0;
}

void BM_TrendTabScrolledTo10000(benchmark::State& state) {
    state.counters["target_append_p95_ms"] = 10;
    state.counters["target_frame_p95_ms"] = 16;
    bench::widgetApplication();
    for (auto _ : state) {
        MessageListTab tab(MessageType::Trend, benchServices(), 0, QStringLiteral("empty"));
        tab.resize(520, 800);
        tab.show();
        // The first page comes from opening the tab, so it must be in before the appends are
        // timed.
        waitFor([&tab] { return !tab.isLoading(); });
        std::vector<double> appends;
        while (tab.hasMore()) {
            const qsizetype before = tab.items().size();
            QElapsedTimer append;
            append.start();
            tab.loadMore();
            // Lays the new rows out at once; otherwise that cost would slip to a later event and
            // be missing from the append time.
            tab.list()->doItemsLayout();
            appends.push_back(double(append.nsecsElapsed()) / 1e6);
            // If a call added nothing while hasMore() stayed true, the loop would never end.
            if (tab.items().size() == before) break;
        }
        const std::vector<double> frames = scrolledFrames(*tab.list(), 200);
        state.counters["messages"] = double(tab.items().size());
        state.counters["append_p95_ms"] = percentile(appends, 0.95);
        state.counters["append_max_ms"] = percentile(appends, 1.0);
        state.counters["frame_p95_ms"] = percentile(frames, 0.95);
    }
}
BENCHMARK(BM_TrendTabScrolledTo10000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ConversationOf10000(benchmark::State& state) {
    state.counters["target_shown_ms"] = 150;
    state.counters["target_frame_p95_ms"] = 16;
    state.counters["target_resident_growth_mb"] = 40;
    bench::widgetApplication();
    // Taken after the application is set up, so Qt's own start is not counted as growth.
    const double before = residentMegabytes();
    for (auto _ : state) {
        QElapsedTimer shown;
        shown.start();
        MessagePrivateConversationPage page(benchServices(), QStringLiteral("peer"), QStringLiteral("读者"), std::nullopt);
        page.resize(520, 800);
        page.show();
        waitFor([&page] { return !page.isLoading(); });
        auto* list = page.findChild<MessageBubbleList*>();
        // Forces the layout of the bubbles before the clock is read, so shown_ms includes it.
        list->doItemsLayout();
        state.counters["shown_ms"] = double(shown.nsecsElapsed()) / 1e6;
        state.counters["frame_p95_ms"] = percentile(scrolledFrames(*list, 200), 0.95);
        // Read after the scrolling and while page is still alive, so it covers the messages, the
        // layout and whatever painting allocated. It is a difference for the whole process.
        state.counters["resident_growth_mb"] = residentMegabytes() - before;
        state.counters["messages"] = double(page.messages().size());
    }
}
BENCHMARK(BM_ConversationOf10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
