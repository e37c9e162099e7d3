#pragma once
// The built-in analysis of the sample novel that becomes its ready-made
// graphs: chapter summaries, the rhythm outline, world rules, power stages,
// regions with factions and the growth lines of the cast. Each edition keeps
// its seed as an asset beside its manifest; the signature text feeds the
// import signature, so any change of seed or labels re-imports the work.
// Chapter numbers are 1-based and ranges inclusive.

#include "features/story/domain/faction_alignment.h"
#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::story {

struct ModelEssayRhythmMinorSeed {
    QString title;
    QString summary;
    int startChapter = 1;
    int endChapter = 1;

    static ModelEssayRhythmMinorSeed fromJson(const json::Json& object);
};

struct ModelEssayRhythmMajorSeed {
    QString title;
    QString summary;
    int startChapter = 1;
    int endChapter = 1;
    QList<ModelEssayRhythmMinorSeed> minors;

    static ModelEssayRhythmMajorSeed fromJson(const json::Json& object);
};

struct ModelEssayWorldRuleSeed {
    QString title;
    QString content;

    static ModelEssayWorldRuleSeed fromJson(const json::Json& object);
};

struct ModelEssayPowerStageSeed {
    QString title;
    QString content;
    qint64 powerValue = 0;
    QStringList characterNames;

    static ModelEssayPowerStageSeed fromJson(const json::Json& object);
};

struct ModelEssayFactionSeed {
    QString name;
    QString content;
    FactionAlignment alignment = FactionAlignment::neutral;
    qint64 influence = 0;

    static ModelEssayFactionSeed fromJson(const json::Json& object);
};

struct ModelEssayFactionRegionSeed {
    QString title;
    QString content;
    QList<ModelEssayFactionSeed> factions;

    static ModelEssayFactionRegionSeed fromJson(const json::Json& object);
};

struct ModelEssayGrowthEventSeed {
    QString title;
    QString description;
    QString rhythmPoint;  // the title of a minor beat
    QString location;
    QString chapterRange;

    static ModelEssayGrowthEventSeed fromJson(const json::Json& object);
};

struct ModelEssayGrowthCharacterSeed {
    QString characterName;
    QString role;
    quint32 color = 0;  // ARGB
    QList<ModelEssayGrowthEventSeed> events;

    static ModelEssayGrowthCharacterSeed fromJson(const json::Json& object);
};

struct ModelEssayAnalysisSeed {
    QString rhythmSummary;  // summary of the rhythm tree's book node
    QStringList chapterSummaries;
    QList<ModelEssayRhythmMajorSeed> rhythmMajors;
    QList<ModelEssayWorldRuleSeed> worldRules;
    QList<ModelEssayPowerStageSeed> powerStages;
    QList<ModelEssayFactionRegionSeed> factionRegions;
    QList<ModelEssayGrowthCharacterSeed> growthCharacters;

    // Strict like the manifest: a wrong type fails with ModelEssayManifestFormatException.
    static ModelEssayAnalysisSeed fromJson(const QString& text);
    static ModelEssayAnalysisSeed fromJson(const json::Json& root);
};

// The fixed graph labels of one language.
struct ModelEssayAnalysisLabels {
    QString rhythm;
    QString world;
    QString power;
    QString faction;
    QString growth;
    QString timeline;

    // English for the English edition's work id, Chinese for every other.
    static ModelEssayAnalysisLabels forWorkId(QStringView workId);
};

// The text that stands for a seed in the import signature; "none" without one.
QString buildAnalysisSeedSignature(const std::optional<ModelEssayAnalysisSeed>& seed, QStringView workId);

}  // namespace quillory::story
