/*
 * Converts chapter facts and their snapshots to and from JSON. Reading goes from
 * ChapterFactSnapshot::fromJson to ChapterFact::fromJson for each item, and on to the small
 * helpers that return nothing or false when a member is unacceptable, so a refusal travels up
 * without exceptions. Enum values are translated through two constant tables, which both
 * directions share. Writing mirrors that path, with the snapshot calling toJson on each fact.
 * StoryEvidenceRef has only the writing half.
 */
#include "features/story/domain/chapter_fact_snapshot.h"

#include "core/json.h"
#include "core/text.h"

#include <array>
#include <limits>

namespace quillory::story {
namespace {

using json::Json;

// Two spellings of one kind: `wire` is stored in JSON, `name` appears in textForm. They differ
// only where a kind has two words, as in "world_entry" and "worldEntry".
struct KindName {
    ChapterFactKind kind;
    QStringView wire;
    QStringView name;
};

// Rows stand in the order of the enumerators, because kindEntry uses the enum value as the index.
// A kind added in the middle of the enum needs its row at the same position and a larger array
// size; otherwise later kinds get a neighbour's text.
constexpr std::array<KindName, 7> kKinds = {{
    {ChapterFactKind::Character, u"character", u"character"},
    {ChapterFactKind::Relationship, u"relationship", u"relationship"},
    {ChapterFactKind::Event, u"event", u"event"},
    {ChapterFactKind::WorldEntry, u"world_entry", u"worldEntry"},
    {ChapterFactKind::WorldRule, u"world_rule", u"worldRule"},
    {ChapterFactKind::Faction, u"faction", u"faction"},
    {ChapterFactKind::PowerStage, u"power_stage", u"powerStage"},
}};

struct CertaintyName {
    ChapterFactCertainty certainty;
    QStringView name;
};

// Same ordering rule as kKinds: certaintyName indexes this table by enum value. One spelling
// serves both JSON and textForm here.
constexpr std::array<CertaintyName, 4> kCertainties = {{
    {ChapterFactCertainty::Observed, u"observed"},
    {ChapterFactCertainty::CharacterClaim, u"characterClaim"},
    {ChapterFactCertainty::Inferred, u"inferred"},
    {ChapterFactCertainty::Planned, u"planned"},
}};

const KindName& kindEntry(ChapterFactKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

QStringView certaintyName(ChapterFactCertainty certainty) {
    return kCertainties[static_cast<std::size_t>(certainty)].name;
}

// The member as text when it is text; anything else is no text at all.
std::optional<QString> stringMember(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        return std::nullopt;
    }
    return json::toQString(it->get<std::string>());
}

// A required text that is not blank, trimmed; nothing otherwise.
std::optional<QString> requiredTrimmed(const Json& object, const char* key) {
    const std::optional<QString> value = stringMember(object, key);
    if (!value) {
        return std::nullopt;
    }
    QString trimmedValue = text::trimmed(*value);
    if (trimmedValue.isEmpty()) {
        return std::nullopt;
    }
    return trimmedValue;
}

// An offset: absent is fine, a non-negative integer is taken, anything else
// (a fraction, a negative number, text) refuses the fact.
bool readOffset(const Json& evidence, const char* key, std::optional<qint64>& out) {
    const auto it = evidence.find(key);
    // An explicit null counts as absent, and `out` then keeps its empty value.
    if (it == evidence.end() || it->is_null()) {
        return true;
    }
    // The unsigned test comes first because is_number_integer is also true for unsigned values. A
    // number above the qint64 maximum, such as 9223372036854775808, would turn negative in the
    // cast, so it is refused before it.
    if (it->is_number_unsigned()) {
        const std::uint64_t value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
            return false;
        }
        out = static_cast<qint64>(value);
        return true;
    }
    // Only integers held as signed get here, which is how the JSON parser stores -1; a signed
    // value built in code may still be zero or more.
    if (it->is_number_integer()) {
        const qint64 value = it->get<qint64>();
        if (value < 0) {
            return false;
        }
        out = value;
        return true;
    }
    return false;
}

}  // namespace

QString wireValue(ChapterFactKind kind) { return kindEntry(kind).wire.toString(); }

// The match is exact and against the wire column, so "world_entry" is found while "worldEntry"
// gives nothing.
std::optional<ChapterFactKind> chapterFactKindFromWire(QStringView text) {
    for (const KindName& entry : kKinds) {
        if (entry.wire == text) {
            return entry.kind;
        }
    }
    return std::nullopt;
}

QString textForm(ChapterFactKind kind) {
    return QStringLiteral("ChapterFactKind.") + kindEntry(kind).name.toString();
}

QString wireValue(ChapterFactCertainty certainty) { return certaintyName(certainty).toString(); }

std::optional<ChapterFactCertainty> chapterFactCertaintyFromWire(QStringView text) {
    for (const CertaintyName& entry : kCertainties) {
        if (entry.name == text) {
            return entry.certainty;
        }
    }
    return std::nullopt;
}

QString textForm(ChapterFactCertainty certainty) {
    return QStringLiteral("ChapterFactCertainty.") + certaintyName(certainty).toString();
}

// The parameter stays unnamed because the enum has a single value.
QString textForm(StoryEvidenceKind) { return QStringLiteral("StoryEvidenceKind.chapterRange"); }

std::optional<ChapterFact> ChapterFact::fromJson(const Json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    // A missing or non-text member becomes a null string, which matches no table row, so it is
    // refused by the same test as an unknown word.
    const std::optional<ChapterFactKind> kind =
        chapterFactKindFromWire(stringMember(value, "kind").value_or(QString()));
    const std::optional<ChapterFactCertainty> certainty =
        chapterFactCertaintyFromWire(stringMember(value, "certainty").value_or(QString()));
    if (!kind || !certainty) {
        return std::nullopt;
    }
    const auto evidence = value.find("evidence");
    // Must precede the quote and offset reads, which look members up inside this object.
    if (evidence == value.end() || !evidence->is_object()) {
        return std::nullopt;
    }
    std::optional<QString> localKey = requiredTrimmed(value, "localKey");
    std::optional<QString> canonicalName = requiredTrimmed(value, "canonicalName");
    std::optional<QString> statement = requiredTrimmed(value, "statement");
    std::optional<QString> quote = requiredTrimmed(*evidence, "quote");
    if (!localKey || !canonicalName || !statement || !quote) {
        return std::nullopt;
    }
    ChapterFact fact;
    if (!readOffset(*evidence, "start", fact.start) || !readOffset(*evidence, "end", fact.end)) {
        return std::nullopt;
    }
    // Compared only when both offsets were read: 5 to 5 passes as an empty range, 5 to 4 refuses
    // the fact, and a lone start or end is kept.
    if (fact.start && fact.end && *fact.end < *fact.start) {
        return std::nullopt;
    }
    fact.localKey = std::move(*localKey);
    fact.kind = *kind;
    fact.canonicalName = std::move(*canonicalName);
    fact.statement = std::move(*statement);
    fact.quote = std::move(*quote);
    fact.certainty = *certainty;
    // Optional and lenient, unlike the members above: a missing or non-text id leaves the field
    // empty without refusing the fact, and text is kept untrimmed.
    fact.entityId = stringMember(value, "entityId");
    // Also lenient: a value that is not an array leaves the list empty, and items that are not
    // text are skipped, so ["a", 3, "b"] gives "a" and "b".
    if (const auto signals = value.find("importanceSignals"); signals != value.end() && signals->is_array()) {
        for (const Json& item : *signals) {
            if (item.is_string()) {
                fact.importanceSignals << json::toQString(item.get<std::string>());
            }
        }
    }
    return fact;
}

// The JSON type keeps insertion order, so the order of the assignments is the order of keys in the
// output.
Json ChapterFact::toJson() const {
    Json evidence = Json::object();
    evidence["quote"] = json::toUtf8(quote);
    // An absent offset is left out rather than written as null; readOffset treats the two alike.
    if (start) {
        evidence["start"] = *start;
    }
    if (end) {
        evidence["end"] = *end;
    }
    Json object = Json::object();
    object["localKey"] = json::toUtf8(localKey);
    object["kind"] = json::toUtf8(wireValue(kind));
    object["canonicalName"] = json::toUtf8(canonicalName);
    object["statement"] = json::toUtf8(statement);
    object["evidence"] = std::move(evidence);
    object["certainty"] = json::toUtf8(wireValue(certainty));
    if (entityId) {
        object["entityId"] = json::toUtf8(*entityId);
    }
    Json signals = Json::array();
    for (const QString& signal : importanceSignals) {
        signals.push_back(json::toUtf8(signal));
    }
    object["importanceSignals"] = std::move(signals);
    return object;
}

bool ChapterFactSnapshot::isFreshFor(const std::optional<QString>& contentHash) const {
    // Without the emptiness test, a snapshot lacking a hash would count as fresh for a chapter
    // lacking one.
    return !sourceHash.isEmpty() && sourceHash == text::trimmed(contentHash.value_or(QString()));
}

std::optional<ChapterFactSnapshot> ChapterFactSnapshot::fromJson(const Json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto version = value.find("schemaVersion");
    // Compared as a double, so 1 and 1.0 both pass while 2 and 1.5 do not. The is_number test has
    // to come first, since get<double> throws on text.
    if (version == value.end() || !version->is_number() || version->get<double>() != kSchemaVersion) {
        return std::nullopt;
    }
    std::optional<QString> chapterId = stringMember(value, "chapterId");
    std::optional<QString> sourceHash = stringMember(value, "sourceHash");
    // Blankness is only tested here; both texts are stored exactly as read, whereas the required
    // texts of a fact are trimmed.
    if (!chapterId || !sourceHash || text::isBlank(*chapterId) || text::isBlank(*sourceHash)) {
        return std::nullopt;
    }
    const auto facts = value.find("facts");
    if (facts == value.end() || !facts->is_array()) {
        return std::nullopt;
    }
    ChapterFactSnapshot snapshot;
    snapshot.chapterId = std::move(*chapterId);
    snapshot.sourceHash = std::move(*sourceHash);
    snapshot.facts.reserve(facts->size());
    // An empty array is acceptable and gives a snapshot without facts. On the first refused item
    // the partly filled snapshot is dropped.
    for (const Json& item : *facts) {
        std::optional<ChapterFact> fact = ChapterFact::fromJson(item);
        if (!fact) {
            return std::nullopt;
        }
        snapshot.facts.push_back(std::move(*fact));
    }
    return snapshot;
}

Json ChapterFactSnapshot::toJson() const {
    Json object = Json::object();
    // Writes the constant and not the schemaVersion member, so the output carries the version that
    // fromJson accepts whatever the member holds.
    object["schemaVersion"] = kSchemaVersion;
    object["chapterId"] = json::toUtf8(chapterId);
    object["sourceHash"] = json::toUtf8(sourceHash);
    Json array = Json::array();
    for (const ChapterFact& fact : facts) {
        array.push_back(fact.toJson());
    }
    object["facts"] = std::move(array);
    return object;
}

Json StoryEvidenceRef::toJson() const {
    Json object = Json::object();
    // A literal suffices while StoryEvidenceKind has one value; a second value would have to be
    // mapped from the `kind` member here.
    object["kind"] = "chapterRange";
    object["sourceId"] = json::toUtf8(sourceId);
    object["sourceVersion"] = json::toUtf8(sourceVersion);
    object["startOffset"] = startOffset;
    object["endOffset"] = endOffset;
    object["excerptSummary"] = json::toUtf8(excerptSummary);
    return object;
}

}  // namespace quillory::story
