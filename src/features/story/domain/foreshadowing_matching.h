#pragma once
// Matching texts against foreshadowing entries: a similarity of two texts
// that ignores white space but not letter case, and the choice of the entry
// an analysed resolution pays off.

#include "features/story/domain/foreshadowing_entry.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace quillory::story {

inline constexpr double kResolutionPickMinimumScore = 0.34;
inline constexpr double kResolutionPickMinimumLead = 0.12;

// The text without any white space character (U+3000 included).
QString normalizeForMatch(QStringView text);

// 0 to 1: 1 for equal texts, 0.6 plus up to 0.4 when one contains the other,
// else the Jaccard index of the two sets of adjacent code-unit pairs.
double foreshadowingSimilarity(QStringView left, QStringView right);

// The entry's title, a line break and its description: what texts are
// matched against.
QString foreshadowingMatchText(const ForeshadowingEntry& entry);

// A text prepared once for many similarity checks.
class SimilarityText {
public:
    explicit SimilarityText(QStringView text);

    // The same value as foreshadowingSimilarity of the two texts.
    double similarity(const SimilarityText& other) const;

private:
    QString normalized_;
    // Sorted, without repeats.
    std::vector<quint64> pairs_;
};

// The planted entry the resolution pays off: entries planted in the given
// chapter come first, then the best score; nothing below 0.34 or when the
// runner-up of the same group is within 0.12.
std::optional<ForeshadowingEntry> pickForeshadowingForResolution(
    const std::vector<ForeshadowingEntry>& entries, QStringView resolutionText, QStringView chapterId);

}  // namespace quillory::story
