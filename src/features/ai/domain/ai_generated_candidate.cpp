/*
 * Turns the raw answer of a writing action into labelled candidates, both while it streams and
 * once it is complete. The next-sentence hint goes to the bullet reader alone; another action is
 * tried as JSON, then by marker lines, then as one whole text, and the first form that fits wins.
 * The two line-based parsers share one splitter, and a generated label is numbered by the
 * candidates kept so far, so skipped blanks leave no gap in the numbers. The streaming view does
 * no parsing into candidates: it rewrites marker lines and holds back one that is still being
 * typed.
 */
#include "features/ai/domain/ai_generated_candidate.h"

#include "core/json.h"
#include "core/text.h"
#include "l10n/app_language.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace quillory::ai {
namespace {

// Takes the number of candidates already kept, not a position: 0 gives "Candidate 1".
QString candidateLabel(std::size_t count) {
    return (l10n::AppLanguage::isChinese() ? QStringLiteral("候选 %1") : QStringLiteral("Candidate %1")).arg(count + 1);
}

// Split at every "\n", an "\r" before it dropped as well.
QStringList candidateLines(const QString& text) {
    // Empty parts are kept, so blank lines inside a candidate survive and even an empty text
    // yields one line.
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
    }
    return lines;
}

// White space after the bullet is optional: "1.abc" and "1. abc" both leave "abc". The class is
// put in at both places by the one arg call, and the pattern is built once, on first use.
const QRegularExpression& bulletPattern() {
    static const QRegularExpression pattern(QStringLiteral("^%1*(?:[-*•]|[0-9]+[.)、])%1*")
                                                .arg(QString::fromUtf16(text::kWhitespaceClass)));
    return pattern;
}

// A JSON member read as text: absent is empty, another kind is nothing.
std::optional<QString> candidateMemberText(const json::Json& object, std::string_view key) {
    const auto found = object.find(std::string(key));
    if (found == object.end()) {
        return QString();
    }
    // A JSON null is not a string either, so it counts as a wrong kind and not as an absent
    // member.
    if (!found->is_string()) {
        return std::nullopt;
    }
    return text::trimmed(json::toQString(found->get<std::string>()));
}

// The JSON form, or nothing when the text does not take it.
std::optional<std::vector<AiGeneratedCandidate>> parseJsonCandidates(const QString& wholeText) {
    // Nothing means "not this form" and sends the caller on to the marker lines; an empty list
    // means the form was right but held no usable text.
    const std::optional<json::Json> decoded = json::parse(wholeText);
    if (!decoded || !decoded->is_object()) {
        return std::nullopt;
    }
    const auto listed = decoded->find("candidates");
    if (listed == decoded->end() || !listed->is_array()) {
        return std::nullopt;
    }
    std::vector<AiGeneratedCandidate> candidates;
    for (const json::Json& element : *listed) {
        if (element.is_string()) {
            const QString body = text::trimmed(json::toQString(element.get<std::string>()));
            if (!body.isEmpty()) {
                candidates.push_back({candidateLabel(candidates.size()), body});
            }
            continue;
        }
        // Stray numbers, nulls and nested arrays are passed over without giving up the rest of the
        // list.
        if (!element.is_object()) {
            continue;
        }
        const std::optional<QString> body = candidateMemberText(element, "text");
        const std::optional<QString> label = candidateMemberText(element, "label");
        // A "text" or "label" of the wrong kind, such as {"text": 5}, rejects the whole list,
        // including the candidates collected before it.
        if (!body || !label) {
            return std::nullopt;
        }
        // An object without "text" ends up here too, since an absent member reads as empty.
        if (body->isEmpty()) {
            continue;
        }
        // The fallback number counts labelled candidates as well: after one kept with the label
        // "A", an unlabelled one becomes "Candidate 2".
        candidates.push_back({label->isEmpty() ? candidateLabel(candidates.size()) : *label, *body});
    }
    return candidates;
}

// The start of a marker still arriving, in either language: "【", "【候",
// "【Cand", "【Candidate 1"; it is held back until it is whole.
bool candidateMarkerArriving(const QString& line) {
    // Finds the end of the text once digits and white space at the tail are set aside: "【Candidate
    // 1" leaves "【Candidate".
    qsizetype end = line.size();
    while (end > 0 && (line[end - 1].isDigit() || text::isWhitespace(line[end - 1].unicode()))) --end;
    const QStringView word = QStringView(line).left(end);
    // If something was cut off, the word before it must already be complete, so "【Cand 1" is
    // ordinary text while "【Cand" may still grow into a marker. A line of digits alone leaves no
    // word and is not held back.
    if (word.isEmpty() || (end < line.size() && !word.endsWith(u"候选") && !word.endsWith(u"Candidate"))) {
        return false;
    }
    // A finished marker ends in "】" and is a prefix of neither word, so it is not held back and
    // the full pattern gets to see it.
    return QStringView(u"【候选").startsWith(word) || QStringView(u"【Candidate").startsWith(word);
}

}  // namespace

// Anchored at both ends, so callers trim the line first. At least one digit is required, and a
// marker followed by text on the same line does not match.
const QRegularExpression& candidateMarkerPattern() {
    static const QRegularExpression pattern(QStringLiteral("^【(?:候选|Candidate)%1*[0-9]+%1*】$")
                                                .arg(QString::fromUtf16(text::kWhitespaceClass)));
    return pattern;
}

// Works on the whole text received so far, not on the newest piece, so numbering starts again from
// the first marker at each call.
QString withCandidateLabels(const QString& streamed) {
    QStringList lines = streamed.split(u'\n');
    // Text grows at its end, so the last line is the one that can hold half a marker. It is
    // emptied, not removed, which leaves the line breaks before it in place.
    if (candidateMarkerArriving(text::trimmed(lines.last()))) lines.last().clear();
    std::size_t count = 0;
    for (QString& line : lines) {
        // The number written in the marker is ignored: if the first marker is "【Candidate 3】", it
        // is shown as "Candidate 1".
        if (candidateMarkerPattern().match(text::trimmed(line)).hasMatch()) line = candidateLabel(count++);
    }
    return lines.join(u'\n');
}

std::vector<AiGeneratedCandidate> parseWritingCandidates(AiFunctionType action, const QString& wholeText) {
    if (action == AiFunctionType::nextHint) {
        return parseNextHintCandidates(wholeText);
    }
    // An engaged but empty list is returned as it is, so {"candidates": []} gives no candidates
    // instead of offering the raw JSON as one.
    if (std::optional<std::vector<AiGeneratedCandidate>> fromJson = parseJsonCandidates(wholeText)) {
        return std::move(*fromJson);
    }
    std::vector<AiGeneratedCandidate> marked = parseMarkedCandidates(wholeText);
    // The list is empty both when there was no marker line and when the bodies after the markers
    // were all blank; either way the whole text is used.
    if (!marked.empty()) {
        return marked;
    }
    const QString whole = text::trimmed(wholeText);
    if (whole.isEmpty()) {
        return {};
    }
    return {{candidateLabel(0), whole}};
}

std::vector<AiGeneratedCandidate> parseMarkedCandidates(const QString& text) {
    std::vector<AiGeneratedCandidate> candidates;
    QString buffer;
    bool inside = false;
    // Closes the body gathered so far. The buffer is cleared even when the body is blank, so
    // nothing leaks into the next one, and a blank body takes no number.
    auto flush = [&] {
        const QString body = text::trimmed(buffer);
        buffer.clear();
        if (!body.isEmpty()) {
            candidates.push_back({candidateLabel(candidates.size()), body});
        }
    };
    for (const QString& line : candidateLines(text)) {
        if (candidateMarkerPattern().match(text::trimmed(line)).hasMatch()) {
            // The first marker has no body before it to close.
            if (inside) {
                flush();
            }
            inside = true;
        } else if (inside) {
            // Puts back the line break that splitting removed; the one after the last line is
            // trimmed off in flush.
            buffer += line + u'\n';
        }
    }
    // The last body has no marker after it, so the end of the text closes it.
    if (inside) {
        flush();
    }
    return candidates;
}

// Makes two passes over the same lines: the first collects bulleted lines, and the second runs if
// none of them held text.
std::vector<AiGeneratedCandidate> parseNextHintCandidates(const QString& text) {
    std::vector<AiGeneratedCandidate> candidates;
    bool bulletsSeen = false;
    const QStringList lines = candidateLines(text);
    for (const QString& line : lines) {
        const QRegularExpressionMatch bullet = bulletPattern().match(line);
        if (!bullet.hasMatch()) {
            continue;
        }
        bulletsSeen = true;
        const QString rest = text::trimmed(QStringView(line).mid(bullet.capturedLength()));
        // Compares trimmed text without the bullet, so "- He left." and "2. He left." count as one
        // candidate.
        const bool repeated = std::any_of(candidates.begin(), candidates.end(),
                                          [&](const AiGeneratedCandidate& each) { return each.text == rest; });
        if (!rest.isEmpty() && !repeated) {
            candidates.push_back({candidateLabel(candidates.size()), rest});
            // Later lines are not looked at, so extra bullets beyond three distinct ones are
            // dropped.
            if (candidates.size() == 3) {
                return candidates;
            }
        }
    }
    if (bulletsSeen && !candidates.empty()) {
        return candidates;
    }
    // Gives one candidate at most. With "- " followed by "He left.", the bare bullet is skipped
    // and "He left." becomes the first candidate.
    for (const QString& line : lines) {
        const QRegularExpressionMatch bullet = bulletPattern().match(line);
        const QString rest = text::trimmed(bullet.hasMatch() ? QStringView(line).mid(bullet.capturedLength())
                                                             : QStringView(line));
        if (!rest.isEmpty()) {
            return {{candidateLabel(0), rest}};
        }
    }
    return {};
}

}  // namespace quillory::ai
