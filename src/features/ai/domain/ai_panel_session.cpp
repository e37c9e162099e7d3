/*
 * Derives new panel states from old ones and answers questions about a state without changing it.
 * An update copies the whole snapshot and then lays the set members of a change record over the
 * copy, through one of two overloads chosen by whether the field itself is optional.
 */
#include "features/ai/domain/ai_panel_session.h"

#include "core/text.h"

#include <algorithm>

namespace quillory::ai {
namespace {

template <class T>
void applySessionChange(T& field, const std::optional<T>& change) {
    if (change) {
        field = *change;
    }
}

// Chosen for optional fields as the more specialised overload. The test looks at the outer
// optional: unset keeps the field, while set with an empty inner value clears it.
template <class T>
void applySessionChange(std::optional<T>& field, const AiSessionClearable<T>& change) {
    if (change) {
        field = *change;
    }
}

}  // namespace

// A new member of the snapshot needs a line here as well as one in the change record, or a change
// to it is silently ignored.
AiPanelSessionSnapshot AiPanelSessionSnapshot::copyWith(const AiPanelSessionChanges& changes) const {
    AiPanelSessionSnapshot next = *this;
    applySessionChange(next.phase, changes.phase);
    applySessionChange(next.blocks, changes.blocks);
    applySessionChange(next.streamingText, changes.streamingText);
    applySessionChange(next.completedText, changes.completedText);
    applySessionChange(next.candidates, changes.candidates);
    applySessionChange(next.selectedCandidateIndex, changes.selectedCandidateIndex);
    applySessionChange(next.error, changes.error);
    applySessionChange(next.temperature, changes.temperature);
    applySessionChange(next.contextManifest, changes.contextManifest);
    applySessionChange(next.invocationDraft, changes.invocationDraft);
    applySessionChange(next.qualityReview, changes.qualityReview);
    return next;
}

bool AiPanelSessionSnapshot::hasUsableContext() const {
    // Content made of white space alone counts as content here.
    return std::any_of(blocks.begin(), blocks.end(),
                       [](const ContextBlock& block) { return block.enabled && !block.content.isEmpty(); });
}

std::optional<AiGeneratedCandidate> AiPanelSessionSnapshot::selectedCandidate() const {
    if (candidates.empty()) {
        return std::nullopt;
    }
    // The size is cast to int to keep the comparison signed; with three candidates, -1 and 3 both
    // fall back to the first.
    if (selectedCandidateIndex < 0 || selectedCandidateIndex >= static_cast<int>(candidates.size())) {
        return candidates.front();
    }
    return candidates[static_cast<std::size_t>(selectedCandidateIndex)];
}

// Only the base is trimmed. A blank base yields the hint line alone; otherwise an empty line
// separates the two.
QString mergeRetryHint(const QString& base, const QString& hint) {
    const QString trimmedBase = text::trimmed(base);
    const QString line = QStringLiteral("请结合上一次结果的问题重试：") + hint;
    return trimmedBase.isEmpty() ? line : trimmedBase + QStringLiteral("\n\n") + line;
}

}  // namespace quillory::ai
