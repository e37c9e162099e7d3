/*
 * Finds AI quotes in a chapter despite differences in quotation marks, markers, width and spacing.
 * The constructor builds the normalised text and, in step with it, the source offset of each unit;
 * find puts the quote through the same normalisation, searches there, and spanFor turns the match
 * back into source offsets. The two members must stay the same length, and both sides must use the
 * same rules, or matches are missed or spans shift.
 */
#include "features/ai/domain/evidence_text_index.h"

#include "core/text.h"

namespace quillory::ai {
namespace {

bool isIgnoredEvidenceUnit(char16_t unit) {
    switch (unit) {
        case u'@':
        case u'#':
        case u'*':
        case u'`':
        case u'"':
        case u'\'':
        case u'\u2018':
        case u'\u2019':
        case u'\u201C':
        case u'\u201D':
        case u'\u300C':
        case u'\u300D':
        case u'\u300E':
        case u'\u300F':
            return true;
        default:
            return false;
    }
}

bool isEvidenceWhitespace(char16_t unit) {
    return unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u' ' || unit == u'\u3000';
}

char16_t mappedEvidenceUnit(char16_t unit) {
    if (unit >= 0xFF01 && unit <= 0xFF5E) {
        // 65248 is the fixed distance between the fullwidth forms and ASCII: U+FF21 becomes
        // U+0041, "A". One unit always maps to one unit, which keeps a single offset per unit
        // sufficient.
        return static_cast<char16_t>(unit - 65248);
    }
    if (unit == u'\u3002') {
        return u'.';
    }
    if (unit == u'\u3001') {
        return u',';
    }
    return unit;
}

// Sentence marks that a partial match takes in when they follow it.
bool isEvidenceSentenceMark(char16_t unit) {
    switch (unit) {
        case u'!':
        case u'?':
        case u';':
        case u'\u3002':
        case u'\uFF01':
        case u'\uFF1F':
        case u'\uFF1B':
            return true;
        default:
            return false;
    }
}

// Calls emit(unit, sourceOffset) for each unit of the normalised text.
template <class Emit>
void normalizeEvidenceText(QStringView text, Emit emit) {
    // Starting as true swallows leading white space: "  a  b" becomes "a b" with offsets 2, 3 and
    // 5. Ignored units leave the flag alone, so "a * b" also yields a single space.
    bool lastWasSpace = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (isIgnoredEvidenceUnit(unit)) {
            continue;
        }
        if (isEvidenceWhitespace(unit)) {
            if (!lastWasSpace) {
                emit(u' ', i);
                lastWasSpace = true;
            }
            continue;
        }
        emit(mappedEvidenceUnit(unit), i);
        lastWasSpace = false;
    }
}

}  // namespace

EvidenceTextIndex::EvidenceTextIndex(QString source) : source_(std::move(source)) {
    // At most one unit is emitted per source unit, so the source length is enough for both.
    normalized_.reserve(source_.size());
    offsets_.reserve(static_cast<std::size_t>(source_.size()));
    normalizeEvidenceText(source_, [this](char16_t unit, qsizetype offset) {
        normalized_.append(QChar(unit));
        offsets_.push_back(offset);
    });
}

QString EvidenceTextIndex::normalize(QStringView text) {
    QString result;
    result.reserve(text.size());
    normalizeEvidenceText(text, [&result](char16_t unit, qsizetype) { result.append(QChar(unit)); });
    return result;
}

std::optional<EvidenceSpan> EvidenceTextIndex::find(QStringView quote) const {
    // The second trim is needed because dropping marks can expose a space at the end: a quoted
    // "abc " normalises to the letters and one space, which might not occur in the chapter.
    const QString wanted = text::trimmed(normalize(text::trimmedView(quote)));
    if (wanted.isEmpty()) {
        return std::nullopt;
    }
    const QStringView haystack(normalized_);
    if (const qsizetype at = haystack.indexOf(wanted); at >= 0) {
        return spanFor(at, at + wanted.size(), true);
    }
    // Every shorter beginning of an occurring one occurs too, so the longest
    // is found by halving. A beginning never ends inside a surrogate pair.
    std::vector<qsizetype> lengths;
    // The full length has already failed, so it is left out; a quote of six units or fewer has
    // nothing shorter to try and gives no match.
    for (qsizetype n = kMinimumPrefixLength; n < wanted.size(); ++n) {
        if (!QChar::isHighSurrogate(wanted[n - 1].unicode())) {
            lengths.push_back(n);
        }
    }
    qsizetype low = 0;
    qsizetype high = static_cast<qsizetype>(lengths.size());
    qsizetype bestAt = -1;
    qsizetype bestLength = 0;
    // With ten units of which the first eight occur, the lengths are 6, 7, 8, 9: 8 is found, then
    // 9 is not, and 8 stays. Each hit is longer than the one before, so the last hit is the
    // longest.
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        const qsizetype length = lengths[static_cast<std::size_t>(middle)];
        const qsizetype at = haystack.indexOf(QStringView(wanted).first(length));
        if (at >= 0) {
            bestAt = at;
            bestLength = length;
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (bestAt < 0) {
        return std::nullopt;
    }
    return spanFor(bestAt, bestAt + bestLength, false);
}

EvidenceSpan EvidenceTextIndex::spanFor(qsizetype matchStart, qsizetype matchEnd, bool exact) const {
    const qsizetype start = offsets_[static_cast<std::size_t>(matchStart)];
    qsizetype end = source_.size();
    if (matchEnd - 1 >= 0 && matchEnd - 1 < static_cast<qsizetype>(offsets_.size())) {
        // One past the last matched unit, not the start of the next one, so dropped marks after
        // the match stay outside. In "a**b**c" the quote "ab" gives the span 0 to 4.
        end = offsets_[static_cast<std::size_t>(matchEnd - 1)] + 1;
    }
    if (!exact && end < source_.size() && isEvidenceSentenceMark(source_[end].unicode())) {
        ++end;
    }
    return EvidenceSpan{.start = start, .end = end, .exact = exact};
}

}  // namespace quillory::ai
