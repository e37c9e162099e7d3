/*
 * Decides whether a draft becomes a new entry or yields a block that already exists, and returns
 * that plan without writing anything.
 */
#include "features/story/domain/foreshadowing_creation.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/text.h"

namespace quillory::story {

ForeshadowingCreation planForeshadowingCreation(const ForeshadowingDraft& draft,
                                                const std::vector<StoryBlockRecord>& blocks,
                                                const BlockPayloadDecoder& decodePayload) {
    const QString description = text::trimmed(draft.description);
    if (description.isEmpty()) {
        throw StateError(QStringLiteral("伏笔描述不能为空"));
    }
    ForeshadowingCreation creation;
    for (const StoryBlockRecord& block : blocks) {
        // The summary is compared first because the decoder throws on text that is not JSON, so a
        // broken payload in an unrelated block cannot stop the creation.
        if (text::trimmedView(block.summary) != description) {
            continue;
        }
        const json::Json payload = decodePayload(block.payloadJson);
        // end() stands for both a payload that is no object and one without a plant, so a single
        // check skips both.
        const auto plantValue = payload.is_object() ? payload.find("plant") : payload.end();
        if (plantValue == payload.end()) {
            continue;
        }
        const std::optional<ForeshadowingAnchor> plant = ForeshadowingAnchor::fromJson(*plantValue);
        // Two absent start offsets compare equal. The end offset, paragraph and excerpt play no
        // part in the match.
        if (plant && plant->chapterId == draft.plant.chapterId &&
            plant->startOffset == draft.plant.startOffset) {
            creation.existing = block;
            return creation;
        }
    }
    creation.entry.workId = draft.workId;
    creation.entry.title = draft.resolvedTitle();
    // Holds the whole trimmed description, not the title that may be cut, because later runs
    // compare against this text.
    creation.entry.summary = description;
    creation.entry.origin = QStringLiteral("annotation");
    creation.entry.plant = draft.plant;
    creation.sourceRefs << QStringLiteral("chapter:") + draft.plant.chapterId;
    return creation;
}

}  // namespace quillory::story
