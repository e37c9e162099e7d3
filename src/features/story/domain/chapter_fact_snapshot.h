#pragma once
// The facts chapter analysis took from one version of one chapter, and the
// evidence references it hands to suggestions. The snapshot reader is strict:
// one unacceptable fact rejects the whole snapshot.

#include <nlohmann/json_fwd.hpp>

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace quillory::story {

enum class ChapterFactKind { Character, Relationship, Event, WorldEntry, WorldRule, Faction, PowerStage };

// "character", ..., "world_entry", "world_rule", "faction", "power_stage".
QString wireValue(ChapterFactKind kind);
std::optional<ChapterFactKind> chapterFactKindFromWire(QStringView text);
// "ChapterFactKind." followed by the value name ("worldEntry").
QString textForm(ChapterFactKind kind);

// Stored by its camel-case value name, "characterClaim".
enum class ChapterFactCertainty { Observed, CharacterClaim, Inferred, Planned };

QString wireValue(ChapterFactCertainty certainty);
std::optional<ChapterFactCertainty> chapterFactCertaintyFromWire(QStringView text);
QString textForm(ChapterFactCertainty certainty);

struct ChapterFact {
    QString localKey;
    ChapterFactKind kind = ChapterFactKind::Character;
    QString canonicalName;
    QString statement;
    QString quote;
    ChapterFactCertainty certainty = ChapterFactCertainty::Observed;
    // Offsets of the evidence in the chapter text; end is not below start.
    std::optional<qint64> start;
    std::optional<qint64> end;
    std::optional<QString> entityId;
    QStringList importanceSignals;

    // Nothing when the value is not an acceptable fact; texts come back trimmed.
    static std::optional<ChapterFact> fromJson(const nlohmann::ordered_json& value);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const ChapterFact&, const ChapterFact&) = default;
};

struct ChapterFactSnapshot {
    static constexpr int kSchemaVersion = 1;

    int schemaVersion = kSchemaVersion;
    QString chapterId;
    QString sourceHash;
    std::vector<ChapterFact> facts;

    // True when sourceHash is not empty and equals the given hash trimmed
    // (absent counts as empty).
    bool isFreshFor(const std::optional<QString>& contentHash) const;

    static std::optional<ChapterFactSnapshot> fromJson(const nlohmann::ordered_json& value);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const ChapterFactSnapshot&, const ChapterFactSnapshot&) = default;
};

enum class StoryEvidenceKind { ChapterRange };

QString textForm(StoryEvidenceKind kind);

// Written into suggestion records; nothing here reads it back.
struct StoryEvidenceRef {
    StoryEvidenceKind kind = StoryEvidenceKind::ChapterRange;
    QString sourceId;
    QString sourceVersion;
    qint64 startOffset = 0;
    qint64 endOffset = 0;
    QString excerptSummary;

    nlohmann::ordered_json toJson() const;
};

}  // namespace quillory::story
