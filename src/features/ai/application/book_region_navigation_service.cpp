/*
 * Turns chapter summaries into a list of region results, one model request per planned window
 * unless a cached result fits. generate() runs the windows strictly in order, because both the
 * fingerprint and the prompt of a window are built from the result before it. For a miss,
 * request() assembles the two messages, checks their estimated size, calls the gateway and reads
 * the JSON reply through the helpers at the top. Those helpers drop malformed list entries
 * quietly, while a missing summary ends the run with an error. The windows, the results so far and
 * the chosen language live in generate(), so the service keeps no state from a run in its own
 * code.
 */
#include "features/ai/application/book_region_navigation_service.h"

#include "features/ai/data/backend_ai_service.h"
#include "features/ai/domain/ai_builtin_text.h"
#include "features/ai/domain/ai_gateway_results.h"
#include "features/ai/domain/token_estimate.h"
#include "core/app_error.h"
#include "core/fnv_hash.h"
#include "core/text.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace quillory::ai {
namespace {

// The label cap applies to each list read from a reply. The token caps bound what the previous
// region adds to a prompt: at most 400 + 240 + 3 × 160 = 1,120 estimated tokens, besides headings
// and chapter labels.
constexpr int kNavigationListedLabels = 5;
constexpr int kNavigationPreviousSummaryTokens = 400;
constexpr int kNavigationPreviousThreadsTokens = 240;
constexpr int kNavigationPreviousChapterTokens = 160;
constexpr int kNavigationPreviousChaptersCarried = 3;

// The token cut, one unit shorter where it would end inside a surrogate pair.
QString cutNavigationText(const QString& text, int limit) {
    QString cut = truncateToTokens(text, limit);
    if (text::splitsSurrogatePair(text, cut.size())) {
        cut.chop(1);
    }
    return cut;
}

QString navigationWindowRange(const BookRegionWindow& window,
                              WritingOutputLanguage language = WritingOutputLanguage::chinese) {
    const QString range = language == WritingOutputLanguage::english ? QStringLiteral("chapters %1-%2")
                                                                     : QStringLiteral("第%1～%2章");
    return range.arg(window.firstChapterNumber()).arg(window.lastChapterNumber());
}

QString navigationChapterLabel(int number, WritingOutputLanguage language) {
    return (language == WritingOutputLanguage::english ? QStringLiteral("Chapter %1: ") : QStringLiteral("第%1章："))
        .arg(number);
}

// Reads a reply list leniently: a missing key or a value that is not an array gives an empty list,
// not an error. Only accepted labels count towards the cap, so ["a", 3, " ", "b"] yields "a" and
// "b", and a list of seven good labels keeps the first five.
QStringList navigationLabels(const json::Json& data, const char* key) {
    QStringList labels;
    const auto found = data.find(key);
    if (found == data.end() || !found->is_array()) {
        return labels;
    }
    for (const json::Json& value : *found) {
        if (labels.size() >= kNavigationListedLabels) {
            break;
        }
        if (!value.is_string()) {
            continue;
        }
        const QString label = text::trimmed(json::toQString(value.get<std::string>()));
        if (!label.isEmpty()) {
            labels.append(label);
        }
    }
    return labels;
}

// Keeps the chapter numbers in the half-open range from first up to but excluding last, so the
// window's own end is not recorded as a boundary. For chapters 11 to 20, a reply of [18, 12, 18,
// 20, 9] becomes [12, 18].
QList<int> navigationBoundaries(const json::Json& data, int first, int last) {
    QList<int> boundaries;
    const auto found = data.find("boundaryChapters");
    if (found == data.end() || !found->is_array()) {
        return boundaries;
    }
    QSet<int> seen;
    for (const json::Json& value : *found) {
        if (!value.is_number_integer()) {
            continue;
        }
        // Read as 64 bits and range-checked before narrowing. The order of the tests matters: the
        // cast to int is reached only once the value is known to lie between two ints.
        const qint64 chapter = value.get<qint64>();
        if (chapter < first || chapter >= last || seen.contains(int(chapter))) {
            continue;
        }
        seen.insert(int(chapter));
        boundaries.append(int(chapter));
    }
    std::sort(boundaries.begin(), boundaries.end());
    return boundaries;
}

}  // namespace

// The JSON keys named here are the ones request() looks up in the reply. Renaming one means
// changing both language versions and the lookup together, or that field reads as absent.
QString BookRegionNavigationService::systemPrompt(WritingOutputLanguage language) {
    if (language == WritingOutputLanguage::english) {
        return QStringLiteral(
            "You draw a temporary map of the regions of a long novel from the chapter summaries given alone; never "
            "invent facts or take a technical window for a real plot boundary. "
            "Return only JSON: {\"summary\":\"the region's plot line in at most 200 words\",\"turns\":[\"key "
            "turn\"],\"openThreads\":[\"plot left open across windows\"],\"boundaryChapters\":[12,18]}. "
            "Give a chapter number only where the plot shows it closing, never because a technical window ends. "
            "summary tells how the plot, the characters, their relationships and the world change; plot that has "
            "not ended goes into openThreads. "
            "Use the threads the previous region left to judge whether this stretch continues an earlier arc, but "
            "judge no boundary again in the overlapping chapters given for reference. "
            "[Output language] Write in English.");
    }
    return QStringLiteral(
        "你负责长篇小说的临时区域导航，只依据提供的章节概要，不得编造事实或把技术分窗作为正式剧情边界。"
        "仅返回JSON：{\"summary\":\"300字以内区域剧情脉络\",\"turns\":[\"关键转折\"],\"openThreads\":"
        "[\"跨窗口未完结情节\"],\"boundaryChapters\":[12,18]}。只在有剧情收束证据时填章号，不能因技术窗口结束而填入。"
        "summary描述剧情发展、人物成长、关系和世界变化；未结束的剧情必须写在openThreads。"
        "结合前一区域留下的线索判断当前区间是否延续旧弧，但不得对重叠参考章节重复作边界判断。");
}

QString BookRegionNavigationService::userPrompt(const BookRegionWindow& window,
                                                const BookRegionWindow* previousWindow,
                                                const BookRegionNavigation* previous,
                                                WritingOutputLanguage language) {
    const bool english = language == WritingOutputLanguage::english;
    QString text = (english ? QStringLiteral("Technical window: ") : QStringLiteral("技术窗口：")) +
                   navigationWindowRange(window, language) + (english ? QStringLiteral(".\n") : QStringLiteral("。\n"));
    // The carried section needs both pointers; with either one null it is left out whole, as for
    // the first window.
    if (previous != nullptr && previousWindow != nullptr) {
        text += (english ? QStringLiteral("Previous region: ") : QStringLiteral("前一区域：")) +
                cutNavigationText(previous->summary, kNavigationPreviousSummaryTokens);
        // The threads are joined before the cut, so when they exceed the cap the last ones in the
        // list are lost first.
        text += (english ? QStringLiteral("\nStill open: ") : QStringLiteral("\n尚未收束：")) +
                cutNavigationText(previous->openThreads.join(english ? QStringLiteral("; ") : QStringLiteral("；")),
                                  kNavigationPreviousThreadsTokens);
        text += english ? QStringLiteral("\nLast chapters of the previous region (for continuity only; judge no "
                                         "boundary in them):\n")
                        : QStringLiteral("\n前一区域末尾章节（仅供衔接，不再判断边界）：\n");
        const std::size_t count = previousWindow->chapters.size();
        // The comparison comes first because the subtraction is unsigned and would wrap for a
        // short window. Ten chapters start at index 7 and carry the last three; two chapters start
        // at 0 and carry both.
        const std::size_t from = count > kNavigationPreviousChaptersCarried ? count - kNavigationPreviousChaptersCarried : 0;
        for (std::size_t i = from; i < count; ++i) {
            const BookRegionChapter& chapter = previousWindow->chapters[i];
            text += navigationChapterLabel(chapter.chapterNumber, language) +
                    cutNavigationText(chapter.summary, kNavigationPreviousChapterTokens) + QStringLiteral("\n");
        }
        text += QStringLiteral("\n");
    }
    text += english ? QStringLiteral("Below are only this window's chapter summaries in order, not beats already "
                                     "divided:\n")
                    : QStringLiteral("以下仅是当前窗口的顺序章概要，不是已经分好的小节奏：\n");
    // The current window's summaries go in uncut. Their size is bounded only by the budget check
    // in request().
    for (const BookRegionChapter& chapter : window.chapters) {
        text += navigationChapterLabel(chapter.chapterNumber, language) + chapter.summary + QStringLiteral("\n");
    }
    return text;
}

// Feeding the previous fingerprint into the hash chains the windows: editing one chapter summary
// changes its window's fingerprint and, through the chain, normally those of the windows after it.
// Summaries are trimmed first, so whitespace around them has no effect. The prompt wording is not
// part of the source, so editing it leaves stored results matching. A window of chapters 1 to 10
// gives "1-10-" followed by the hash.
QString BookRegionNavigationService::fingerprintFor(const BookRegionWindow& window,
                                                    const QString& previousFingerprint) {
    // Six characters, not the control character: stored fingerprints depend on it.
    static const QString separator = QStringLiteral("\\u001e");
    QString source = previousFingerprint + QStringLiteral("|");
    bool first = true;
    for (const BookRegionChapter& chapter : window.chapters) {
        if (!first) {
            source += separator;
        }
        first = false;
        source += chapter.chapterId + QStringLiteral(":") + QString::number(chapter.chapterNumber) +
                  QStringLiteral(":") + text::trimmed(chapter.summary);
    }
    return QStringLiteral("%1-%2-").arg(window.firstChapterNumber()).arg(window.lastChapterNumber()) +
           fnv::hexUnpadded(fnv::hash32Utf16(source));
}

QCoro::Task<std::vector<BookRegionNavigation>> BookRegionNavigationService::generate(
    std::vector<BookRegionChapter> chapters, QHash<QString, BookRegionNavigation> cache, NewNavigation onNew) {
    // The language is settled once from the whole book, so each window is asked in the same one.
    // This must happen before plan(), which takes the chapters by move.
    QString written;
    for (const BookRegionChapter& chapter : chapters) written += chapter.summary + u'\n';
    const WritingOutputLanguage language = detectWritingOutputLanguage(written, appWritingOutputLanguage());
    const std::vector<BookRegionWindow> windows = planner_.plan(std::move(chapters));
    std::vector<BookRegionNavigation> navigations;
    navigations.reserve(windows.size());
    const BookRegionWindow* previousWindow = nullptr;
    for (const BookRegionWindow& window : windows) {
        // Taken afresh for each window, since the vector grows at the end of the loop body. A
        // cached result serves as the previous region just like a new one, and its stored
        // fingerprint continues the chain.
        const BookRegionNavigation* previous = navigations.empty() ? nullptr : &navigations.back();
        const QString fingerprint = fingerprintFor(window, previous != nullptr ? previous->sourceFingerprint : QString());
        const auto cached = cache.constFind(fingerprint);
        // A matching key is not enough: the entry must also cover the same chapters and hold a
        // summary that is not blank. Otherwise the window is requested again.
        if (cached != cache.constEnd() && cached->startChapter == window.firstChapterNumber() &&
            cached->endChapter == window.lastChapterNumber() && !text::isBlank(cached->summary)) {
            navigations.push_back(*cached);
        } else {
            BookRegionNavigation made = co_await request(window, previousWindow, previous, fingerprint, language);
            // Awaited before the next request, so if a later window throws, the results made
            // earlier have already been handed over. An exception from the callback itself ends
            // the run.
            if (onNew) {
                co_await onNew(made);
            }
            navigations.push_back(std::move(made));
        }
        // Points into the windows vector, which stays unchanged for the whole loop, so the pointer
        // remains valid across the awaits.
        previousWindow = &window;
    }
    co_return navigations;
}

// The window and previous-region arguments are references into generate()'s frame, which must
// outlive this coroutine; awaiting it at once ensures that.
QCoro::Task<BookRegionNavigation> BookRegionNavigationService::request(const BookRegionWindow& window,
                                                                       const BookRegionWindow* previousWindow,
                                                                       const BookRegionNavigation* previous,
                                                                       QString fingerprint,
                                                                       WritingOutputLanguage language) {
    const QString system = systemPrompt(language);
    const QString user = userPrompt(window, previousWindow, previous, language);
    const int tokens = estimateTokens(system) + estimateTokens(user);
    // Checked before the gateway is called. A total equal to the limit passes: with the default,
    // 6,000 goes through and 6,001 throws. The error text follows the app's language, not the
    // book's.
    if (tokens > inputTokenLimit_) {
        throw StateError(navigationWindowRange(window, appWritingOutputLanguage()) +
                         aiBuiltinText("导航输入超预算：%1 tokens", ": navigation input over budget, %1 tokens").arg(tokens));
    }
    QList<ChatMessage> messages{ChatMessage{QStringLiteral("system"), system},
                                ChatMessage{QStringLiteral("user"), user}};
    const AiServiceJsonOptions options{.qualityTier = QStringLiteral("standard"), .temperature = 0.3};
    const AiJsonResult result =
        co_await gateway_.analyzeJsonWithOptions(QStringLiteral("summarizeChapter"), std::move(messages), options);
    const auto summary = result.data.find("summary");
    const QString summaryText = summary != result.data.end() && summary->is_string()
                                    ? text::trimmed(json::toQString(summary->get<std::string>()))
                                    : QString();
    // A missing, non-string or blank summary fails the window even if the lists are filled,
    // because the next prompt carries this summary and the cache lookup rejects blank ones.
    if (summaryText.isEmpty()) {
        throw StateError(navigationWindowRange(window, appWritingOutputLanguage()) +
                         aiBuiltinText("导航摘要为空", ": the navigation summary is empty"));
    }
    BookRegionNavigation navigation;
    navigation.startChapter = window.firstChapterNumber();
    navigation.endChapter = window.lastChapterNumber();
    navigation.summary = summaryText;
    navigation.turns = navigationLabels(result.data, "turns");
    navigation.openThreads = navigationLabels(result.data, "openThreads");
    // The range comes from the window, not from the reply, so the model cannot shift which
    // chapters a result covers.
    navigation.boundaryChapters = navigationBoundaries(result.data, navigation.startChapter, navigation.endChapter);
    navigation.sourceFingerprint = std::move(fingerprint);
    // A reply without billing data is recorded as costing 0.
    navigation.cost = result.billing ? result.billing->billedUnits : 0.0;
    co_return navigation;
}

}  // namespace quillory::ai
