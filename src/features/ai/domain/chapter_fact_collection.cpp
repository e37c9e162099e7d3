/*
 * Walks the fixed sections of an analysis document and turns their entries into facts tied to a
 * place in the chapter. An entry must have a name and a quote, and the quote must be found through
 * the evidence cache, which the caller owns and may share between calls. The place found becomes
 * part of the fact's key, by which repeats are dropped. Entries that fail a step are skipped
 * without an error, so a partly usable document still gives its usable facts.
 */
#include "features/ai/domain/chapter_fact_collection.h"

#include "core/text.h"
#include "features/ai/domain/chapter_evidence_cache.h"

#include <QSet>
#include <QStringList>

#include <array>
#include <string_view>

namespace quillory::ai {
namespace {

using json::Json;
using story::ChapterFact;
using story::ChapterFactCertainty;
using story::ChapterFactKind;

// The member's text form, trimmed; nothing when missing or null.
std::optional<QString> factMember(const Json& element, std::string_view key) {
    const Json* found = json::presentMember(element, key);
    if (found == nullptr) {
        return std::nullopt;
    }
    return text::trimmed(json::textForm(*found));
}

// The first key that is present decides, even when its text is blank: with "name" blank and
// "title" set, the result is empty. Later keys serve only for missing or null members.
QString factFirstOf(const Json& element, std::initializer_list<std::string_view> keys) {
    for (const std::string_view key : keys) {
        if (std::optional<QString> value = factMember(element, key)) {
            return *value;
        }
    }
    return {};
}

// Joins the non-empty parts in the order of the list. With "allies" as summary and "war" as impact
// the result is "allies | war"; with no parts it is empty and the caller puts in its own sentence.
QString relationshipFactStatement(const Json& element) {
    static constexpr std::array<std::string_view, 7> kParts = {"summary",
                                                               "relationshipType",
                                                               "currentState",
                                                               "relationshipSummary",
                                                               "relationshipChange",
                                                               "eventType",
                                                               "impact"};
    QStringList parts;
    for (const std::string_view key : kParts) {
        const QString part = factMember(element, key).value_or(QString());
        if (!part.isEmpty()) {
            parts << part;
        }
    }
    return parts.join(QStringLiteral(" | "));
}

struct FactSection {
    std::string_view key;
    std::optional<ChapterFactKind> kind;  // nothing: by the element's type
};

// The order matters twice: facts come out in it, and on equal keys the earlier section wins. An
// organisation listed under both worldElements and factions, with the same name and quote, keeps
// the worldElements version.
constexpr std::array<FactSection, 6> kFactSections = {{
    {"characters", ChapterFactKind::Character},
    {"events", ChapterFactKind::Event},
    {"bondEventCandidates", ChapterFactKind::Relationship},
    {"worldElements", std::nullopt},
    {"factions", ChapterFactKind::Faction},
    {"powerStages", ChapterFactKind::PowerStage},
}};

QString factName(const FactSection& section, const Json& element) {
    // A relationship is named by both characters in the order given, so A/B and B/A are different
    // names and lead to separate facts. For a section without a fixed kind this comparison is
    // false.
    if (section.kind == ChapterFactKind::Relationship) {
        return text::trimmed(factMember(element, "primaryCharacterName").value_or(QString()) + u'/' +
                             factMember(element, "secondaryCharacterName").value_or(QString()));
    }
    // World elements are named by "name" alone; a "title" does not stand in for it.
    if (!section.kind) {
        return factMember(element, "name").value_or(QString());
    }
    return factFirstOf(element, {"name", "title"});
}

// The certainty whose name the element gives exactly, else observed.
ChapterFactCertainty factCertainty(const Json& element) {
    const Json* found = json::presentMember(element, "certainty");
    if (found == nullptr) {
        return ChapterFactCertainty::Observed;
    }
    return story::chapterFactCertaintyFromWire(json::textForm(*found))
        .value_or(ChapterFactCertainty::Observed);
}

}  // namespace

// Lower-casing lets "Faction" and "faction" match alike. Surrounding blanks are not removed here;
// the collector passes a trimmed type, and a missing one arrives as empty text and gives a world
// entry.
ChapterFactKind worldElementFactKind(const QString& type) {
    const QString kind = type.toLower();
    if (kind == u"organization" || kind == u"faction" || kind == u"势力" || kind == u"组织") {
        return ChapterFactKind::Faction;
    }
    if (kind == u"rule" || kind == u"law" || kind == u"规则" || kind == u"法则") {
        return ChapterFactKind::WorldRule;
    }
    return ChapterFactKind::WorldEntry;
}

story::ChapterFactSnapshot collectChapterFacts(const Json& document, const QString& chapterId,
                                               const QString& contentHash, const QString& chapterText,
                                               ChapterEvidenceCache& evidence) {
    story::ChapterFactSnapshot snapshot;
    snapshot.chapterId = chapterId;
    snapshot.sourceHash = contentHash;
    QSet<QString> seenKeys;
    for (const FactSection& section : kFactSections) {
        const Json* list = json::presentMember(document, section.key);
        // A missing section and one of the wrong kind are both passed over, so the other sections
        // are still read.
        if (list == nullptr || !list->is_array()) {
            continue;
        }
        for (const Json& element : *list) {
            if (!element.is_object()) {
                continue;
            }
            const bool relationship = section.kind == ChapterFactKind::Relationship;
            const QString name = factName(section, element);
            const QString quote = factMember(element, "evidence").value_or(QString());
            if (name.isEmpty() || quote.isEmpty()) {
                continue;
            }
            // This lookup comes before the key is built because the key needs the offsets found.
            const std::optional<story::StoryEvidenceRef> found =
                evidence.find(chapterId, quote, contentHash, chapterText);
            if (!found) {
                continue;
            }
            const ChapterFactKind kind =
                section.kind ? *section.kind
                             : worldElementFactKind(factMember(element, "type").value_or(QString()));
            // The key joins wire kind, name, start and end, so a name A quoted at 10 to 14 ends in
            // :A:10:14. The same name with another quote elsewhere in the chapter gives another
            // key and stays a separate fact.
            const QString localKey = QStringLiteral("%1:%2:%3:%4")
                                         .arg(story::wireValue(kind), name)
                                         .arg(found->startOffset)
                                         .arg(found->endOffset);
            if (seenKeys.contains(localKey)) {
                continue;
            }
            seenKeys.insert(localKey);
            // The statement is chosen after the repeat check, so a later entry with the same key
            // is dropped whole, even if its statement says more.
            QString statement = relationship ? relationshipFactStatement(element)
                                             : factFirstOf(element, {"summary", "content"});
            // The fallback says that the name appears in this chapter, so a stored statement is
            // not empty.
            if (statement.isEmpty()) {
                statement = QStringLiteral("本章出现：") + name;
            }
            // At most one signal is stored: the first of the three members that is present, or
            // none when its text is blank.
            const QString importance = factFirstOf(element, {"importance", "roleTier", "roleType"});
            ChapterFact fact;
            fact.localKey = localKey;
            fact.kind = kind;
            fact.canonicalName = name;
            fact.statement = statement;
            fact.quote = quote;
            fact.certainty = factCertainty(element);
            fact.start = found->startOffset;
            fact.end = found->endOffset;
            if (!importance.isEmpty()) {
                fact.importanceSignals << importance;
            }
            snapshot.facts.push_back(std::move(fact));
        }
    }
    return snapshot;
}

}  // namespace quillory::ai
