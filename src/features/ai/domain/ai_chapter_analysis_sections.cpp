/*
 * Turns the text of a chapter analysis into titled sections of display parts. parse extracts a
 * JSON object from the text, and sections runs the chapter, collection and rhythm builders over it
 * in that order, leaving out what has no content. The builders read through small tolerant
 * readers, so a missing member or one of an unexpected kind gives an empty value and not an
 * exception. Section titles and part labels are passed on as localization keys, while tier,
 * function and signal names are already resolved to text in the current language.
 */
#include "features/ai/domain/ai_chapter_analysis_sections.h"

#include "core/text.h"
#include "l10n/app_language.h"
#include "l10n/localized_text.h"

#include <array>
#include <utility>

namespace quillory::ai {
namespace {

using json::Json;

// Pairs a value as it stands in the JSON with the localization key of its label. Both are read as
// Latin-1, so entries must stay plain ASCII.
struct AnalysisLabelEntry {
    const char* value;
    const char* key;
};

// A tier missing from this table is still shown, as its own trimmed text, because tierLabel falls
// back to it.
constexpr std::array kTierLabels{
    AnalysisLabelEntry{"lead", "aiAnalysisTierLead"},
    AnalysisLabelEntry{"secondary_lead", "aiAnalysisTierSecondaryLead"},
    AnalysisLabelEntry{"supporting", "aiAnalysisTierSupporting"},
    AnalysisLabelEntry{"minor", "aiAnalysisTierMinor"},
};

constexpr std::array kFunctionLabels{
    AnalysisLabelEntry{"setup", "aiAnalysisFunctionSetup"},         AnalysisLabelEntry{"escalation", "aiAnalysisFunctionEscalation"},
    AnalysisLabelEntry{"turn", "aiAnalysisFunctionTurn"},           AnalysisLabelEntry{"climax", "aiAnalysisFunctionClimax"},
    AnalysisLabelEntry{"resolution", "aiAnalysisFunctionResolution"}, AnalysisLabelEntry{"bridge", "aiAnalysisFunctionBridge"},
};

// Doubles as the filter for arcSignals: a signal not listed here gets no chip, so a new signal
// needs a row.
constexpr std::array kSignalLabels{
    AnalysisLabelEntry{"goalAdvanced", "aiAnalysisSignalGoalAdvanced"},
    AnalysisLabelEntry{"goalResolved", "aiAnalysisSignalGoalResolved"},
    AnalysisLabelEntry{"locationShift", "aiAnalysisSignalLocationShift"},
    AnalysisLabelEntry{"timeShift", "aiAnalysisSignalTimeShift"},
    AnalysisLabelEntry{"povShift", "aiAnalysisSignalPovShift"},
    AnalysisLabelEntry{"relationshipTurn", "aiAnalysisSignalRelationshipTurn"},
    AnalysisLabelEntry{"powerChange", "aiAnalysisSignalPowerChange"},
    AnalysisLabelEntry{"mysteryPlanted", "aiAnalysisSignalMysteryPlanted"},
    AnalysisLabelEntry{"mysteryPaidOff", "aiAnalysisSignalMysteryPaidOff"},
    AnalysisLabelEntry{"tensionReset", "aiAnalysisSignalTensionReset"},
};

// Compares exactly, case included, and resolves the label on each call, so it follows a change of
// language. An unknown value gives nullopt, which leaves the fallback to the caller: the tier and
// function labels show the raw text, signalLabel passes the nullopt on.
template <std::size_t N>
std::optional<QString> lookUpAnalysisLabel(const std::array<AnalysisLabelEntry, N>& table, const QString& value) {
    for (const AnalysisLabelEntry& entry : table) {
        if (value == QLatin1StringView(entry.value)) return l10n::textOf(QString::fromLatin1(entry.key));
    }
    return std::nullopt;
}

// The member, or null when missing (a present null is returned as it is).
const Json* analysisMember(const Json& object, const char* key) {
    // Lets callers pass a JSON value of any kind, so sections needs no check of its own.
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    // Points into object and owns nothing, so it is valid only while object lives unchanged.
    return found == object.end() ? nullptr : &*found;
}

QString analysisText(const Json& object, const char* key) { return AiChapterAnalysisSections::string(analysisMember(object, key)); }

// The first key's text unless it is absent or null; then the second's.
QString analysisTextOr(const Json& object, const char* key, const char* fallback) {
    // An empty string counts as present: a name of "" with a title of "Guild" gives an empty text,
    // not "Guild".
    return json::presentMember(object, key) != nullptr ? analysisText(object, key) : analysisText(object, fallback);
}

// Drops empty parts before joining so that no separator stands alone: "Lin", "" and "calm" become
// "Lin · calm".
QString joinAnalysisParts(const QStringList& parts, const QString& separator) {
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.isEmpty()) kept << part;
    }
    return kept.join(separator);
}

const QString kAnalysisDot = QStringLiteral(" · ");

// Ties a section title and a JSON list to the function that makes one card from one entry. The
// card function is given only JSON objects, since items filters the list first.
struct AnalysisCollectionRule {
    const char* sectionKey;
    const char* listKey;
    AiAnalysisItemCard (*card)(const Json& item);
};

// The title joins name, tier label and tags; the body puts story above summary. With name "Lin",
// no roleTier and the tags "calm" and "loyal", the title is "Lin · " followed by both tags, joined
// by the current language's list separator.
AiAnalysisItemCard analysisCharacterCard(const Json& item) {
    return {joinAnalysisParts({analysisText(item, "name"),
                               AiChapterAnalysisSections::tierLabel(analysisText(item, "roleTier")),
                               AiChapterAnalysisSections::stringList(analysisMember(item, "tags"))
                                   .join(l10n::AppLanguage::listSeparator())},
                              kAnalysisDot),
            joinAnalysisParts({analysisText(item, "story"), analysisText(item, "summary")},
                              QStringLiteral("\n"))};
}

AiAnalysisItemCard analysisEventCard(const Json& item) { return {analysisText(item, "title"), analysisText(item, "summary")}; }

// Shared by world elements and factions, whose entries may carry either a name or a title.
AiAnalysisItemCard analysisNamedCard(const Json& item) { return {analysisTextOr(item, "name", "title"), analysisText(item, "summary")}; }

AiAnalysisItemCard analysisPowerStageCard(const Json& item) { return {analysisText(item, "name"), analysisText(item, "summary")}; }

// Without a hint the body stays empty, so the hint label does not appear with nothing after it.
AiAnalysisItemCard analysisForeshadowingCard(const Json& item) {
    const QString hint = analysisText(item, "payoffHint");
    return {analysisText(item, "description"),
            hint.isEmpty() ? QString() : l10n::textOf(QStringLiteral("aiAnalysisPayoffHint")) + QStringLiteral("：") + hint};
}

AiAnalysisItemCard analysisResolutionCard(const Json& item) {
    return {analysisText(item, "originalDescription"), analysisText(item, "resolution")};
}

// Joins directly and not through joinAnalysisParts, so the three slots stay in place even when one
// is empty.
AiAnalysisItemCard analysisBondEventCard(const Json& item) {
    const QStringList parts{analysisText(item, "title"), analysisText(item, "primaryCharacterName"), analysisText(item, "secondaryCharacterName")};
    return {parts.join(kAnalysisDot), analysisTextOr(item, "summary", "relationshipSummary")};
}

// One line only: the summary stands in when characterName is absent or null, and the body stays
// empty.
AiAnalysisItemCard analysisStateChangeCard(const Json& item) { return {analysisTextOr(item, "characterName", "summary"), {}}; }

AiAnalysisItemCard analysisContinuityCard(const Json& item) { return {analysisTextOr(item, "summary", "check"), {}}; }

AiAnalysisItemCard analysisGraphProposalCard(const Json& item) {
    return {analysisText(item, "title"), joinAnalysisParts({analysisText(item, "operation"), analysisText(item, "targetType")}, kAnalysisDot)};
}

// The order of the rows is the order of the sections on display. A new collection needs only a row
// and a card function, as collectionSections walks this table.
constexpr std::array kAnalysisCollections{
    AnalysisCollectionRule{"aiAnalysisCharacters", "characters", analysisCharacterCard},
    AnalysisCollectionRule{"aiAnalysisEvents", "events", analysisEventCard},
    AnalysisCollectionRule{"aiAnalysisWorldElements", "worldElements", analysisNamedCard},
    AnalysisCollectionRule{"aiAnalysisFactions", "factions", analysisNamedCard},
    AnalysisCollectionRule{"aiAnalysisPowerStages", "powerStages", analysisPowerStageCard},
    AnalysisCollectionRule{"aiAnalysisForeshadowings", "foreshadowings", analysisForeshadowingCard},
    AnalysisCollectionRule{"aiAnalysisResolutions", "resolvedForeshadowings", analysisResolutionCard},
    AnalysisCollectionRule{"aiAnalysisBondEvents", "bondEventCandidates", analysisBondEventCard},
    AnalysisCollectionRule{"aiAnalysisStateChanges", "stateChanges", analysisStateChangeCard},
    AnalysisCollectionRule{"aiAnalysisContinuity", "continuityChecks", analysisContinuityCard},
    AnalysisCollectionRule{"aiAnalysisGraphProposals", "graphProposals", analysisGraphProposalCard},
};

// Callers fill either value or entries, according to the kind; the other stays empty.
AiAnalysisPart analysisPart(AiAnalysisPartKind kind, const char* key, QString value, QStringList entries = {}) {
    return {.kind = kind, .labelKey = QString::fromLatin1(key), .text = std::move(value), .entries = std::move(entries)};
}

}  // namespace

// Tries the whole text first, then the slice from the first { to the last }, which frees an object
// from words around it. In 'Here: {"a":1} done' the braces are at 6 and 12, so the slice is the 7
// characters between them, braces included. Valid JSON that is not an object is passed over, so an
// array holding one object still yields that object through the slice.
std::optional<Json> AiChapterAnalysisSections::parse(const QString& source) {
    const QString trimmed = text::trimmed(source);
    if (trimmed.isEmpty()) return std::nullopt;
    QStringList candidates{trimmed};
    const qsizetype open = trimmed.indexOf(u'{');
    const qsizetype close = trimmed.lastIndexOf(u'}');
    // indexOf and lastIndexOf give -1 when nothing is found; the test rules that out, and also a }
    // that comes before the first {.
    if (open >= 0 && close > open) candidates << trimmed.mid(open, close - open + 1);
    for (const QString& candidate : candidates) {
        std::optional<Json> decoded = json::parse(candidate);
        if (decoded && decoded->is_object()) return decoded;
    }
    return std::nullopt;
}

// A value that is not a string is shown as compact JSON and not lost: 3 becomes "3", and an array
// keeps its brackets. Missing, null and blank values all give an empty text, which callers take as
// nothing to show.
QString AiChapterAnalysisSections::string(const Json* value) {
    if (value == nullptr || value->is_null()) return {};
    if (value->is_string()) return text::trimmed(json::toQString(value->get_ref<const std::string&>()));
    return text::trimmed(json::dumpCompactText(*value));
}

// A lone string is not taken as a list of one: "dark" in place of ["dark"] gives an empty list.
// Null and blank entries are dropped, so the result may be shorter than the array.
QStringList AiChapterAnalysisSections::stringList(const Json* value) {
    QStringList list;
    if (value == nullptr || !value->is_array()) return list;
    for (const Json& entry : *value) {
        QString entryText = string(&entry);
        if (!entryText.isEmpty()) list << std::move(entryText);
    }
    return list;
}

// The pointers lead into the array behind value, which must outlive them and not be changed
// meanwhile. Entries that are not objects are skipped.
std::vector<const Json*> AiChapterAnalysisSections::items(const Json* value) {
    std::vector<const Json*> list;
    if (value == nullptr || !value->is_array()) return list;
    for (const Json& entry : *value) {
        if (entry.is_object()) list.push_back(&entry);
    }
    return list;
}

const Json& AiChapterAnalysisSections::map(const Json* value) {
    static const Json empty = Json::object();
    return value != nullptr && value->is_object() ? *value : empty;
}

QString AiChapterAnalysisSections::tierLabel(const QString& tier) {
    const QString trimmed = text::trimmed(tier);
    return lookUpAnalysisLabel(kTierLabels, trimmed).value_or(trimmed);
}

QString AiChapterAnalysisSections::functionLabel(const QString& function) {
    const QString trimmed = text::trimmed(function);
    return lookUpAnalysisLabel(kFunctionLabels, trimmed).value_or(trimmed);
}

// Takes the key untrimmed and has no raw-text fallback, unlike tierLabel and functionLabel.
std::optional<QString> AiChapterAnalysisSections::signalLabel(const QString& key) { return lookUpAnalysisLabel(kSignalLabels, key); }

// Parts are shown in the order of the calls below. Both helpers skip empty content, so a chapter
// with only a summary gives a section of one part.
std::optional<AiAnalysisSection> AiChapterAnalysisSections::chapterSection(const Json& object) {
    const Json& chapter = map(analysisMember(object, "chapter"));
    AiAnalysisSection section{.titleKey = QStringLiteral("aiAnalysisSectionChapter")};
    const auto addText = [&section](const char* key, QString value) {
        if (!value.isEmpty()) section.parts.push_back(analysisPart(AiAnalysisPartKind::LabeledText, key, std::move(value)));
    };
    const auto addEntries = [&section](AiAnalysisPartKind kind, const char* key, QStringList entries) {
        if (!entries.isEmpty()) section.parts.push_back(analysisPart(kind, key, {}, std::move(entries)));
    };
    addText("aiAnalysisSummary", analysisText(chapter, "summary"));
    addText("aiAnalysisFunction", functionLabel(analysisText(chapter, "function")));
    addText("aiAnalysisEmotionalCurve", analysisText(chapter, "emotionalCurve"));
    addText("aiAnalysisEndingHook", analysisText(chapter, "endingHook"));
    addText("aiAnalysisTimeline", analysisText(chapter, "timeline"));
    addEntries(AiAnalysisPartKind::LabeledList, "aiAnalysisPurposes", stringList(analysisMember(chapter, "purposes")));
    addEntries(AiAnalysisPartKind::ChipRow, "aiAnalysisTones", stringList(analysisMember(chapter, "tones")));
    QStringList signalChips;
    // map returns a reference to the member itself or to its static empty object, never a
    // temporary, so the range from items() stays valid during the loop. Chips follow the member
    // order of the JSON.
    for (const auto& [key, value] : map(analysisMember(chapter, "arcSignals")).items()) {
        // Only a real true counts; the string "true" and the number 1 are skipped. The kind is
        // tested first because get<bool> throws on other kinds.
        if (!value.is_boolean() || !value.get<bool>()) continue;
        if (std::optional<QString> label = signalLabel(json::toQString(key))) signalChips << *label;
    }
    addEntries(AiAnalysisPartKind::ChipRow, "aiAnalysisSignals", signalChips);
    QStringList threads;
    for (const Json* thread : items(analysisMember(chapter, "openThreads"))) {
        QString line = analysisText(*thread, "description");
        const QString character = analysisText(*thread, "relatedCharacter");
        if (!character.isEmpty()) {
            // The character follows in full-width brackets after the description, labelled with
            // the same key that titles the characters section.
            line += QStringLiteral("（") + l10n::textOf(QStringLiteral("aiAnalysisCharacters")) + QStringLiteral("：") + character + QStringLiteral("）");
        }
        threads << line;
    }
    addEntries(AiAnalysisPartKind::LabeledList, "aiAnalysisOpenThreads", threads);
    // No section at all rather than a heading with nothing under it.
    if (section.parts.empty()) return std::nullopt;
    return section;
}

// Gives at most one section per row of kAnalysisCollections, holding a single ItemCards part. An
// events list of one object and one number yields a section with one card, and a list without
// objects yields none. The cards hold their own strings, so the result does not depend on object
// afterwards.
std::vector<AiAnalysisSection> AiChapterAnalysisSections::collectionSections(const Json& object) {
    std::vector<AiAnalysisSection> sections;
    for (const AnalysisCollectionRule& rule : kAnalysisCollections) {
        const std::vector<const Json*> list = items(analysisMember(object, rule.listKey));
        if (list.empty()) continue;
        AiAnalysisPart cards{.kind = AiAnalysisPartKind::ItemCards};
        cards.cards.reserve(list.size());
        for (const Json* item : list) cards.cards.push_back(rule.card(*item));
        sections.push_back({.titleKey = QString::fromLatin1(rule.sectionKey), .parts = {std::move(cards)}});
    }
    return sections;
}

// Shows the phase above the pacing feedback, without labels; if just one is filled it stands
// alone, and with neither there is no section.
std::optional<AiAnalysisSection> AiChapterAnalysisSections::rhythmSection(const Json& object) {
    const Json& rhythm = map(analysisMember(object, "rhythmAssessment"));
    const QStringList lines = QStringList{analysisText(rhythm, "currentPhase"), analysisText(rhythm, "pacingFeedback")};
    QStringList shown;
    for (const QString& line : lines) {
        if (!line.isEmpty()) shown << line;
    }
    if (shown.isEmpty()) return std::nullopt;
    return AiAnalysisSection{.titleKey = QStringLiteral("aiAnalysisRhythm"),
                             .parts = {{.kind = AiAnalysisPartKind::Lines, .entries = shown}}};
}

// An object without known members gives an empty vector, which a caller can take as nothing to
// display.
std::vector<AiAnalysisSection> AiChapterAnalysisSections::sections(const Json& object) {
    std::vector<AiAnalysisSection> all;
    if (std::optional<AiAnalysisSection> chapter = chapterSection(object)) all.push_back(std::move(*chapter));
    // The returned vector lives until the loop ends, so its sections can be moved out instead of
    // copied.
    for (AiAnalysisSection& section : collectionSections(object)) all.push_back(std::move(section));
    if (std::optional<AiAnalysisSection> rhythm = rhythmSection(object)) all.push_back(std::move(*rhythm));
    return all;
}

// Indents by two spaces and leaves non-ASCII characters unescaped, so Chinese text stays readable.
// The replace handler puts U+FFFD in place of invalid UTF-8, where the default handler would
// throw.
QString AiChapterAnalysisSections::rawJson(const Json& object) {
    return json::toQString(object.dump(2, ' ', false, Json::error_handler_t::replace));
}

}  // namespace quillory::ai
