#pragma once
// The two services the refresh after an applied chapter analysis runs: the
// rhythm consolidation of the work, and one summary run of the chapter's
// ancestors over an AI service address. They stand behind small interfaces so
// the refresh's rules can be driven by scripted outcomes; the product's
// implementations are the real classes.

#include "features/ai/application/rhythm_consolidation_service.h"
#include "features/ai/data/backend_ai_service.h"
#include "features/ai/domain/summary_ladder.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai {

class AiAncestorConsolidation {
public:
    virtual ~AiAncestorConsolidation() = default;
    virtual QCoro::Task<RhythmConsolidationResult> proposeBeatMerges(QString workId) = 0;
    virtual QCoro::Task<RhythmConsolidationResult> proposeStageSplit(QString workId) = 0;
};

// One run: the gateway client it calls through is released by dispose().
class AiAncestorSummaryRun {
public:
    virtual ~AiAncestorSummaryRun() = default;
    virtual QCoro::Task<SummaryLadderOutcome> runForChangedChapter(QString chapterId, QString workId) = 0;
    virtual void dispose() = 0;
};

// The rhythm consolidation over the repository, with its hierarchy reader
// over the same repository and the default arc policy.
std::unique_ptr<AiAncestorConsolidation> aiRhythmAncestorConsolidation(
    std::shared_ptr<story::StoryRepository> repository);

// A gateway client for the address on a network manager of its own, the
// analysis run records on the repository's database, and the ladder
// follow-up over the three.
std::unique_ptr<AiAncestorSummaryRun> aiLadderAncestorSummaryRun(std::shared_ptr<story::StoryRepository> repository,
                                                                 const QString& backendUrl,
                                                                 AiAccessTokenReader readAccessToken,
                                                                 AiBillingListener billingListener);

}  // namespace quillory::ai
