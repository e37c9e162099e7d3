/*
 * Tests how a book's chapter summaries are cut into windows and how each window is turned into a
 * navigation through the AI gateway. The planner sorts and checks the chapters and groups them by
 * count, units and tokens; the service then asks the gateway window by window, passing the
 * previous region along, and reuses a cached navigation when its fingerprint still fits.
 * NavigationRig runs the service against a fake server: replies are queued with answer() before
 * generate() is called, and the recorded requests are read back by index. Window sizes in the
 * tests rest on the five-unit default summary of regionChapters().
 */
#include "../ai_gateway_test_rig.h"
#include "ai_gateway_events.h"
#include "scoped_language.h"
#include "task_runner.h"
#include "test_registry.h"

#include "core/app_error.h"
#include "features/ai/application/book_region_navigation_service.h"
#include "features/ai/domain/book_region_window_planner.h"
#include "features/ai/domain/token_estimate.h"

#include <QTest>

using namespace quillory;
using namespace quillory::ai;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;
using quillory::test::aigateway::jsonAnswer;

namespace quillory::ai::test {

// Chapters are numbered from 1 with ids to match, so chapters[i] is chapter i + 1.
std::vector<BookRegionChapter> regionChapters(int count, const QString& summary = QStringLiteral("主角进城。")) {
    std::vector<BookRegionChapter> chapters;
    for (int i = 1; i <= count; ++i) {
        chapters.push_back({QStringLiteral("c%1").arg(i), i, summary});
    }
    return chapters;
}

QString stateErrorText(const std::function<void()>& call) {
    try {
        call();
    } catch (const StateError& error) {
        // Just StateError is turned into text; another exception type goes on to the test. A call
        // that does not throw gives a marker that no expected message equals.
        return error.message();
    }
    return QStringLiteral("(no error)");
}

QString planError(std::vector<BookRegionChapter> chapters) {
    return stateErrorText([&] { BookRegionWindowPlanner().plan(std::move(chapters)); });
}

// FNV-1a over UTF-16 units, written out apart from the product's helper.
QString independentHash(const QString& source) {
    // The 32-bit offset basis of FNV-1a. The product below wraps modulo 2^32 in quint32, which the
    // algorithm relies on.
    quint32 hash = 2166136261u;
    for (const QChar unit : source) {
        // A whole 16-bit unit is mixed in at once, not its bytes, so results for Chinese text
        // differ from a byte-wise FNV-1a.
        hash ^= unit.unicode();
        hash *= 16777619u;
    }
    // Hex without padding, so a hash may have fewer than eight digits, as "c623f1b" does in the
    // fingerprint test.
    return QString::number(hash, 16);
}

json::Json regionReply(const QString& summary, json::Json extra = json::Json::object()) {
    json::Json data = json::Json::object();
    data["summary"] = json::toUtf8(summary);
    // Extra keys are written after the summary, so an extra "summary" would replace the one given.
    for (auto& [key, value] : extra.items()) data[key] = value;
    return data;
}

// The navigation against the gateway fake, with every new window recorded.
struct NavigationRig {
    GatewayRig gateway;
    QList<BookRegionNavigation> told;

    // Queues one reply per expected request. Replies are used in order, so the first belongs to
    // the first window that is not cached.
    void answer(const json::Json& data, int times = 1) {
        for (int i = 0; i < times; ++i) {
            gateway.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/json"), jsonAnswer(data));
        }
    }
    std::vector<BookRegionNavigation> generate(std::vector<BookRegionChapter> chapters,
                                               QHash<QString, BookRegionNavigation> cache = {},
                                               int limit = BookRegionNavigationService::kInputTokenLimit) {
        // The service is local, so run() must finish the task before this function returns.
        BookRegionNavigationService service(*gateway.service, limit);
        return run(service.generate(std::move(chapters), std::move(cache),
                                    [this](const BookRegionNavigation& made) -> QCoro::Task<void> {
                                        // Called for a newly made navigation but not for one taken
                                        // from the cache, which is how the tests tell the two
                                        // apart.
                                        told.append(made);
                                        co_return;
                                    }));
    }
    // Counts over the life of the rig: a second generate() adds to the number, and its bodies
    // follow those of the first.
    int requests() const { return int(gateway.requestsTo(QStringLiteral("/ai/text/json")).size()); }
    json::Json body(int index) const {
        // The index must be below requests(), and the body must be valid JSON, since the parsed
        // value is read without a check.
        return *json::parse(QByteArrayView(gateway.requestsTo(QStringLiteral("/ai/text/json"))[index].body));
    }
    QString userText(int index) const {
        // Message 0 is the system prompt, message 1 the user prompt.
        return json::toQString(body(index)["messages"][1]["content"].get<std::string>());
    }
};

QHash<QString, BookRegionNavigation> cacheOf(const std::vector<BookRegionNavigation>& navigations) {
    QHash<QString, BookRegionNavigation> cache;
    // The service looks a window up by its source fingerprint, so the cache is keyed by it.
    for (const BookRegionNavigation& navigation : navigations) cache.insert(navigation.sourceFingerprint, navigation);
    return cache;
}

}  // namespace quillory::ai::test

using namespace quillory::ai::test;

class BookRegionWindowPlannerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void twentyOneShortSummaries() {
        const auto windows = BookRegionWindowPlanner().plan(regionChapters(21));
        QCOMPARE(windows.size(), std::size_t(2));
        // Twenty chapters are the most a window takes. At 21 x 5 = 105 units the text is far from
        // the unit limit, so the count alone splits here.
        QCOMPARE(windows[0].chapters.size(), std::size_t(20));
        QCOMPARE(windows[1].chapters.size(), std::size_t(1));
        QCOMPARE(windows[1].firstChapterNumber(), 21);
    }

    void emptyInputGivesNoWindow() { QVERIFY(BookRegionWindowPlanner().plan({}).empty()); }

    void sortsAndTrims() {
        // Given in reverse, and with spaces around the summary of chapter 2.
        std::vector<BookRegionChapter> chapters{{QStringLiteral("b"), 2, QStringLiteral(" 乙 ")},
                                                {QStringLiteral("a"), 1, QStringLiteral("甲")}};
        const auto windows = BookRegionWindowPlanner().plan(chapters);
        QCOMPARE(windows[0].chapters[0].chapterId, QStringLiteral("a"));
        QCOMPARE(windows[0].chapters[1].summary, QStringLiteral("乙"));
    }

    // The product's limits: 5,000 Chinese units weigh 3,500 tokens, so the
    // units close the window; with a lower token budget Chinese text meets
    // the tokens first.
    void chineseTextAndTheTokenLimit() {
        const QString chinese(250, QChar(u'城'));  // 175 tokens
        const auto product = BookRegionWindowPlanner().plan(regionChapters(21, chinese));
        QCOMPARE(product[0].chapters.size(), std::size_t(20));
        // An eighteenth chapter would bring 18 x 175 = 3,150 tokens, over the lowered budget of
        // 3,000.
        const auto byTokens = BookRegionWindowPlanner({.maxTokens = 3'000}).plan(regionChapters(21, chinese));
        QCOMPARE(byTokens[0].chapters.size(), std::size_t(17));  // 17 x 175 = 2,975; 17 x 250 = 4,250 units
        // A seventeenth chapter would bring 17 x 300 = 5,100 units, over the limit of 5,000.
        const auto byUnits = BookRegionWindowPlanner().plan(regionChapters(21, QString(300, QChar(u'a'))));
        QCOMPARE(byUnits[0].chapters.size(), std::size_t(16));  // 16 x 300 = 4,800 units
    }

    void failures_data() {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("summaries");
        QTest::addColumn<QString>("error");
        const QString order = QStringLiteral("区域导航要求无重复且连续的章节身份和顺序。");
        // The planner does not bridge a missing chapter: 4 after 2 gets the same message as a
        // repeated id or a number below 1.
        QTest::newRow("gap") << QList<int>{1, 2, 4} << QStringList{"a", "b", "c"} << QStringList{"x", "x", "x"}
                             << order;
        QTest::newRow("repeated id") << QList<int>{1, 2, 3} << QStringList{"a", "b", "a"}
                                     << QStringList{"x", "x", "x"} << order;
        QTest::newRow("number 0") << QList<int>{0, 1} << QStringList{"a", "b"} << QStringList{"x", "x"} << order;
        QTest::newRow("blank summary") << QList<int>{1, 2} << QStringList{"a", "b"} << QStringList{"x", " \n"}
                                       << QStringLiteral("第2章缺少可用概要。");
        // One unit over the limit. A summary is not split between windows, so one that cannot fit
        // alone is an error.
        QTest::newRow("5,001 units") << QList<int>{1} << QStringList{"a"} << QStringList{QString(5'001, u'a')}
                                     << QStringLiteral("第1章概要已超过单窗口预算。");
    }
    void failures() {
        QFETCH(QList<int>, numbers);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, summaries);
        QFETCH(QString, error);
        std::vector<BookRegionChapter> chapters;
        // The three columns are read side by side, so a row must give them the same length.
        for (qsizetype i = 0; i < numbers.size(); ++i) chapters.push_back({ids[i], numbers[i], summaries[i]});
        QCOMPARE(planError(chapters), error);
    }
};

QUILLORY_TEST_CLASS(BookRegionWindowPlannerTest)

class BookRegionNavigationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:

    // The separator is six characters, not U+001E, and the first window's
    // source starts with "|": pinned with a value computed apart.
    void fingerprint() {
        const BookRegionWindow window{{{QStringLiteral("c1"), 1, QStringLiteral("甲")},
                                       {QStringLiteral("c2"), 2, QStringLiteral(" 乙 ")}}};
        // The form is first chapter, last chapter, hash. The summary of chapter 2 is trimmed
        // before it is hashed, as the source on the next line shows.
        QCOMPARE(BookRegionNavigationService::fingerprintFor(window, QString()), QStringLiteral("1-2-c623f1b"));
        QCOMPARE(independentHash(QStringLiteral("|c1:1:甲\\u001ec2:2:乙")), QStringLiteral("c623f1b"));
        const BookRegionWindow next{{{QStringLiteral("c3"), 3, QStringLiteral("丙")}}};
        // The previous window's fingerprint opens the source, so a change in one window also
        // changes the fingerprints of the windows after it.
        QCOMPARE(BookRegionNavigationService::fingerprintFor(next, QStringLiteral("1-2-abc")),
                 QStringLiteral("3-3-") + independentHash(QStringLiteral("1-2-abc|c3:3:丙")));
    }

    void oneWindowOneRequest() {
        NavigationRig rig;
        rig.answer(regionReply(QStringLiteral(" 主角初入京城。 ")));
        const auto navigations = rig.generate(regionChapters(3));
        QCOMPARE(rig.requests(), 1);
        // The first window has no previous region, so the text goes straight from the range to the
        // chapter list.
        QCOMPARE(rig.userText(0), QStringLiteral("技术窗口：第1～3章。\n以下仅是当前窗口的顺序章概要，不是已经分好的小节奏：\n"
                                                 "第1章：主角进城。\n第2章：主角进城。\n第3章：主角进城。\n"));
        const json::Json body = rig.body(0);
        QCOMPARE(json::textForm(body["action"]), QStringLiteral("summarizeChapter"));
        QCOMPARE(json::textForm(body["qualityTier"]), QStringLiteral("standard"));
        // These two settings are left out of the request altogether, not sent as null or zero.
        QVERIFY(!body.contains("maxOutputTokens") && !body.contains("reasoning"));
        QCOMPARE(body["temperature"].get<double>(), 0.3);
        QCOMPARE(json::toQString(body["messages"][0]["content"].get<std::string>()),
                 BookRegionNavigationService::systemPrompt());
        QCOMPARE(navigations.size(), std::size_t(1));
        // The reply had spaces around it; the stored summary is trimmed.
        QCOMPARE(navigations[0].summary, QStringLiteral("主角初入京城。"));
        QCOMPARE(navigations[0].startChapter, 1);
        QCOMPARE(navigations[0].endChapter, 3);
        QCOMPARE(rig.told.size(), 1);
    }

    // The book's language is read from its summaries, whatever the app's.
    void anEnglishBookIsAskedInEnglish() {
        NavigationRig rig;
        rig.answer(regionReply(QStringLiteral("Mara arrives.")));
        rig.generate(regionChapters(2, QStringLiteral("Mara reaches the harbour.")));
        // The app's language is not set in this test; the English summaries alone lead to the
        // English prompt.
        QCOMPARE(json::toQString(rig.body(0)["messages"][0]["content"].get<std::string>()),
                 BookRegionNavigationService::systemPrompt(WritingOutputLanguage::english));
        QCOMPARE(rig.userText(0), QStringLiteral("Technical window: chapters 1-2.\nBelow are only this window's chapter "
                                                 "summaries in order, not beats already divided:\n"
                                                 "Chapter 1: Mara reaches the harbour.\n"
                                                 "Chapter 2: Mara reaches the harbour.\n"));
    }

    // The previous region rides along: its summary, threads and last three chapters.
    void previousRegionBlock() {
        NavigationRig rig;
        rig.answer(regionReply(QStringLiteral("前区"), {{"openThreads", {"旧仇", "婚约"}}}));
        rig.answer(regionReply(QStringLiteral("后区")));
        rig.generate(regionChapters(21));
        // Window 2 holds just chapter 21. Chapters 18-20 are repeated for continuity and marked as
        // not to be judged for boundaries again.
        QCOMPARE(rig.userText(1), QStringLiteral("技术窗口：第21～21章。\n前一区域：前区\n尚未收束：旧仇；婚约\n"
                                                 "前一区域末尾章节（仅供衔接，不再判断边界）：\n"
                                                 "第18章：主角进城。\n第19章：主角进城。\n第20章：主角进城。\n\n"
                                                 "以下仅是当前窗口的顺序章概要，不是已经分好的小节奏：\n"
                                                 "第21章：主角进城。\n"));
    }

    void carriedTextIsCut() {
        const BookRegionWindow previousWindow{{{QStringLiteral("c1"), 1, QString(300, u'城')}}};
        BookRegionNavigation previous;
        previous.summary = QString(700, u'城');
        previous.openThreads = {QString(400, u'线')};
        const BookRegionWindow window{{{QStringLiteral("c2"), 2, QStringLiteral("乙")}}};
        const QString text = BookRegionNavigationService::userPrompt(window, &previousWindow, &previous);
        // 400 tokens hold 571 units of weight 14; 240 hold 342; 160 hold 228.
        QVERIFY(text.contains(QStringLiteral("前一区域：") + QString(571, u'城') + QStringLiteral("\n")));
        QVERIFY(text.contains(QStringLiteral("尚未收束：") + QString(342, u'线') + QStringLiteral("\n")));
        QVERIFY(text.contains(QStringLiteral("第1章：") + QString(228, u'城') + QStringLiteral("\n")));
    }

    void cacheReuse() {
        NavigationRig rig;
        rig.answer(regionReply(QStringLiteral("区域")), 3);
        // Fifty chapters make windows 1-20, 21-40 and 41-50, hence three replies and three
        // requests.
        const auto first = rig.generate(regionChapters(50));
        QCOMPARE(first.size(), std::size_t(3));
        QCOMPARE(rig.requests(), 3);
        // Cleared so that the check after the cached run sees new navigations alone.
        rig.told.clear();

        QCOMPARE(rig.generate(regionChapters(50), cacheOf(first)), first);
        QCOMPARE(rig.requests(), 3);
        QVERIFY(rig.told.isEmpty());

        auto changed = regionChapters(50);
        // Index 24 is chapter 25, in the second window. The first window keeps its fingerprint;
        // the third loses its own because it is chained to the second.
        changed[24].summary = QStringLiteral("主角出城。");
        rig.answer(regionReply(QStringLiteral("区域")), 2);
        rig.generate(changed, cacheOf(first));
        QCOMPARE(rig.requests(), 5);
        QCOMPARE(rig.told.size(), 2);
        QCOMPARE(rig.told[0].startChapter, 21);
        // Requests 0-2 belong to the first run, so the two regenerated windows are at 3 and 4.
        QVERIFY(rig.userText(3).startsWith(QStringLiteral("技术窗口：第21～40章。")));
        QVERIFY(rig.userText(4).startsWith(QStringLiteral("技术窗口：第41～50章。")));
    }

    void cachedWindowWithOtherEndIsGeneratedAgain() {
        NavigationRig rig;
        rig.answer(regionReply(QStringLiteral("区域")), 2);
        const auto first = rig.generate(regionChapters(5));
        QHash<QString, BookRegionNavigation> cache = cacheOf(first);
        // The key still matches but the stored range does not: a cached navigation is reused only
        // if its end chapter is that of the window, here 5.
        cache.begin()->endChapter = 4;
        rig.generate(regionChapters(5), cache);
        QCOMPARE(rig.requests(), 2);
    }

    void readingTheReply_data() {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QList<int>>("boundaries");
        QTest::addColumn<QStringList>("turns");
        // The window is chapters 11-20. Of the list, 20 is the window's last chapter, the second
        // 12 a repeat, "15" a string, 31.0 beyond the window and 10 before it, which leaves 12 and
        // 19.
        QTest::newRow("boundaries") << QByteArray(R"({"boundaryChapters":[20,12,12,"15",31.0,10,19]})")
                                    << QList<int>{12, 19} << QStringList{};
        QTest::newRow("seven turns")
            << QByteArray(R"({"turns":["一"," ","二",3,"三","四","五","六","七"]})") << QList<int>{}
            << QStringList{"一", "二", "三", "四", "五"};
        // A list of the wrong type is read as empty; the navigation is still made from its
        // summary.
        QTest::newRow("malformed lists") << QByteArray(R"({"turns":"x","openThreads":{},"boundaryChapters":12})")
                                         << QList<int>{} << QStringList{};
    }
    void readingTheReply() {
        QFETCH(QByteArray, extra);
        QFETCH(QList<int>, boundaries);
        QFETCH(QStringList, turns);
        NavigationRig rig;
        rig.answer(regionReply(QStringLiteral("区域")));
        // The odd reply goes to the second window, so the first one is generated from a plain
        // reply.
        rig.answer(regionReply(QStringLiteral("区域"), *json::parse(QByteArrayView(extra))));
        auto chapters = regionChapters(20);
        // Nine summaries of 5 units and this one of 4,955 make exactly 5,000, which is still
        // accepted; chapter 11 opens the second window.
        chapters[9].summary = QString(5'000 - 9 * 5, u'a');  // fills window 1 up to chapter 10
        const auto navigations = rig.generate(chapters);
        QCOMPARE(navigations.size(), std::size_t(2));
        QCOMPARE(navigations[1].startChapter, 11);
        QCOMPARE(navigations[1].endChapter, 20);
        QCOMPARE(navigations[1].boundaryChapters, boundaries);
        QCOMPARE(navigations[1].turns, turns);
        QVERIFY(navigations[1].openThreads.isEmpty());
    }

    void failures_data() {
        QTest::addColumn<QString>("firstSummary");
        QTest::addColumn<QString>("secondSummary");
        QTest::addColumn<int>("extraTokens");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("language");
        QTest::newRow("spaces") << "区域" << "   " << 6'000 << QStringLiteral("第21～21章导航摘要为空") << "zh";
        // Window 1 is 20 short lines; window 2 carries 400 tokens of the first summary.
        QTest::newRow("over the budget") << QString(600, u'城') << "区域" << 250
                                         << QStringLiteral("第21～21章导航输入超预算：") << "zh";
        // The author reads the failure in the app's language.
        QTest::newRow("spaces, English app") << "区域" << "   " << 6'000
                                             << QStringLiteral("chapters 21-21: the navigation summary is empty")
                                             << "en";
        QTest::newRow("over the budget, English app") << QString(600, u'城') << "区域" << 250
                                                      << QStringLiteral("chapters 21-21: navigation input over budget")
                                                      << "en";
    }
    void failures() {
        QFETCH(QString, firstSummary);
        QFETCH(QString, secondSummary);
        QFETCH(int, extraTokens);
        QFETCH(QString, error);
        QFETCH(QString, language);
        // Sets the app's language for this row. The book stays Chinese, so the English rows show
        // that the error text follows the app and not the book.
        const quillory::test::ScopedLanguage appLanguage(language);
        NavigationRig rig;
        rig.answer(regionReply(firstSummary));
        rig.answer(regionReply(secondSummary));
        // The limit is set relative to the system prompt, so a change in its wording does not move
        // the rows: 250 tokens are left for the user text, less than the 400 carried over.
        const int limit = estimateTokens(BookRegionNavigationService::systemPrompt()) + extraTokens;
        const QString text = stateErrorText([&] { rig.generate(regionChapters(21, QStringLiteral("甲")), {}, limit); });
        QVERIFY2(text.startsWith(error), qPrintable(text));
        // The first window was reported before the second failed, so a caller that saves
        // navigations as they come keeps it.
        QCOMPARE(rig.told.size(), 1);
    }

    void gatewayErrorsPassThrough() {
        NavigationRig rig;
        rig.gateway.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/json"),
                                   FakeQuilloryServer::answerJson(402, {{"ok", false}, {"code", "insufficient_credits"}}));
        // Checks just that an exception leaves generate(); its type is not pinned.
        QVERIFY_THROWS_EXCEPTION(std::exception, rig.generate(regionChapters(3)));
    }
};

// Each class is registered by itself, while the single .moc include below serves both Q_OBJECT
// classes of the file.
QUILLORY_TEST_CLASS(BookRegionNavigationTest)
#include "book_region_navigation_test.moc"
