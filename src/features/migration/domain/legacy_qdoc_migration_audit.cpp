/*
 * Sets what the legacy payload holds beside what the two import plans would bring in, work by
 * work. The payload is first indexed once, topics by legacy id and actors and lines counted by
 * bid; the works plan is then walked in its own order and each figure looked up. Missing payload
 * parts count as nothing instead of failing. The indexes hold pointers into the payload and the
 * people plan, so both must stay unchanged during the call.
 */
#include "features/migration/domain/legacy_qdoc_migration_audit.h"

#include "features/migration/domain/legacy_topic_tree_mapping.h"
#include "features/story/domain/mixed_language_word_count.h"

#include <QHash>

namespace quillory::migration {
namespace {

// Lives at file level so that auditRecordData can return a reference even when a record has no
// data object.
const Json kAuditEmptyData = Json::object();

const Json& auditRecordData(const Json& record) {
    const auto data = record.find("data");
    return data != record.end() && data->is_object() ? *data : kAuditEmptyData;
}

// A store's object elements; a missing store or one that is not a list is empty.
std::vector<const Json*> auditStore(const Json& stores, const char* name) {
    std::vector<const Json*> records;
    const auto list = stores.find(name);
    if (list == stores.end() || !list->is_array()) return records;
    for (const Json& element : *list) {
        if (element.is_object()) records.push_back(&element);
    }
    return records;
}

// Gives empty text for a missing or non-string member, and turns CRLF line ends into plain
// newlines.
QString auditText(const Json& data, const char* key) {
    const auto it = data.find(key);
    if (it == data.end() || !it->is_string()) return {};
    QString text = json::toQString(it->get_ref<const std::string&>());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// Source and target texts go through this same counter, so a difference comes from the text and
// not from the way of counting.
qint64 auditWords(const QString& text) { return story::countMixedLanguageWords(text); }

// The type decides which fields count; a missing or other type gives 0. The newline keeps joined
// fields apart: the title "Act" and body "One" would otherwise read "ActOne".
qint64 topicWords(const Json& data) {
    const QString type = auditText(data, "type");
    if (type == QLatin1String("primer")) return auditWords(auditText(data, "summary") + QLatin1Char('\n') + auditText(data, "body"));
    if (type == QLatin1String("manage") || type == QLatin1String("section")) return auditWords(auditText(data, "body"));
    if (type == QLatin1String("screen")) return auditWords(auditText(data, "title") + QLatin1Char('\n') + auditText(data, "body"));
    return 0;
}

// "bid" turned into text: a string as it is, another value its JSON; a
// missing one matches nothing.
std::optional<QString> auditBid(const Json& data) {
    const auto it = data.find("bid");
    if (it == data.end()) return std::nullopt;
    // A numeric bid of 12 becomes "12" and can so match a work id held as text.
    return it->is_string() ? json::toQString(it->get_ref<const std::string&>()) : json::dumpCompactText(*it);
}

}  // namespace

QList<LegacyQdocMigrationWorkAudit> auditLegacyQdocMigration(const Json& payload, const LegacyPeopleImportPlan& people,
                                                             const LegacyImportPlan& works) {
    const auto stores = payload.is_object() ? payload.find("stores") : payload.end();
    // Without a stores object the result is empty, even if the plans contain works.
    if (stores == payload.end() || !stores->is_object()) return {};
    QHash<QString, const Json*> topicIndex;
    for (const Json* topic : auditStore(*stores, "KV_Topics")) {
        const QString id = legacyDataText(*topic, "legacyId");
        // When a legacy id occurs twice, the later topic replaces the earlier one.
        if (!id.isEmpty()) topicIndex.insert(id, &auditRecordData(*topic));
    }
    QHash<QString, qint64> actorsByWork;
    for (const Json* actor : auditStore(*stores, "KV_Actors")) {
        // Actors with no bid are left out; those whose bid fits no planned work are counted here
        // but never read.
        if (const std::optional<QString> bid = auditBid(auditRecordData(*actor))) ++actorsByWork[*bid];
    }
    QHash<QString, qint64> linesByWork;
    for (const Json* line : auditStore(*stores, "KV_ActorLines")) {
        if (const std::optional<QString> bid = auditBid(auditRecordData(*line))) ++linesByWork[*bid];
    }
    QHash<QString, const LegacyPeopleWorkImportPlan*> peopleByWork;
    for (const LegacyPeopleWorkImportPlan& work : people.works()) peopleByWork.insert(work.legacyWorkId, &work);

    QList<LegacyQdocMigrationWorkAudit> audits;
    for (const LegacyWorkImportPlan& work : works.works()) {
        LegacyQdocMigrationWorkAudit audit;
        audit.title = work.title.isEmpty() ? QStringLiteral("未命名作品") : work.title;
        for (const LegacyChapterImportPlan& chapter : work.chapters) {
            LegacyQdocMigrationChapterAudit chapterAudit;
            chapterAudit.title = chapter.title;
            // Counts the listed ids, including any not found in the payload; those add no words
            // below.
            chapterAudit.topicCount = chapter.sourceTopicIds.size();
            for (const QString& id : chapter.sourceTopicIds) {
                if (const auto topic = topicIndex.constFind(id); topic != topicIndex.cend()) {
                    chapterAudit.sourceWords += topicWords(**topic);
                }
            }
            chapterAudit.targetWords = auditWords(chapter.markdown);
            // Work totals are sums over chapters, so a topic that no chapter lists is absent from
            // sourceWords.
            audit.sourceWords += chapterAudit.sourceWords;
            audit.targetWords += chapterAudit.targetWords;
            audit.chapters.append(chapterAudit);
        }
        // A work with no entry in the hash gets 0.
        audit.legacyActorCount = actorsByWork.value(work.legacyWorkId);
        audit.legacyLineCount = linesByWork.value(work.legacyWorkId);
        // The lookup gives null for a work the people plan does not contain, and the imported
        // counts then keep their initial values.
        if (const LegacyPeopleWorkImportPlan* plan = peopleByWork.value(work.legacyWorkId)) {
            audit.importedCharacterCount = plan->characters.size();
            audit.importedRelationshipCount = plan->relationships.size();
        }
        // Readiness comes from the plan's status alone; the blocking codes gathered next do not
        // change it, and issues of other severities are passed over.
        audit.ready = work.status == LegacyImportWorkStatus::ready;
        for (const LegacyImportIssue& issue : work.issues) {
            if (issue.severity == LegacyImportIssueSeverity::blocking) audit.blockingIssueCodes.append(issue.code);
        }
        audits.append(audit);
    }
    return audits;
}

}  // namespace quillory::migration
