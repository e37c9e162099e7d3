#include "features/story/domain/foreshadowing_matching.h"

#include "shared/core/text.h"

#include <algorithm>
#include <unordered_set>

namespace quillory::story {
namespace {

// A pair of code units packed with a marker bit, so a one-unit text's own
// entry never equals a pair.
std::unordered_set<quint64> bigrams(QStringView text) {
    std::unordered_set<quint64> result;
    if (text.size() == 1) {
        result.insert(text[0].unicode());
        return result;
    }
    result.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        result.insert((quint64(1) << 32) | (quint64(text[i].unicode()) << 16) | text[i + 1].unicode());
    }
    return result;
}

}  // namespace

QString normalizeForMatch(QStringView textValue) {
    QString result;
    result.reserve(textValue.size());
    for (const QChar c : textValue) {
        if (!text::isWhitespace(c.unicode())) {
            result.append(c);
        }
    }
    return result;
}

double foreshadowingSimilarity(QStringView left, QStringView right) {
    const QString a = normalizeForMatch(left);
    const QString b = normalizeForMatch(right);
    if (a.isEmpty() || b.isEmpty()) {
        return 0.0;
    }
    if (a == b) {
        return 1.0;
    }
    const QString& shorter = a.size() <= b.size() ? a : b;
    const QString& longer = a.size() <= b.size() ? b : a;
    if (longer.contains(shorter)) {
        return 0.6 + 0.4 * (double(shorter.size()) / double(longer.size()));
    }
    const std::unordered_set<quint64> aPairs = bigrams(a);
    const std::unordered_set<quint64> bPairs = bigrams(b);
    if (aPairs.empty() || bPairs.empty()) {
        return 0.0;
    }
    std::size_t shared = 0;
    for (const quint64 pair : aPairs) {
        shared += bPairs.count(pair);
    }
    return double(shared) / double(aPairs.size() + bPairs.size() - shared);
}

QString foreshadowingMatchText(const ForeshadowingEntry& entry) { return entry.title + u'\n' + entry.summary; }

std::optional<ForeshadowingEntry> pickForeshadowingForResolution(const std::vector<ForeshadowingEntry>& entries,
                                                                 QStringView resolutionText,
                                                                 QStringView chapterId) {
    struct Candidate {
        const ForeshadowingEntry* entry;
        double score;
        bool sameChapter;
    };
    std::vector<Candidate> candidates;
    for (const ForeshadowingEntry& entry : entries) {
        if (entry.status != ForeshadowingStatus::Planted) {
            continue;
        }
        candidates.push_back({&entry, foreshadowingSimilarity(foreshadowingMatchText(entry), resolutionText),
                              entry.plant && entry.plant->chapterId == chapterId});
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
        if (x.sameChapter != y.sameChapter) {
            return x.sameChapter;
        }
        return x.score > y.score;
    });
    const Candidate& first = candidates.front();
    if (first.score < kResolutionPickMinimumScore) {
        return std::nullopt;
    }
    if (candidates.size() > 1 && candidates[1].sameChapter == first.sameChapter &&
        first.score - candidates[1].score < kResolutionPickMinimumLead) {
        return std::nullopt;
    }
    return *first.entry;
}

}  // namespace quillory::story
