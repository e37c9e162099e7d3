/*
 * Turns the JSON text of an analysis seed into typed structs and flattens such a seed into one
 * signature string. Reading runs from the text through the root object down to nested lists, each
 * type's fromJson checking that it has an object before it reads its fields. A bad value ends the
 * read through fail, so a caller gets a whole seed or none. The signature walks the same struct in
 * a fixed order and adds the labels picked by work id. Nothing here keeps state between calls.
 */
#include "features/story/domain/sample_novel_analysis_seed.h"

#include "features/story/domain/sample_novel_editions.h"
#include "features/story/domain/sample_novel_strict_json.h"

#include <limits>

namespace quillory::story {
namespace {

using json::Json;
using namespace strict_json;

// The range is checked on the 64-bit value, before the cast to int. Cast first, 4294967297 would
// typically turn into 1 and pass as a real chapter; checked first, it is rejected, as are 0 and
// negatives.
int chapterNumber(const Json& object, std::string_view key) {
    const qint64 value = requiredInteger(object, key);
    if (value < 1 || value > std::numeric_limits<int>::max()) {
        fail(QStringLiteral("\"%1\" must be a chapter number from 1").arg(keyName(key)));
    }
    return static_cast<int>(value);
}

}  // namespace

// The braces fill the struct by position, so their order must match the field order in the header.
// Title and summary are both strings: swapping them would still compile. Braces also evaluate left
// to right, so with several bad fields the first one listed is reported.
ModelEssayRhythmMinorSeed ModelEssayRhythmMinorSeed::fromJson(const Json& object) {
    requireObject(object, QStringLiteral("A minor beat"));
    return {requiredString(object, "title"), requiredString(object, "summary"), chapterNumber(object, "startChapter"),
            chapterNumber(object, "endChapter")};
}

// The beat's own fields are read before its minors, so a bad chapter number in the major beat is
// reported ahead of any fault inside the list.
ModelEssayRhythmMajorSeed ModelEssayRhythmMajorSeed::fromJson(const Json& object) {
    requireObject(object, QStringLiteral("A major beat"));
    return {requiredString(object, "title"), requiredString(object, "summary"), chapterNumber(object, "startChapter"),
            chapterNumber(object, "endChapter"), objectList<ModelEssayRhythmMinorSeed>(presentMember(object, "minors"), "minors")};
}

ModelEssayWorldRuleSeed ModelEssayWorldRuleSeed::fromJson(const Json& object) {
    requireObject(object, QStringLiteral("A world rule"));
    return {requiredString(object, "title"), requiredString(object, "content")};
}

// powerValue stays 64-bit from JSON to struct, so it needs no narrowing check as chapter numbers
// do.
ModelEssayPowerStageSeed ModelEssayPowerStageSeed::fromJson(const Json& object) {
    requireObject(object, QStringLiteral("A power stage"));
    return {requiredString(object, "title"), requiredString(object, "content"), requiredInteger(object, "powerValue"),
            stringList(object, "characterNames")};
}

ModelEssayFactionSeed ModelEssayFactionSeed::fromJson(const Json& object) {
    requireObject(object, QStringLiteral("A faction"));
    ModelEssayFactionSeed faction;
    faction.name = requiredString(object, "name");
    faction.content = requiredString(object, "content");
    const QString alignment = requiredString(object, "alignment");
    const std::optional<FactionAlignment> parsed = factionAlignmentFromStorage(alignment);
    // The dereference below relies on fail not returning: past this check, parsed holds a value.
    if (!parsed) {
        fail(QStringLiteral("\"alignment\" must be righteous, neutral or evil, not \"%1\"").arg(alignment));
    }
    faction.alignment = *parsed;
    faction.influence = requiredInteger(object, "influence");
    return faction;
}

ModelEssayFactionRegionSeed ModelEssayFactionRegionSeed::fromJson(const Json& object) {
    requireObject(object, QStringLiteral("A region"));
    return {requiredString(object, "title"), requiredString(object, "content"),
            objectList<ModelEssayFactionSeed>(presentMember(object, "factions"), "factions")};
}

// chapterRange is kept as text and does not go through chapterNumber, so no numeric bounds apply
// to it.
ModelEssayGrowthEventSeed ModelEssayGrowthEventSeed::fromJson(const Json& object) {
    requireObject(object, QStringLiteral("A growth event"));
    return {requiredString(object, "title"), requiredString(object, "description"),
            requiredString(object, "rhythmPoint"), requiredString(object, "location"),
            requiredString(object, "chapterRange")};
}

ModelEssayGrowthCharacterSeed ModelEssayGrowthCharacterSeed::fromJson(const Json& object) {
    requireObject(object, QStringLiteral("A growth character"));
    ModelEssayGrowthCharacterSeed character;
    character.characterName = requiredString(object, "characterName");
    character.role = requiredString(object, "role");
    // Read as 64-bit because an opaque ARGB color exceeds a signed int: 0xFF0000FF is 4278190335.
    // The check then keeps 4294967296 from wrapping to 0 in the cast.
    const qint64 color = requiredInteger(object, "color");
    if (color < 0 || color > std::numeric_limits<quint32>::max()) {
        fail(QStringLiteral("\"color\" must be a 32-bit ARGB value"));
    }
    character.color = static_cast<quint32>(color);
    character.events = objectList<ModelEssayGrowthEventSeed>(presentMember(object, "events"), "events");
    return character;
}

ModelEssayAnalysisSeed ModelEssayAnalysisSeed::fromJson(const QString& text) {
    const std::optional<Json> root = json::parse(text);
    // Only text that does not parse stops here; valid JSON of the wrong shape is left to the
    // overload that takes the parsed root.
    if (!root) {
        fail(QStringLiteral("The analysis seed is not valid JSON"));
    }
    return fromJson(*root);
}

ModelEssayAnalysisSeed ModelEssayAnalysisSeed::fromJson(const Json& root) {
    requireObject(root, QStringLiteral("The analysis seed"));
    ModelEssayAnalysisSeed seed;
    seed.rhythmSummary = requiredString(root, "rhythmSummary");
    seed.chapterSummaries = stringList(root, "chapterSummaries");
    seed.rhythmMajors = objectList<ModelEssayRhythmMajorSeed>(presentMember(root, "rhythmMajors"), "rhythmMajors");
    seed.worldRules = objectList<ModelEssayWorldRuleSeed>(presentMember(root, "worldRules"), "worldRules");
    seed.powerStages = objectList<ModelEssayPowerStageSeed>(presentMember(root, "powerStages"), "powerStages");
    seed.factionRegions = objectList<ModelEssayFactionRegionSeed>(presentMember(root, "factionRegions"), "factionRegions");
    seed.growthCharacters =
        objectList<ModelEssayGrowthCharacterSeed>(presentMember(root, "growthCharacters"), "growthCharacters");
    return seed;
}

ModelEssayAnalysisLabels ModelEssayAnalysisLabels::forWorkId(QStringView workId) {
    // The match is exact, so an id that differs only in case gets the Chinese labels. Both lists
    // follow the field order of the struct.
    if (workId == ModelEssayBundledEdition::kEnglishWorkId) {
        return {QStringLiteral("Rhythm Tree"), QStringLiteral("World Rules"), QStringLiteral("Power Ladder"),
                QStringLiteral("Faction Map"), QStringLiteral("Growth Arc"),  QStringLiteral("Timeline")};
    }
    return {QStringLiteral("节奏树"), QStringLiteral("世界观"), QStringLiteral("成长阶梯"),
            QStringLiteral("阵营格局"), QStringLiteral("成长线"), QStringLiteral("时间轴")};
}

// The separators, section names and order are part of the result: altering any of them changes the
// signature of a seed whose content is the same. An empty list still leaves its section name, as
// in "||world=||power=".
QString buildAnalysisSeedSignature(const std::optional<ModelEssayAnalysisSeed>& seed, QStringView workId) {
    // Without a seed the work id plays no part. "none" cannot equal a real signature, since those
    // start with "labels=".
    if (!seed) {
        return QStringLiteral("none");
    }
    const ModelEssayAnalysisLabels labels = ModelEssayAnalysisLabels::forWorkId(workId);
    const QString colon = QStringLiteral(":");
    QString out = QStringLiteral("labels=") +
                  QStringList{labels.rhythm, labels.world, labels.power, labels.faction, labels.growth,
                              labels.timeline, seed->rhythmSummary}
                      .join(QChar(u'|'));
    out += QStringLiteral("||chapters=") + seed->chapterSummaries.join(QChar(u'|'));
    out += QStringLiteral("||rhythm=");
    // Brackets enclose a major beat's minors. A beat "A" with summary "s" over chapters 1 to 10,
    // holding "b" with summary "t" over 1 to 3, gives "A:s:1-10[b:t:1-3;]"; without minors it ends
    // in "[]".
    for (const ModelEssayRhythmMajorSeed& major : seed->rhythmMajors) {
        out += major.title + colon + major.summary + colon + QString::number(major.startChapter) + u'-' +
               QString::number(major.endChapter) + u'[';
        for (const ModelEssayRhythmMinorSeed& minor : major.minors) {
            out += minor.title + colon + minor.summary + colon + QString::number(minor.startChapter) + u'-' +
                   QString::number(minor.endChapter) + u';';
        }
        out += u']';
    }
    out += QStringLiteral("||world=");
    for (const ModelEssayWorldRuleSeed& rule : seed->worldRules) {
        out += rule.title + colon + rule.content + u';';
    }
    out += QStringLiteral("||power=");
    // The names are joined by commas in list order, so reordering them alone changes the text:
    // "T:c:100:Ann,Bob;" against "T:c:100:Bob,Ann;".
    for (const ModelEssayPowerStageSeed& stage : seed->powerStages) {
        out += stage.title + colon + stage.content + colon + QString::number(stage.powerValue) + colon +
               stage.characterNames.join(QChar(u',')) + u';';
    }
    out += QStringLiteral("||faction=");
    for (const ModelEssayFactionRegionSeed& region : seed->factionRegions) {
        out += region.title + colon + region.content + u'[';
        // The alignment goes in as its storage text, not its enum number, so reordering the
        // enumerators leaves signatures as they are.
        for (const ModelEssayFactionSeed& faction : region.factions) {
            out += faction.name + colon + faction.content + colon + factionAlignmentStorageValue(faction.alignment) +
                   colon + QString::number(faction.influence) + u';';
        }
        out += u']';
    }
    out += QStringLiteral("||growth=");
    for (const ModelEssayGrowthCharacterSeed& character : seed->growthCharacters) {
        // The color is written in decimal, so 0xFF0000FF appears as 4278190335.
        out += character.characterName + colon + character.role + colon + QString::number(character.color) + u'[';
        for (const ModelEssayGrowthEventSeed& event : character.events) {
            out += event.title + colon + event.description + colon + event.rhythmPoint + colon + event.location +
                   colon + event.chapterRange + u';';
        }
        out += u']';
    }
    return out;
}

}  // namespace quillory::story
