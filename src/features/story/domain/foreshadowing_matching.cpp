/*
 * Scores how alike two texts are and uses that score to choose the planted entry a resolution text
 * refers to. A SimilarityText strips white space and builds its sorted pair set once, so the
 * picker prepares the resolution a single time and compares it with each planted entry. Candidates
 * are then ranked by chapter and score, and the front one is returned only if it is strong and
 * distinct enough; otherwise there is no pick.
 */
#include "features/story/domain/foreshadowing_matching.h"

#include "core/text.h"

#include <algorithm>

namespace quillory::story {
namespace {

// Pairs of adjacent code units, each packed with a marker bit so that the
// entry of a one-unit text (the unit itself) never equals a pair.
std::vector<quint64> pairSet(QStringView text) {
    // Sorted and free of repeats, as sharedCount requires: "abab" gives the pairs ab, ba, ab and
    // keeps two. An empty text gives an empty set.
    std::vector<quint64> result;
    if (text.size() == 1) {
        result.push_back(text[0].unicode());
        return result;
    }
    result.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        result.push_back((quint64(1) << 32) | (quint64(text[i].unicode()) << 16) | text[i + 1].unicode());
    }
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

// Merge walk over two sorted sets: the side with the smaller key advances, and both advance on a
// match. Unsorted input would miss matches, and repeats would inflate the count.
std::size_t sharedCount(const std::vector<quint64>& a, const std::vector<quint64>& b) {
    std::size_t shared = 0;
    auto x = a.begin();
    auto y = b.begin();
    while (x != a.end() && y != b.end()) {
        if (*x < *y) {
            ++x;
        } else if (*y < *x) {
            ++y;
        } else {
            ++shared;
            ++x;
            ++y;
        }
    }
    return shared;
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

// The pairs are built from normalized_, so that member must stay declared before pairs_.
SimilarityText::SimilarityText(QStringView text)
    : normalized_(normalizeForMatch(text)), pairs_(pairSet(normalized_)) {}

double SimilarityText::similarity(const SimilarityText& other) const {
    const QString& a = normalized_;
    const QString& b = other.normalized_;
    if (a.isEmpty() || b.isEmpty()) {
        return 0.0;
    }
    if (a == b) {
        return 1.0;
    }
    const QString& shorter = a.size() <= b.size() ? a : b;
    const QString& longer = a.size() <= b.size() ? b : a;
    if (longer.contains(shorter)) {
        // "abc" within "abcdef" scores 0.6 + 0.4 * 3/6 = 0.8. Containment therefore beats the 0.34
        // pick minimum however short the contained text is.
        return 0.6 + 0.4 * (double(shorter.size()) / double(longer.size()));
    }
    if (pairs_.empty() || other.pairs_.empty()) {
        return 0.0;
    }
    const std::size_t shared = sharedCount(pairs_, other.pairs_);
    // Shared pairs over the union: "abcd" and "bcde" share bc and cd out of four distinct pairs,
    // giving 0.5.
    return double(shared) / double(pairs_.size() + other.pairs_.size() - shared);
}

double foreshadowingSimilarity(QStringView left, QStringView right) {
    return SimilarityText(left).similarity(SimilarityText(right));
}

// Normalizing drops the line break, so the last unit of the title and the first of the summary
// also form a pair.
QString foreshadowingMatchText(const ForeshadowingEntry& entry) {
    return entry.title + u'\n' + entry.summary;
}

std::optional<ForeshadowingEntry> pickForeshadowingForResolution(
    const std::vector<ForeshadowingEntry>& entries, QStringView resolutionText, QStringView chapterId) {
    struct Candidate {
        // Points into the caller's vector, which outlives the candidates; the result is returned
        // as a copy.
        const ForeshadowingEntry* entry;
        double score;
        bool sameChapter;
    };
    const SimilarityText resolution(resolutionText);
    std::vector<Candidate> candidates;
    for (const ForeshadowingEntry& entry : entries) {
        if (entry.status != ForeshadowingStatus::Planted) {
            continue;
        }
        candidates.push_back({&entry, SimilarityText(foreshadowingMatchText(entry)).similarity(resolution),
                              entry.plant && entry.plant->chapterId == chapterId});
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
        // Chapter outranks score, so a weak entry of the given chapter still sorts ahead of a
        // strong one from elsewhere.
        if (x.sameChapter != y.sameChapter) {
            return x.sameChapter;
        }
        return x.score > y.score;
    });
    const Candidate& first = candidates.front();
    if (first.score < kResolutionPickMinimumScore) {
        return std::nullopt;
    }
    // Only a runner-up of the same group can block the pick: 0.70 against 0.60 is too close, while
    // 0.40 in the chapter wins over 0.95 outside it.
    if (candidates.size() > 1 && candidates[1].sameChapter == first.sameChapter &&
        first.score - candidates[1].score < kResolutionPickMinimumLead) {
        return std::nullopt;
    }
    return *first.entry;
}

}  // namespace quillory::story
