#pragma once
// Finished book covers from a work's story facts: one detailed Chinese image
// prompt per variant, the variants differing only in their visual
// direction, all sent at once; the usable images come back as candidates
// whose ids begin with "v1-" to "v3-". A variant that timed out is reported
// by its operation id beside the candidates, so its images can still be
// fetched with BackendAiService::fetchCoverImagesByOperation.
//
//     DirectCoverImageGenerator generator(ai);
//     const CoverImageGeneration made = co_await generator.generate(3, true, false, inputs, u"standard"_qs, note);

#include "features/ai/domain/cover_image_candidate.h"
#include "features/ai/domain/cover_prompt_inputs.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <vector>

namespace quillory::ai {

class BackendAiService;

struct CoverImageGeneration {
    std::vector<CoverImageCandidate> candidates;
    // The operation ids of the variants that ran out of time, in variant order.
    QStringList timedOutOperationIds;
};

class DirectCoverImageGenerator {
public:
    // The client must outlive the generator's calls.
    explicit DirectCoverImageGenerator(BackendAiService& ai) : ai_(ai) {}

    // count 1..3, else AiArgumentError naming "count" before any request.
    // Without any candidate the first failed variant's error is raised.
    QCoro::Task<CoverImageGeneration> generate(int count, bool drawAuthor, bool excludePeople, CoverPromptInputs inputs,
                                               QString qualityTier, QString note);

    // variant 0..3. A blank title: StateError "Work title is required".
    static QString buildPrompt(bool drawAuthor, bool excludePeople, const CoverPromptInputs& inputs,
                               const QString& note, int variant);

    static inline const QString kNoImagesMessage = QStringLiteral("No usable cover images returned.");
    static inline const QString kTitleRequiredMessage = QStringLiteral("Work title is required");

private:
    QCoro::Task<std::vector<CoverImageCandidate>> generateVariant(int variant, bool drawAuthor, bool excludePeople,
                                                                  CoverPromptInputs inputs, QString qualityTier,
                                                                  QString note);

    BackendAiService& ai_;
};

}  // namespace quillory::ai
