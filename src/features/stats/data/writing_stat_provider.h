#pragma once
// What the workspace books when chapters are created and texts grow, with
// the work id as scope.

#include "features/stats/data/stat_provider.h"
#include "features/story/data/writing_stat_recorder.h"

#include <memory>

namespace quillory::stats {

class StatsRepository;

class WritingStatProvider final : public StatProvider, public story::WritingStatRecorder {
public:
    explicit WritingStatProvider(std::shared_ptr<StatsRepository> repository);

    QString id() const override { return QStringLiteral("writing"); }

    void recordWordCount(qint64 newCount, qint64 previousCount, const QString& scope) override;
    void recordChapterCreated(const QString& scope) override;
    void recordChaptersAdded(qint64 chapters, qint64 words, const QString& scope) override;

private:
    std::shared_ptr<StatsRepository> repository_;
};

}  // namespace quillory::stats
