#pragma once
// What the workspace books when chapters are created and texts grow, with
// the work id as scope.

#include "features/stats/data/stat_provider.h"

#include <memory>

namespace quillory::stats {

class StatsRepository;

class WritingStatProvider final : public StatProvider {
public:
    explicit WritingStatProvider(std::shared_ptr<StatsRepository> repository);

    QString id() const override { return QStringLiteral("writing"); }

    // Books newCount - previousCount as "word_count" when the text grew.
    void recordWordCount(qint64 newCount, qint64 previousCount, const QString& scope);
    // Books one "chapters_created".
    void recordChapterCreated(const QString& scope);
    // Chapters that came with their text (a book import): both sums in one booking.
    void recordChaptersAdded(qint64 chapters, qint64 words, const QString& scope);

private:
    std::shared_ptr<StatsRepository> repository_;
};

}  // namespace quillory::stats
