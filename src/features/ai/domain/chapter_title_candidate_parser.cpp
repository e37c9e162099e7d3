/*
 * Turns a raw title reply into cleaned candidates, at most one per style. The JSON reading is
 * tried first, and the line reading runs only when that one yields nothing at all. Both feed the
 * same step, which cleans, checks length and repeats, and then assigns a style. The sets behind
 * those checks live for one call, so an earlier candidate wins over a later one, while the
 * compiled patterns are shared between calls.
 */
#include "features/ai/domain/chapter_title_candidate_parser.h"

#include "core/json.h"
#include "core/text.h"

#include <QRegularExpression>

#include <map>

namespace quillory::ai {
namespace {

// The fragment is joined directly to * and + in the patterns below, so it has to stay a single
// regex atom, such as one bracketed class.
QString ctpWs() { return QString::fromUtf16(text::kWhitespaceClass); }

// One to three thousand in capitals; the lookahead keeps it from matching nothing.
QString ctpRoman() {
    // Each digit group may be empty: XIV has no thousands or hundreds, X for the tens and IV for
    // the units. The highest numeral it takes is MMMCMXCIX, 3999.
    return QStringLiteral("(?=[MDCLXVI])M{0,3}(?:CM|CD|D?C{0,3})(?:XC|XL|L?X{0,3})(?:IX|IV|V?I{0,3})");
}

QString ctpSeparator() { return QStringLiteral("[:.\\-\\x{2013}\\x{2014}]"); }

// The dot has to match line breaks, because fenced JSON usually spans several lines. Both anchors
// require the fence to enclose the whole trimmed text; with words before or after it nothing
// matches.
const QRegularExpression& ctpFence() {
    static const QRegularExpression pattern(QStringLiteral("^```(?:[jJ][sS][oO][nN])?(.*)```$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

struct CtpCleaners {
    QRegularExpression bullet{QStringLiteral("^[\\-\\*\\x{2022}]") + ctpWs() + QStringLiteral("*")};
    QRegularExpression number{QStringLiteral("^\\d+[\\.\\x{3001}\\)]") + ctpWs() + QStringLiteral("*")};
    // Both 第 and the unit are required, so "第十二章 雨夜" becomes "雨夜" while a title that merely starts
    // with a numeral is left alone.
    QRegularExpression chapter{QStringLiteral("^第[一二三四五六七八九十百千万\\d]+[章节回]") + ctpWs() +
                               QStringLiteral("*")};
    // "Chapter 12: ", "CHAPTER XII ", a whole "Chapter IV" or a bare "XII. "
    // before an English title. A numeral is well formed and in capitals, and
    // a bare one needs a separator, so "Chapter Mild Rain" and "I Remember the
    // Sea" keep their words. After "Chapter", an "I" with a plain space is the
    // pronoun ("Chapter I Remember the Sea") unless an article follows it.
    QRegularExpression latinChapter{QStringLiteral("^(?:[Cc]hapter|CHAPTER)") + ctpWs() +
                                    QStringLiteral("+(?:\\d+|(?!I") + ctpWs() +
                                    QStringLiteral("+(?!(?:The|A|An)\\b)[A-Za-z])") + ctpRoman() +
                                    QStringLiteral(")(?:") + ctpWs() + QStringLiteral("*") + ctpSeparator() +
                                    ctpWs() + QStringLiteral("*|") + ctpWs() + QStringLiteral("+|$)")};
    // Whitespace after the separator is required here, unlike after "Chapter": "XII. The Gate"
    // loses its numeral, but "C-Sharp" stays whole although C is a numeral.
    QRegularExpression romanNumber{QStringLiteral("^") + ctpRoman() + ctpWs() + QStringLiteral("*") + ctpSeparator() +
                                   ctpWs() + QStringLiteral("+")};
    // Quotes and whitespace repeat in one group, so nested marks such as “《 go in one pass.
    QRegularExpression opening{QStringLiteral("^(?:[《「“\"']|") + ctpWs() + QStringLiteral(")+")};
    QRegularExpression closing{QStringLiteral("(?:[》」”\"']|") + ctpWs() + QStringLiteral(")+$")};
    // Used to build the key for comparing titles, not to change the title itself.
    QRegularExpression spaces{ctpWs() + QStringLiteral("+")};
    QRegularExpression lineBreaks{QStringLiteral("[\\r\\n]+")};
};

const CtpCleaners& ctpCleaners() {
    static const CtpCleaners cleaners;
    return cleaners;
}

// A missing or null member is empty; any other non-text fails the reading.
std::optional<QString> ctpMemberText(const json::Json& item, const char* key) {
    const auto found = item.find(key);
    if (found == item.end() || found->is_null()) return QString();
    if (!found->is_string()) return std::nullopt;
    return json::toQString(found->get<std::string>());
}

}  // namespace

// Text without an enclosing fence comes back trimmed but otherwise unchanged.
QString ChapterTitleCandidateParser::stripCodeFence(const QString& text) {
    const QString trimmed = text::trimmed(text);
    const QRegularExpressionMatch match = ctpFence().match(trimmed);
    return match.hasMatch() ? text::trimmed(match.captured(1)) : trimmed;
}

// No value means the reply is not in a known shape and sends parse to the line reading. An empty
// list is a successful reading, so {"candidates": []} ends with no titles and no second attempt.
std::optional<std::vector<ChapterTitleCandidate>> ChapterTitleCandidateParser::parseStructured(
    const QString& rawText) {
    const std::optional<json::Json> decoded = json::parse(text::trimmed(stripCodeFence(rawText)));
    if (!decoded) return std::nullopt;
    const json::Json* items = nullptr;
    if (decoded->is_object()) {
        // "candidates" wins when both keys hold lists; if it is missing or not a list, "titles" is
        // tried.
        if (const auto found = decoded->find("candidates"); found != decoded->end() && found->is_array()) {
            // Points into decoded, which must outlive the loop below.
            items = &*found;
        } else if (const auto titles = decoded->find("titles"); titles != decoded->end() && titles->is_array()) {
            items = &*titles;
        }
    } else if (decoded->is_array()) {
        items = &*decoded;
    }
    if (items == nullptr) return std::nullopt;
    std::vector<ChapterTitleCandidate> candidates;
    for (const json::Json& item : *items) {
        if (!item.is_object()) {
            // A bare entry, as in a list of plain strings, carries no style and later gets one by
            // position.
            candidates.push_back(ChapterTitleCandidate{json::textForm(item), QString(), QString()});
            continue;
        }
        const std::optional<QString> title = ctpMemberText(item, "title");
        const std::optional<QString> reason = ctpMemberText(item, "reason");
        const std::optional<QString> style = ctpMemberText(item, "style");
        // One member of the wrong type rejects the whole list, not just its item.
        if (!title || !reason || !style) return std::nullopt;
        candidates.push_back(ChapterTitleCandidate{*title, *reason, *style});
    }
    return candidates;
}

// The leading patterns are anchored at the start, so their order follows how the marks nest: "- 3.
// 第四章 《雨夜》" loses the dash, the number, the chapter mark and then the quotes, leaving "雨夜".
QString ChapterTitleCandidateParser::cleanTitle(const QString& text) {
    const CtpCleaners& cleaners = ctpCleaners();
    QString title = text::trimmed(text);
    title.remove(cleaners.bullet);
    title.remove(cleaners.number);
    title.remove(cleaners.chapter);
    // A line that is only "Chapter IV" becomes empty here, and parse then drops it.
    title.remove(cleaners.latinChapter);
    title.remove(cleaners.romanNumber);
    title.remove(cleaners.opening);
    title.remove(cleaners.closing);
    return text::trimmed(title);
}

// The index is the count of candidates accepted so far. If the first one takes "suspense" and
// three without a style follow, they get "poetic" at 1, "plain" at 2 and, since 3 is taken, the
// first free style, "balanced".
std::optional<QString> ChapterTitleCandidateParser::resolveStyle(const QString& style, const QSet<QString>& taken,
                                                                 int index) {
    const QStringList& styles = chapterTitleStyles();
    const QString own = text::trimmed(style).toLower();
    if (styles.contains(own) && !taken.contains(own)) return own;
    if (index >= 0 && index < styles.size() && !taken.contains(styles.at(index))) return styles.at(index);
    for (const QString& free : styles) {
        if (!taken.contains(free)) return free;
    }
    return std::nullopt;
}

std::vector<ChapterTitleCandidate> ChapterTitleCandidateParser::parse(
    const QString& rawText, const ChapterTitleGenerationPreferences& preferences, WritingOutputLanguage language) {
    const ChapterTitleLengthBand band = preferences.lengthBand(language);
    QSet<QString> keys;
    QSet<QString> taken;
    // Keyed by position in the style list, so walking the map gives style order whatever order the
    // reply had.
    std::map<qsizetype, ChapterTitleCandidate> byStyle;
    int accepted = 0;
    const auto full = [&] { return taken.size() == chapterTitleStyles().size(); };
    const auto consider = [&](const ChapterTitleCandidate& candidate) {
        const QString cleaned = cleanTitle(candidate.title);
        QString key = cleaned;
        key.remove(ctpCleaners().spaces);
        // The key ignores whitespace and case, so "Night Rain" and "nightrain" count as repeats,
        // while the band sees the title with its spaces. A candidate dropped here uses up no style
        // and does not advance the index.
        if (cleaned.isEmpty() || !band.admits(cleaned) || keys.contains(key.toCaseFolded())) {
            return;
        }
        const std::optional<QString> style = resolveStyle(candidate.style, taken, accepted);
        if (!style) return;
        keys.insert(key.toCaseFolded());
        taken.insert(*style);
        ++accepted;
        byStyle.emplace(chapterTitleStyles().indexOf(*style), ChapterTitleCandidate{cleaned, candidate.reason, *style});
    };
    if (const std::optional<std::vector<ChapterTitleCandidate>> structured = parseStructured(rawText)) {
        for (const ChapterTitleCandidate& candidate : *structured) {
            if (full()) break;
            consider(candidate);
        }
    } else {
        // The plain reading: one title a line, cleaned once as read and again as considered.
        for (const QString& line : rawText.split(ctpCleaners().lineBreaks)) {
            if (full()) break;
            // Two cleanings can reach a mark inside quotes: "《第四章 雨夜》" first becomes "第四章 雨夜", and
            // the pass in consider leaves "雨夜".
            const QString cleaned = cleanTitle(line);
            if (!cleaned.isEmpty()) consider(ChapterTitleCandidate{cleaned, QString(), QString()});
        }
    }
    std::vector<ChapterTitleCandidate> result;
    for (auto& entry : byStyle) result.push_back(std::move(entry.second));
    return result;
}

}  // namespace quillory::ai
