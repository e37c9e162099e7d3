#pragma once
// Where a rhythm node's summary stands, for the node reader and the summary
// actions: none can be made (blocked), none yet, the author's own, planned,
// or derived from the children's material and still fresh or not.

#include <QString>

#include <optional>

namespace quillory::story {

struct RhythmTreeOutlineNode;

enum class RhythmNodeDetailStatus { blocked, missing, manualLocked, planned, derivedFresh, derivedStale };

struct RhythmNodeDetailStatusView {
    RhythmNodeDetailStatus status = RhythmNodeDetailStatus::blocked;
    friend bool operator==(const RhythmNodeDetailStatusView&, const RhythmNodeDetailStatusView&) = default;
};

// sourceType: the backing block's; fingerprint and origin: its payload's
// "summaryFingerprint" and "summaryOrigin" (absent when not text);
// isDerivedStale: the caller's comparison with a fresh fingerprint.
RhythmNodeDetailStatusView resolveRhythmNodeDetailStatus(const RhythmTreeOutlineNode& node,
                                                         const QString& sourceType,
                                                         const std::optional<QString>& fingerprint,
                                                         const std::optional<QString>& origin,
                                                         bool isDerivedStale = false);

}  // namespace quillory::story
