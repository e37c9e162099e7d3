/*
 * Measures a generated chapter text against its plan: its length and bounds, phrases that seem to
 * come from the next chapter's summary, speakers nobody has listed, and listed names that occur.
 * The results are only gathered, with no verdict here. The phrase and name searches compare short
 * windows of text as views into strings that live through the call, so no view may be kept beyond
 * it. The unknown-name search is a heuristic built on words that often follow a speaker's name.
 */
#include "features/ai/domain/chapter_prose_checks.h"

#include "features/ai/domain/chapter_prose_generation.h"
#include "core/text.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

namespace quillory::ai {
namespace {

// Caps the leaks and the unknown names; mentioned names are not capped.
constexpr int kCpcMaxEntries = 5;

// Captures two or three Chinese characters right before a speech or gesture verb, trying three
// first. The match can therefore take in a character that precedes the name: 看见张三说道 captures 见张三.
// The pattern is static, so it is built once.
const QRegularExpression& cpcNameBeforeVerb() {
    static const QRegularExpression pattern(QStringLiteral(
        "([\\x{4e00}-\\x{9fa5}]{2,3})(?:说道|问道|笑道|答道|应道|沉声|低声|冷声|开口|点头|摇头|皱眉|冷哼|转身|抬手|看向|望着|抬头|低头)"));
    return pattern;
}

// Pronouns, adverbs and other common words that can stand before such a verb. They are compared
// with the whole candidate, not with its parts.
const QSet<QString>& cpcStopWords() {
    static const QSet<QString> words{
        QStringLiteral("他们"), QStringLiteral("我们"), QStringLiteral("你们"), QStringLiteral("她们"),
        QStringLiteral("自己"), QStringLiteral("心里"), QStringLiteral("心中"), QStringLiteral("众人"),
        QStringLiteral("那人"), QStringLiteral("此人"), QStringLiteral("对方"), QStringLiteral("两人"),
        QStringLiteral("三人"), QStringLiteral("一人"), QStringLiteral("一声"), QStringLiteral("一边"),
        QStringLiteral("一直"), QStringLiteral("一时"), QStringLiteral("这时"), QStringLiteral("那时"),
        QStringLiteral("此时"), QStringLiteral("此刻"), QStringLiteral("顿时"), QStringLiteral("随即"),
        QStringLiteral("随后"), QStringLiteral("接着"), QStringLiteral("忽然"), QStringLiteral("突然"),
        QStringLiteral("只是"), QStringLiteral("但是"), QStringLiteral("于是"), QStringLiteral("然后"),
        QStringLiteral("不过"), QStringLiteral("同时"), QStringLiteral("似乎"), QStringLiteral("仿佛"),
        QStringLiteral("好像"), QStringLiteral("不禁"), QStringLiteral("终于"), QStringLiteral("依旧"),
        QStringLiteral("仍然"), QStringLiteral("竟然"), QStringLiteral("果然"), QStringLiteral("原来"),
        QStringLiteral("所有"), QStringLiteral("整个"), QStringLiteral("半个"), QStringLiteral("一下"),
        QStringLiteral("一刻"), QStringLiteral("周围"), QStringLiteral("四周"), QStringLiteral("身后"),
        QStringLiteral("面前"), QStringLiteral("眼前"), QStringLiteral("手中"), QStringLiteral("肩上"),
        QStringLiteral("声音"),
    };
    return words;
}

// A lone or paired surrogate lies outside the range, so the window needs no decoding.
bool cpcIsCjkWindow(QStringView window) {
    // A window with punctuation fails: in 好，你 the full-width comma lies above 0x9FFF.
    return std::ranges::all_of(window, [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

// The non-empty names that occur in the output, in their order. Windows of
// the output are gathered once per name length: a search of the whole output
// for each of a book's hundreds of names was most of the checks' time.
QStringList cpcNamesIn(const QString& output, const QStringList& names) {
    QStringList found;
    QHash<qsizetype, QSet<QStringView>> windowsByLength;
    for (const QString& name : names) {
        // A name longer than the output cannot occur. Skipping it also keeps the reserve size
        // below at 1 or more.
        if (name.isEmpty() || name.size() > output.size()) continue;
        QSet<QStringView>& windows = windowsByLength[name.size()];
        // An empty set means that this length has not been gathered yet, as a name that fits
        // yields at least one window. Names of 2, 3 and 2 characters thus scan the output twice,
        // not three times.
        if (windows.isEmpty()) {
            windows.reserve(output.size() - name.size() + 1);
            for (qsizetype i = 0; i + name.size() <= output.size(); ++i) {
                windows.insert(QStringView(output).mid(i, name.size()));
            }
        }
        // Names are compared as given, without trimming, and one listed twice is reported twice.
        if (windows.contains(QStringView(name))) found.append(name);
    }
    return found;
}

// Whether any part of the word is a known name; the word is two or three
// characters, so its parts are fewer than the names.
bool cpcContainsKnownName(QStringView word, const QSet<QStringView>& known) {
    // A three-character word has six parts: three single characters, two pairs and the whole. A
    // known name of one character is therefore enough for a match.
    for (qsizetype start = 0; start < word.size(); ++start) {
        for (qsizetype length = 1; start + length <= word.size(); ++length) {
            if (known.contains(word.mid(start, length))) return true;
        }
    }
    return false;
}

}  // namespace

ChapterProseChecks ChapterProseChecks::evaluate(const QString& summary, const QStringList& knownNames,
                                                const QString& nextChapterSummary, int targetChars,
                                                const QString& output) {
    ChapterProseChecks checks;
    const QString trimmed = text::trimmed(output);
    // Counts code points of the trimmed text, so a character stored as a surrogate pair counts
    // once, where size() would count two.
    checks.outputChars = text::codePointCount(trimmed);
    checks.minChars = chapterProseMinChars(targetChars);
    checks.maxChars = chapterProseMaxChars(targetChars);
    checks.nextChapterLeaks = findNextChapterLeaks(output, summary, nextChapterSummary);
    checks.unknownNames = findUnknownNames(output, knownNames);
    checks.mentionedNames = cpcNamesIn(output, knownNames);
    return checks;
}

// Looks for three-character pieces of the next summary that the output has and this chapter's
// summary lacks. Overlapping pieces are separate entries: a copied phrase of seven characters
// gives 7 - 3 + 1 = 5 of them and can fill the list alone.
QStringList ChapterProseChecks::findNextChapterLeaks(const QString& output, const QString& summary,
                                                     const QString& nextChapterSummary) {
    QStringList leaks;
    const QString next = text::trimmed(nextChapterSummary);
    if (next.isEmpty() || output.isEmpty()) return leaks;
    const QString current = text::trimmed(summary);
    // The output's windows are gathered once: a search of the whole output
    // for each window of the next summary was most of the check's time.
    QSet<QStringView> outputWindows;
    outputWindows.reserve(output.size());
    for (qsizetype i = 0; i + 3 <= output.size(); ++i) {
        const QStringView window = QStringView(output).mid(i, 3);
        if (cpcIsCjkWindow(window)) outputWindows.insert(window);
    }
    for (qsizetype i = 0; i + 3 <= next.size() && leaks.size() < kCpcMaxEntries; ++i) {
        const QStringView window = QStringView(next).mid(i, 3);
        if (!cpcIsCjkWindow(window)) continue;
        // A piece that this chapter's own summary also contains is expected in the output and is
        // no leak.
        if (current.contains(window)) continue;
        if (outputWindows.contains(window) && !leaks.contains(window)) leaks.append(window.toString());
    }
    return leaks;
}

QStringList ChapterProseChecks::findUnknownNames(const QString& output, const QStringList& knownNames) {
    if (output.isEmpty()) return {};
    QStringList knownList;
    for (const QString& name : knownNames) {
        QString trimmed = text::trimmed(name);
        if (!trimmed.isEmpty()) knownList.append(std::move(trimmed));
    }
    // Views of the list's texts, which outlive the set.
    QSet<QStringView> known;
    known.reserve(knownList.size());
    for (const QString& name : std::as_const(knownList)) known.insert(name);
    QHash<QString, int> counts;
    QStringList order;
    QRegularExpressionMatchIterator matches = cpcNameBeforeVerb().globalMatch(output);
    while (matches.hasNext()) {
        const QString candidate = matches.next().captured(1);
        if (candidate.size() < 2 || cpcStopWords().contains(candidate)) continue;
        // Tests the parts as well, because a candidate may carry an extra character: with 张三
        // known, 见张三 is dropped here.
        if (cpcContainsKnownName(candidate, known)) continue;
        // These three particles suggest that the capture is a fragment of a phrase, not a name.
        if (candidate.contains(u'的') || candidate.contains(u'了') || candidate.contains(u'着')) continue;
        // A QHash has no useful order, so the order of first appearance is kept separately.
        if (!counts.contains(candidate)) order.append(candidate);
        ++counts[candidate];
    }
    std::vector<QString> frequent;
    for (const QString& candidate : order) {
        // A single hit is too weak a sign, so a candidate must come up at least twice.
        if (counts.value(candidate) >= 2) frequent.push_back(candidate);
    }
    // The stable sort leaves equal counts in order of first appearance: counts of 2, 3 and 2 come
    // out as second, first, third. The cap below then keeps the most frequent.
    std::ranges::stable_sort(frequent, [&](const QString& a, const QString& b) { return counts[a] > counts[b]; });
    QStringList names;
    for (const QString& name : frequent) {
        if (names.size() == kCpcMaxEntries) break;
        names.append(name);
    }
    return names;
}

}  // namespace quillory::ai
