/*
 * Turns a parsed legacy payload into an import plan without changing the payload. build checks the
 * version and source, reads books and topics as records that point into the payload, groups topics
 * by work, and has planWork judge each work. Faults in the payload's structure throw and end
 * planning, while faults in a work's content become issues, and a blocking issue keeps that work
 * from being mapped. The per-work counts then flow into the conservation counters, which must
 * balance before the fingerprint is taken over the finished works, issues and counters.
 */
#include "features/migration/domain/legacy_import_preflight_planner.h"

#include "features/migration/domain/legacy_import_identity.h"
#include "features/migration/domain/legacy_topic_tree_mapping.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace quillory::migration {
namespace {

// Ends planning for the whole payload. Problems that concern a single work or topic go into an
// issue list instead, so the other works can still be planned.
[[noreturn]] void failPreflight(const QString& message) { throw LegacyImportPreflightException(message); }

// A missing member and one of the wrong type fail alike. The result refers into the given object,
// which must outlive it.
const Json& preflightObject(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_object()) {
        failPreflight(QStringLiteral("Legacy import object is missing or invalid: ") + QLatin1String(key));
    }
    return *it;
}

// One malformed record fails the whole store; skipping it would leave it out of the source counts.
// An empty array is valid and gives no records, and the order of the array is kept.
std::vector<LegacyPortableRecord> preflightRecords(const Json& stores, const char* store) {
    const auto list = stores.find(store);
    if (list == stores.end() || !list->is_array()) {
        failPreflight(QStringLiteral("Legacy import store is missing or invalid: ") + QLatin1String(store));
    }
    std::vector<LegacyPortableRecord> records;
    records.reserve(list->size());
    for (const Json& element : *list) {
        if (!element.is_object()) {
            failPreflight(QStringLiteral("Legacy import record is invalid: ") + QLatin1String(store));
        }
        const QString legacyId = legacyDataText(element, "legacyId");
        const auto data = element.find("data");
        if (legacyId.isEmpty() || data == element.end() || !data->is_object()) {
            failPreflight(QStringLiteral("Legacy import record fields are invalid: ") + QLatin1String(store));
        }
        // The record keeps the address of the payload's own data object, not a copy. The payload
        // must stay alive and unmodified while records are in use.
        records.push_back({legacyId, &*data});
    }
    return records;
}

// Builds an issue with the severity that planWork looks for when it decides whether a work is
// blocked.
LegacyImportIssue blocking(const char* code, const char* store, const QString& legacyId, std::optional<QString> workId) {
    return {QString::fromLatin1(code), LegacyImportIssueSeverity::blocking, QString::fromLatin1(store), legacyId, std::move(workId)};
}

// Each topic is walked once: a walk stops at a topic settled by an earlier one.
bool containsCycle(const std::vector<LegacyPortableRecord>& topics) {
    // Follows parent links upward from each topic. With A under B, B under C and C under A, the
    // walk from A marks all three and meets A again, which is a cycle; a topic that is its own
    // parent is found on its second step. If an id occurs twice, the later parent replaces the
    // earlier one.
    QHash<QString, QString> parents;
    for (const LegacyPortableRecord& topic : topics) {
        parents.insert(topic.legacyId, legacyDataText(*topic.data, "parentid"));
    }
    enum class Walk : char { onPath, settled };
    QHash<QString, Walk> state;
    for (const LegacyPortableRecord& topic : topics) {
        std::vector<QString> path;
        QString at = topic.legacyId;
        // A parent that is not among these topics ends the walk, so a link that leaves the work
        // never counts as a cycle.
        while (parents.contains(at)) {
            const auto seen = state.constFind(at);
            if (seen != state.cend()) {
                // onPath can only come from the current walk, because every finished walk settles
                // its topics below. Meeting a settled topic means the rest of the way up is
                // already known to be free of cycles.
                if (*seen == Walk::onPath) return true;
                break;
            }
            state.insert(at, Walk::onPath);
            path.push_back(at);
            const QString& parent = parents[at];
            if (parent.isEmpty()) break;
            at = parent;
        }
        // Without this step, a second child of the same parent would meet an onPath mark left by
        // the first child's walk and be reported as a cycle.
        for (const QString& id : path) state.insert(id, Walk::settled);
    }
    return false;
}

// Carries a work's plan together with its topic counts, which build adds to the totals. A blocked
// work fills blocked alone; a ready one fills mapped and auxiliary.
struct WorkPlanResult {
    LegacyWorkImportPlan plan;
    qint64 mapped = 0;
    qint64 auxiliary = 0;
    qint64 blocked = 0;
};

// Gathers all the problems of a work instead of stopping at the first, then maps its topics if
// none of them blocks. The topics are those of this work, while topicIndex and duplicateTopicIds
// cover the whole payload.
WorkPlanResult planWork(const LegacyPortableRecord& book, const std::vector<LegacyPortableRecord>& topics,
                        const QHash<QString, LegacyPortableRecord>& topicIndex, const QStringList& duplicateTopicIds,
                        const LegacyBackupSource& source) {
    const Json& data = *book.data;
    LegacyWorkImportPlan plan;
    plan.legacyWorkId = book.legacyId;
    plan.targetWorkId = legacyTargetId(QStringLiteral("work"), source, book.legacyId);
    plan.title = legacyDataText(data, "name");
    plan.author = legacyDataText(data, "author");
    plan.summary = legacyDataText(data, "summary");
    // The short summary stands in for an empty summary, and is also preserved on its own below.
    // With no summary and a short summary of "A tale", both fields hold "A tale".
    if (plan.summary.isEmpty()) plan.summary = legacyDataText(data, "shortsummary");
    // Filled by position: the order must match the fields of LegacyWorkPreservedMetadata. All of
    // them are QString, so a swapped pair would still compile.
    plan.preservedMetadata = {legacyDataText(data, "shortsummary"), legacyDataText(data, "note"),
                              legacyDataText(data, "tag"),          legacyDataText(data, "template"),
                              legacyDataText(data, "status"),       legacyDataText(data, "booktype"),
                              legacyDataText(data, "coverpicturelink")};
    plan.sourceTopicCount = qint64(topics.size());
    plan.createdAt = legacyDataTime(data, "created");
    plan.updatedAt = legacyDataTime(data, "updated");
    // An alias into plan, valid for use until plan is moved into the result at the end.
    QList<LegacyImportIssue>& issues = plan.issues;
    const QString& id = book.legacyId;

    const QString bid = legacyDataText(data, "bid");
    // An empty bid is accepted; one that names another id blocks the work.
    if (!bid.isEmpty() && bid != id) issues.append(blocking("book_id_mismatch", "KV_Books", id, id));
    const QString bookType = legacyDataText(data, "booktype");
    // The comparison is case-sensitive. A type outside these branches leaves genre empty and
    // blocks the work.
    if (bookType == QLatin1String("novel") || bookType == QLatin1String("script") || bookType == QLatin1String("chat")) {
        plan.genre = LegacyImportTargetGenre::longNovel;
    } else if (bookType == QLatin1String("ebook")) {
        plan.genre = LegacyImportTargetGenre::ebook;
    } else {
        issues.append(blocking("unsupported_book_type", "KV_Books", id, id));
    }
    // Scripts and chats are imported as long novels. The warning records that change of kind but
    // does not block the work.
    if (plan.genre && bookType == QLatin1String("script")) {
        issues.append({QStringLiteral("script_work_mapped_to_long_novel"), LegacyImportIssueSeverity::warning,
                       QStringLiteral("KV_Books"), id, id});
    }
    if (plan.genre && bookType == QLatin1String("chat")) {
        issues.append({QStringLiteral("chat_work_mapped_to_long_novel"), LegacyImportIssueSeverity::warning,
                       QStringLiteral("KV_Books"), id, id});
    }
    const auto password = data.find("ispassword");
    // The type is tested before the value is read, because get<bool> throws on a JSON value that
    // is not a boolean.
    if (password != data.end() && password->is_boolean() && password->get<bool>()) {
        issues.append(blocking("protected_work_requires_policy", "KV_Books", id, id));
    }
    std::vector<LegacyPortableRecord> roots;
    QSet<QString> workTopicIds;
    for (const LegacyPortableRecord& topic : topics) {
        workTopicIds.insert(topic.legacyId);
        if (legacyDataText(*topic.data, "type") == QLatin1String("root")) roots.push_back(topic);
    }
    // Mapping starts from a single root, so none and several both block. A work without topics
    // ends up here too: it is blocked, yet adds 0 to the blocked topics.
    if (roots.empty()) issues.append(blocking("root_topic_missing", "KV_Topics", id, std::nullopt));
    if (roots.size() > 1) issues.append(blocking("multiple_root_topics", "KV_Topics", id, std::nullopt));
    // Duplicates are found across the payload, so an id used once in work A and once in work B
    // blocks both works.
    for (const QString& duplicate : duplicateTopicIds) {
        if (workTopicIds.contains(duplicate)) issues.append(blocking("duplicate_topic_id", "KV_Topics", duplicate, std::nullopt));
    }
    for (const LegacyPortableRecord& topic : topics) {
        // A root needs no parent, so it skips this check. Its parent id, if it has one, still
        // counts in containsCycle.
        if (legacyDataText(*topic.data, "type") == QLatin1String("root")) continue;
        const QString parent = legacyDataText(*topic.data, "parentid");
        // Separates a parent found nowhere in the payload from one that exists outside this work.
        // The second kind includes parents that are orphan topics, since topicIndex holds these as
        // well.
        if (parent.isEmpty() || (!workTopicIds.contains(parent) && !topicIndex.contains(parent))) {
            issues.append(blocking("topic_parent_missing", "KV_Topics", topic.legacyId, std::nullopt));
        } else if (!workTopicIds.contains(parent)) {
            issues.append(blocking("topic_parent_cross_work", "KV_Topics", topic.legacyId, std::nullopt));
        }
    }
    if (containsCycle(topics)) issues.append(blocking("topic_cycle", "KV_Topics", id, std::nullopt));

    WorkPlanResult result;
    // Warnings pass this test, so a script work with no other issue stays ready.
    const bool blocked = std::any_of(issues.cbegin(), issues.cend(), [](const LegacyImportIssue& issue) {
        return issue.severity == LegacyImportIssueSeverity::blocking;
    });
    if (blocked) {
        plan.status = LegacyImportWorkStatus::blocked;
        // None of a blocked work's topics are mapped, so the whole number counts as blocked,
        // including topics that have no issue of their own.
        result.blocked = plan.sourceTopicCount;
    } else {
        // Reaching this branch means that there is exactly one root, which makes front() valid,
        // that ids are unique, that other topics have their parent in this work, and that there is
        // no cycle. The status is already decided, so an issue added from here on does not change
        // it.
        LegacyTopicMappingResult mapping = mapLegacyTopicTree(issues, id, roots.front(), source, topics);
        plan.chapters = std::move(mapping.chapters);
        plan.ideas = std::move(mapping.ideas);
        plan.auxiliaryTopicIds = std::move(mapping.auxiliaryTopicIds);
        result.mapped = mapping.mappedTopicCount;
        // Counted on the plan's list, because the mapping's own list has just been moved from.
        result.auxiliary = plan.auxiliaryTopicIds.size();
    }
    result.plan = std::move(plan);
    return result;
}

// Starts from an explicit array so that an empty list is written as [] and not as null. The order
// of the texts is kept.
Json textList(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts) list.push_back(json::toUtf8(text));
    return list;
}

// An absent text becomes an explicit null, so its member stays in the document.
Json optionalText(const std::optional<QString>& text) { return text ? Json(json::toUtf8(*text)) : Json(nullptr); }

}  // namespace

// The keys must differ from each other, because appendMember does not look for an existing one.
Json LegacyWorkPreservedMetadata::toJson() const {
    Json object = Json::object();
    appendMember(object, "shortSummary", json::toUtf8(shortSummary));
    appendMember(object, "note", json::toUtf8(note));
    appendMember(object, "tag", json::toUtf8(tag));
    appendMember(object, "template", json::toUtf8(templateName));
    appendMember(object, "sourceStatus", json::toUtf8(sourceStatus));
    appendMember(object, "sourceBookType", json::toUtf8(sourceBookType));
    appendMember(object, "coverReference", json::toUtf8(coverReference));
    return object;
}

// Describes the work by its values, with chapter and idea bodies replaced by their SHA-256. A
// changed body still changes the document, without the full text being carried in it.
Json LegacyWorkImportPlan::fingerprintJson() const {
    Json chapterList = Json::array();
    for (const LegacyChapterImportPlan& chapter : chapters) {
        Json object = Json::object();
        appendMember(object, "targetChapterId", json::toUtf8(chapter.targetChapterId));
        appendMember(object, "sourceTopicIds", textList(chapter.sourceTopicIds));
        appendMember(object, "kind", json::toUtf8(legacyChapterKindStorageValue(chapter.kind)));
        appendMember(object, "title", json::toUtf8(chapter.title));
        appendMember(object, "summary", json::toUtf8(chapter.summary));
        // The hash is taken in the same expression that makes the UTF-8 bytes, so the view does
        // not outlive them.
        appendMember(object, "markdownSha256", json::toUtf8(legacySha256Hex(QByteArrayView(json::toUtf8(chapter.markdown)))));
        appendMember(object, "sortOrder", chapter.sortOrder);
        appendMember(object, "createdAt", chapter.createdAt);
        appendMember(object, "updatedAt", chapter.updatedAt);
        chapterList.push_back(std::move(object));
    }
    Json ideaList = Json::array();
    for (const LegacyIdeaImportPlan& idea : ideas) {
        Json object = Json::object();
        appendMember(object, "targetBlockId", json::toUtf8(idea.targetBlockId));
        // An idea names one source topic, whereas a chapter carries a list of them.
        appendMember(object, "sourceTopicId", json::toUtf8(idea.sourceTopicId));
        appendMember(object, "title", json::toUtf8(idea.title));
        appendMember(object, "summary", json::toUtf8(idea.summary));
        appendMember(object, "contentSha256", json::toUtf8(legacySha256Hex(QByteArrayView(json::toUtf8(idea.content)))));
        appendMember(object, "sortOrder", idea.sortOrder);
        appendMember(object, "createdAt", idea.createdAt);
        appendMember(object, "updatedAt", idea.updatedAt);
        ideaList.push_back(std::move(object));
    }
    Json issueList = Json::array();
    // Issues are part of the document, so two plans that differ in nothing but a warning have
    // different documents.
    for (const LegacyImportIssue& issue : issues) issueList.push_back(issue.toJson());
    Json object = Json::object();
    appendMember(object, "legacyWorkId", json::toUtf8(legacyWorkId));
    appendMember(object, "targetWorkId", json::toUtf8(targetWorkId));
    appendMember(object, "status", json::toUtf8(legacyWorkStatusName(status)));
    // A work blocked for an unsupported book type has no genre and writes null here.
    appendMember(object, "genre", optionalText(genre ? std::optional<QString>(legacyGenreStorageValue(*genre)) : std::nullopt));
    appendMember(object, "title", json::toUtf8(title));
    appendMember(object, "author", json::toUtf8(author));
    appendMember(object, "summary", json::toUtf8(summary));
    appendMember(object, "preservedMetadata", preservedMetadata.toJson());
    appendMember(object, "chapters", std::move(chapterList));
    appendMember(object, "ideas", std::move(ideaList));
    appendMember(object, "auxiliaryTopicIds", textList(auxiliaryTopicIds));
    appendMember(object, "sourceTopicCount", sourceTopicCount);
    appendMember(object, "createdAt", createdAt);
    appendMember(object, "updatedAt", updatedAt);
    appendMember(object, "issues", std::move(issueList));
    return object;
}

// Throwing from the constructor means that no plan object with unbalanced counters can exist,
// whoever creates it. The fingerprint is taken as given and not compared with the works.
LegacyImportPlan::LegacyImportPlan(QList<LegacyWorkImportPlan> works, QList<LegacyImportIssue> issues,
                                   LegacyImportConservation conservation, QString fingerprint)
    : works_(std::move(works)), issues_(std::move(issues)), conservation_(conservation), fingerprint_(std::move(fingerprint)) {
    if (!conservation_.balances()) {
        failPreflight(QStringLiteral("Legacy import conservation counters do not balance."));
    }
}

LegacyImportPlan LegacyImportPreflightPlanner::build(const Json& payload, const LegacyBackupSource& source) const {
    const auto version = payload.find("schemaVersion");
    // Reads the number in the signedness it was stored with. A float 1.0 or the text "1" is
    // refused, because is_number_integer is false for both.
    const bool versionOne = version != payload.end() && version->is_number_integer() &&
                            (version->is_number_unsigned() ? version->get<std::uint64_t>() == 1 : version->get<std::int64_t>() == 1);
    if (source.product() != LegacyBackupSource::kProduct || !versionOne) {
        failPreflight(QStringLiteral("Legacy import source or payload version is unsupported."));
    }
    const LegacyBackupSource payloadSource = LegacyBackupSource::fromJson(preflightObject(payload, "source"));
    // Both sides are written by the same toJson, so spacing in the payload text makes no
    // difference to the comparison.
    if (json::dumpCompact(payloadSource.toJson()) != json::dumpCompact(source.toJson())) {
        failPreflight(QStringLiteral("Legacy import payload source does not match its manifest."));
    }
    const Json& stores = preflightObject(payload, "stores");
    std::vector<LegacyPortableRecord> books = preflightRecords(stores, "KV_Books");
    const std::vector<LegacyPortableRecord> topics = preflightRecords(stores, "KV_Topics");

    QSet<QString> bookIds;
    for (const LegacyPortableRecord& book : books) {
        // Topics are grouped by work id, so two books with one id would each receive the same
        // topics. Three topics would then be counted as six.
        if (bookIds.contains(book.legacyId)) failPreflight(QStringLiteral("Legacy payload contains duplicate work identifiers."));
        bookIds.insert(book.legacyId);
    }
    // The first topic with an id is the one indexed. An id that occurs three times is still listed
    // once, which gives one issue per affected work.
    QHash<QString, LegacyPortableRecord> topicIndex;
    QStringList duplicateTopicIds;
    for (const LegacyPortableRecord& topic : topics) {
        if (topicIndex.contains(topic.legacyId)) {
            if (!duplicateTopicIds.contains(topic.legacyId)) duplicateTopicIds.append(topic.legacyId);
        } else {
            topicIndex.insert(topic.legacyId, topic);
        }
    }
    QHash<QString, std::vector<LegacyPortableRecord>> topicsByWork;
    QList<LegacyImportIssue> planIssues;
    LegacyImportConservation conservation;
    for (const LegacyPortableRecord& topic : topics) {
        const QString bid = legacyDataText(*topic.data, "bid");
        // An orphan topic belongs to no planned work, so its warning goes on the plan itself and
        // blocks nothing. An unknown bid is kept in the issue; an empty one is left out.
        if (bid.isEmpty() || !bookIds.contains(bid)) {
            planIssues.append({QStringLiteral("orphan_topic_work_missing"), LegacyImportIssueSeverity::warning,
                               QStringLiteral("KV_Topics"), topic.legacyId,
                               bid.isEmpty() ? std::nullopt : std::optional<QString>(bid)});
            ++conservation.orphanTopicCount;
        } else {
            topicsByWork[bid].push_back(topic);
        }
    }
    // The order set here carries over into the plan and into the works array under the
    // fingerprint.
    std::stable_sort(books.begin(), books.end(), legacyRecordLess);
    QList<LegacyWorkImportPlan> works;
    for (const LegacyPortableRecord& book : books) {
        // value() gives an empty list for a book without topics, and planWork then blocks it for
        // its missing root.
        WorkPlanResult result = planWork(book, topicsByWork.value(book.legacyId), topicIndex, duplicateTopicIds, source);
        if (result.plan.status == LegacyImportWorkStatus::ready) ++conservation.readyWorkCount;
        conservation.mappedTopicCount += result.mapped;
        conservation.auxiliaryTopicCount += result.auxiliary;
        conservation.blockedTopicCount += result.blocked;
        works.append(std::move(result.plan));
    }
    // Blocked works are found by subtraction: 3 works with 2 ready leave 1. Topic outcomes are
    // counted one by one: of 10 topics, 2 orphans and 3 in a blocked work leave 5 that must be
    // mapped or auxiliary.
    conservation.sourceWorkCount = qint64(books.size());
    conservation.blockedWorkCount = conservation.sourceWorkCount - conservation.readyWorkCount;
    conservation.sourceTopicCount = qint64(topics.size());
    if (!conservation.balances()) {
        failPreflight(QStringLiteral("Legacy import conservation counters do not balance."));
    }
    // The document has to be complete before works and planIssues are moved into the result below.
    Json workList = Json::array();
    for (const LegacyWorkImportPlan& work : works) workList.push_back(work.fingerprintJson());
    Json issueList = Json::array();
    for (const LegacyImportIssue& issue : planIssues) issueList.push_back(issue.toJson());
    Json document = Json::object();
    appendMember(document, "planVersion", 1);
    appendMember(document, "source", source.toJson());
    appendMember(document, "works", std::move(workList));
    appendMember(document, "issues", std::move(issueList));
    appendMember(document, "conservation", conservation.toJson());
    QString fingerprint = legacyFingerprint(document);
    return LegacyImportPlan(std::move(works), std::move(planIssues), conservation, std::move(fingerprint));
}

}  // namespace quillory::migration
