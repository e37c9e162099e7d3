#pragma once
// The durable facts of chapter analyses carried up the rhythm tree: each
// entity (character, relationship, world entry or rule, faction, power
// stage) with the evidence that backs it. Pure: nothing here touches storage.

#include "core/json.h"
#include "features/story/domain/chapter_fact_snapshot.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory::ai {

// One extracted fact backing a candidate. Two entries are the same evidence
// when chapterId and factLocalKey are both equal.
struct BookFactEvidence {
    QString chapterId;
    // The chapter's content hash at extraction.
    QString sourceHash;
    QString factLocalKey;
    // As extracted, not trimmed.
    QString statement;
    std::optional<QString> entityId;

    friend bool operator==(const BookFactEvidence&, const BookFactEvidence&) = default;
};

struct BookFactCandidate {
    // At most this many evidence entries; a full list loses its middle one.
    static constexpr int kMaxEvidence = 24;

    story::ChapterFactKind kind = story::ChapterFactKind::Character;
    // "<kind>:id:<entity id>" (a stable identity) or "<kind>:name:<lower-case name>".
    QString identityKey;
    // The first trimmed name seen for the identity.
    QString canonicalName;
    std::vector<BookFactEvidence> evidence;
    // Distinct, ascending.
    QStringList importanceSignals;

    friend bool operator==(const BookFactCandidate&, const BookFactCandidate&) = default;
};

// The identity key of a fact: by the trimmed entity id when there is one,
// else by the trimmed name in lower case.
QString bookFactIdentityKey(story::ChapterFactKind kind, const std::optional<QString>& entityId,
                            const QString& canonicalName);

struct BookFactCandidateCodec {
    // "kind", "identityKey", "canonicalName", "importanceSignals", "evidence"
    // (each with "entityId" only when present). Its compact text is the
    // candidate's fingerprint.
    static json::Json toJson(const BookFactCandidate& candidate);
};

// A beat's candidates from the fact snapshots of its chapters, in chapter
// order; currentHashes maps chapter id to its current content hash. Stale or
// hashless snapshots, events, unobserved, unsignalled and nameless facts
// give nothing. In the order the identity keys first appear.
std::vector<BookFactCandidate> collectBookFactCandidates(const std::vector<story::ChapterFactSnapshot>& snapshots,
                                                         const QHash<QString, QString>& currentHashes);

// One candidate per identity key, in first-appearance order: signals
// united, evidence concatenated without repeats under the same cap. Takes
// the candidates, so a lone one moves over as it is.
std::vector<BookFactCandidate> mergeBookFactCandidates(std::vector<BookFactCandidate> candidates);

}  // namespace quillory::ai
