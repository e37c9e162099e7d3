/*
 * Picks one status for a rhythm node's summary through a ladder of early returns: the first rule
 * that matches wins, and each later rule relies on the earlier ones having failed. The result
 * depends on the arguments alone.
 */
#include "features/story/application/rhythm_node_detail_status.h"

#include "core/text.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/domain/rhythm_tree_schema.h"

namespace quillory::story {

RhythmNodeDetailStatusView resolveRhythmNodeDetailStatus(const RhythmTreeOutlineNode& node,
                                                         const QString& sourceType,
                                                         const std::optional<QString>& fingerprint,
                                                         const std::optional<QString>& origin,
                                                         bool isDerivedStale) {
    if (node.isPlaceholder() || !node.blockId) {
        return {RhythmNodeDetailStatus::blocked};
    }
    if (text::isBlank(node.summary)) {
        return {RhythmNodeDetailStatus::missing};
    }
    const QString trimmedOrigin = text::trimmed(origin.value_or(QString()));
    const QString trimmedSource = text::trimmed(sourceType);
    // Either mark is enough. A manual source wins over an AI-plan origin and a manual origin over
    // a template source, so this test has to stay above the planned one.
    if (trimmedOrigin == kRhythmSummaryOriginManual || trimmedSource == kRhythmSourceTypeManual) {
        return {RhythmNodeDetailStatus::manualLocked};
    }
    if (trimmedOrigin == kRhythmSummaryOriginAiPlan || trimmedSource == kRhythmSourceTypeTemplate) {
        return {RhythmNodeDetailStatus::planned};
    }
    // An AI-derived origin needs no fingerprint. With another origin, or none, a nonblank
    // fingerprint still makes the summary count as derived.
    if (trimmedOrigin != kRhythmSummaryOriginAiDerived && text::isBlank(fingerprint.value_or(QString()))) {
        return {RhythmNodeDetailStatus::planned};
    }
    return {isDerivedStale ? RhythmNodeDetailStatus::derivedStale : RhythmNodeDetailStatus::derivedFresh};
}

}  // namespace quillory::story
