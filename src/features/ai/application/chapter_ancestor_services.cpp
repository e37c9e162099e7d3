/*
 * Puts the rhythm consolidation and the ladder summary run behind the two interfaces the refresh
 * works with. Each wrapper owns the objects its service is built on and passes calls straight
 * through, so the rules stay in the wrapped classes. Both share the story repository with their
 * creator, and the member order in each class decides what is built first and destroyed last. The
 * factory functions at the end are the way to get either one.
 */
#include "features/ai/application/chapter_ancestor_services.h"

#include "core/clock.h"
#include "core/text.h"
#include "features/ai/application/bootstrap_ladder_followup.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/story/data/story_repository.h"

#include <QNetworkAccessManager>

namespace quillory::ai {
namespace {

class RhythmAncestorConsolidation final : public AiAncestorConsolidation {
public:
    // The service is built from the member, not from the parameter, which is empty after the move.
    // The repository must not be null, as it is dereferenced here.
    explicit RhythmAncestorConsolidation(std::shared_ptr<story::StoryRepository> repository)
        : repository_(std::move(repository)), service_(*repository_) {}

    QCoro::Task<RhythmConsolidationResult> proposeBeatMerges(QString workId) override {
        return service_.proposeBeatMerges(std::move(workId));
    }
    QCoro::Task<RhythmConsolidationResult> proposeStageSplit(QString workId) override {
        return service_.proposeStageSplit(std::move(workId));
    }

private:
    // Comes before the service built on it: members are created in this order and destroyed in
    // reverse.
    std::shared_ptr<story::StoryRepository> repository_;
    RhythmConsolidationService service_;
};

class LadderAncestorSummaryRun final : public AiAncestorSummaryRun {
public:
    // The members build on each other: client on network manager, run records on the repository's
    // database, follow-up on all three. They are initialised in the order of their declaration, so
    // reordering the fields would hand out objects that don't exist yet.
    LadderAncestorSummaryRun(std::shared_ptr<story::StoryRepository> repository, const QString& backendUrl,
                             AiAccessTokenReader readAccessToken, AiBillingListener billingListener)
        : repository_(std::move(repository)),
          network_(std::make_unique<QNetworkAccessManager>()),
          service_(text::trimmed(backendUrl), std::move(readAccessToken), std::move(billingListener), network_.get()),
          runs_(repository_->sharedDatabase(), SystemClock::instance()),
          followup_(*repository_, runs_, service_) {}

    QCoro::Task<SummaryLadderOutcome> runForChangedChapter(QString chapterId, QString workId) override {
        return followup_.runForChangedChapter(std::move(chapterId), std::move(workId));
    }
    void dispose() override { service_.dispose(); }

private:
    std::shared_ptr<story::StoryRepository> repository_;
    // Declared before the client, so it outlives it.
    std::unique_ptr<QNetworkAccessManager> network_;
    BackendAiService service_;
    WholeBookAnalysisRepository runs_;
    // Last, because it is given the repository, the run records and the client, and so is
    // destroyed before them.
    BootstrapLadderFollowup followup_;
};

}  // namespace

std::unique_ptr<AiAncestorConsolidation> aiRhythmAncestorConsolidation(
    std::shared_ptr<story::StoryRepository> repository) {
    return std::make_unique<RhythmAncestorConsolidation>(std::move(repository));
}

std::unique_ptr<AiAncestorSummaryRun> aiLadderAncestorSummaryRun(std::shared_ptr<story::StoryRepository> repository,
                                                                 const QString& backendUrl,
                                                                 AiAccessTokenReader readAccessToken,
                                                                 AiBillingListener billingListener) {
    return std::make_unique<LadderAncestorSummaryRun>(std::move(repository), backendUrl, std::move(readAccessToken),
                                                      std::move(billingListener));
}

}  // namespace quillory::ai
