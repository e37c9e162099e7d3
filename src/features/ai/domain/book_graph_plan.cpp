/*
 * Turns an entity's gathered evidence into a planned graph action, and supplies the stricter
 * checks and the texts used around that plan. A plan entry starts from the source and target
 * flags, passes through decideBookFactAdmission, and carries its evolution along so that
 * mayAutoApplyBookGraphEntry can later examine the same evidence. Separate functions check a
 * stored suggestion's JSON, tie free-text changes back to facts, and build identifying texts. The
 * functions share only constants and small helpers, so no call leaves state behind for another.
 */
#include "features/ai/domain/book_graph_plan.h"

#include "core/text.h"
#include "features/ai/domain/book_fact_admission.h"

#include <QSet>

#include <algorithm>
#include <array>

namespace quillory::ai {
namespace {

using json::Json;

// The same ten words as kStrongImportanceWords in book_fact_admission.cpp. Keep the two in step: a
// signal picked here by a word missing there would not count as strong in the admission test.
constexpr std::array<std::u16string_view, 10> kBgpImportanceWords = {
    u"critical", u"core", u"central", u"main", u"major", u"high", u"核心", u"主要", u"关键", u"重要"};
constexpr int kBgpMaxAnchors = 6;
// Applied twice, to the number of evidence entries and to the number of distinct chapters.
constexpr int kBgpStableEvidence = 3;
// Compared with QString::size() after trimming, so it counts UTF-16 units; a character outside the
// basic plane takes two.
constexpr qsizetype kBgpMaxStableStatement = 200;

// Reduces the signal list to the one text the admission test accepts: the first strong signal,
// returned as written because the test folds it again. With {"minor", "High", "core"} the result
// is "High"; with no strong signal it is empty, which matches no importance word.
QString bgpAdmissionImportance(const QStringList& signalList) {
    for (const QString& signal : signalList) {
        const QString folded = text::trimmed(signal).toLower();
        const bool strong = std::any_of(kBgpImportanceWords.begin(), kBgpImportanceWords.end(), [&](std::u16string_view word) {
            return QStringView(folded) == QStringView(word.data(), qsizetype(word.size()));
        });
        if (strong) return signal;
    }
    return {};
}

BookGraphPlanAction bgpActionOf(BookFactAdmissionKind kind) {
    switch (kind) {
        case BookFactAdmissionKind::existingUpdate:
            return BookGraphPlanAction::updateExisting;
        case BookFactAdmissionKind::promoteNew:
            return BookGraphPlanAction::proposeNew;
        case BookFactAdmissionKind::chapterOnly:
            return BookGraphPlanAction::keepChapterOnly;
        case BookFactAdmissionKind::reviewConflict:
            return BookGraphPlanAction::review;
    }
    // Every enumerator returns above, so only a value outside the enum gets here, and it falls to
    // review rather than to an action that writes.
    return BookGraphPlanAction::review;
}

// Valid JSON that is not an object, such as "[1]", is turned away like unparsable text, so callers
// can look up members without checking the type again.
std::optional<Json> bgpObjectOf(const QString& text) {
    std::optional<Json> value = json::parse(text);
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}

}  // namespace

QString bookGraphPlanActionName(BookGraphPlanAction action) {
    switch (action) {
        case BookGraphPlanAction::updateExisting:
            return QStringLiteral("updateExisting");
        case BookGraphPlanAction::proposeNew:
            return QStringLiteral("proposeNew");
        case BookGraphPlanAction::keepChapterOnly:
            return QStringLiteral("keepChapterOnly");
        case BookGraphPlanAction::review:
            return QStringLiteral("review");
    }
    return QStringLiteral("review");
}

BookGraphPlanEntry planBookGraphCandidate(const BookEntityEvolution& evolution, bool sourceReady, bool targetExists,
                                          bool authorOwned) {
    // Tested before the target, so when both flags are false the reason names the source.
    if (!sourceReady) {
        return {evolution, BookGraphPlanAction::review, QStringLiteral("stale_or_unverified_source")};
    }
    if (!targetExists) {
        return {evolution, BookGraphPlanAction::review, QStringLiteral("stable_id_requires_target_resolution")};
    }
    const BookFactCandidate& candidate = evolution.candidate;
    // Both flags are passed as true because the returns above have settled them. The admission
    // ladder therefore ends at its existing-target test: authorOwned gives review with
    // "author_owned_target", otherwise the action is updateExisting.
    const BookFactAdmissionDecision decision =
        decideBookFactAdmission(story::wireValue(candidate.kind), true, true,
                                bgpAdmissionImportance(candidate.importanceSignals), QString(), authorOwned,
                                evolution.latestState);
    return {evolution, bgpActionOf(decision.kind), decision.reason};
}

bool mayAutoApplyBookGraphEntry(const BookGraphPlanEntry& entry) {
    if (entry.action != BookGraphPlanAction::updateExisting) return false;
    const std::vector<BookFactEvidence>& evidence = entry.evolution.candidate.evidence;
    // A set, so repeated chapters count once: entries from chapters a, a and b make three pieces
    // of evidence but two chapters, and the update is not applied unattended.
    QSet<QString> chapters;
    for (const BookFactEvidence& item : evidence) chapters.insert(item.chapterId);
    if (evidence.size() < std::size_t(kBgpStableEvidence) || chapters.size() < kBgpStableEvidence) return false;
    const QString latest = text::trimmed(entry.evolution.latestState);
    // The first and latest state must agree after trimming, so an entity whose state changed along
    // the way is held back even with plenty of evidence.
    if (latest.isEmpty() || latest.size() > kBgpMaxStableStatement || latest != text::trimmed(entry.evolution.firstState)) {
        return false;
    }
    return std::all_of(evidence.begin(), evidence.end(),
                       [&](const BookFactEvidence& item) { return text::trimmed(item.statement) == latest; });
}

bool isBookGraphAutoApplySuggestion(const QString& payloadJson, const QString& promptJson) {
    const std::optional<Json> prompt = bgpObjectOf(promptJson);
    const std::optional<Json> payload = bgpObjectOf(payloadJson);
    if (!prompt || !payload) return false;
    const auto subType = prompt->find("subType");
    const auto key = prompt->find("bookCurationKey");
    // The end() checks come before each dereference and must stay in that order. Kind and key are
    // read from the prompt, evidence and revision from the payload.
    if (subType == prompt->end() || *subType != Json("book_graph_update") || key == prompt->end() ||
        !key->is_string()) {
        return false;
    }
    const auto evidence = payload->find("bookCurationEvidence");
    const auto revision = payload->find("expectedTargetRevision");
    // Evidence must be a non-empty array and the revision an integer; a revision stored as text or
    // as a floating-point number fails.
    return evidence != payload->end() && evidence->is_array() && !evidence->empty() && revision != payload->end() &&
           revision->is_number_integer();
}

Json linkBookSemanticChanges(const std::vector<BookFactCandidate>& candidates, const QStringList& changes) {
    Json linked = Json::array();
    for (const QString& given : changes) {
        const QString change = text::trimmed(given);
        if (change.isEmpty()) continue;
        Json anchors = Json::array();
        bool found = false;
        for (const BookFactCandidate& candidate : candidates) {
            // Both searches are case-sensitive substring tests on the trimmed change: the text
            // must hold the candidate's name and, word for word, one of its trimmed statements.
            if (!change.contains(candidate.canonicalName)) continue;
            for (const BookFactEvidence& entry : candidate.evidence) {
                const QString statement = text::trimmed(entry.statement);
                if (statement.isEmpty() || !change.contains(statement)) continue;
                // Set before the cap is tested, so the cap never affects the review flag: eight
                // matching entries give six anchors and reviewRequired false, while a change
                // without a match gives an empty array and true.
                found = true;
                if (anchors.size() >= std::size_t(kBgpMaxAnchors)) continue;
                Json anchor = Json::object();
                anchor["identityKey"] = json::toUtf8(candidate.identityKey);
                anchor["chapterId"] = json::toUtf8(entry.chapterId);
                anchor["sourceHash"] = json::toUtf8(entry.sourceHash);
                anchor["factLocalKey"] = json::toUtf8(entry.factLocalKey);
                anchors.push_back(std::move(anchor));
            }
        }
        Json item = Json::object();
        item["change"] = json::toUtf8(change);
        item["verifiedAnchors"] = std::move(anchors);
        item["reviewRequired"] = !found;
        linked.push_back(std::move(item));
    }
    return linked;
}

QString bookGraphProposalKey(const std::vector<BookFactEvidence>& evidence, const QString& summary,
                             const QString& entityId, qint64 targetRevision) {
    // Sorts pointers, so the caller's evidence is neither reordered nor copied.
    std::vector<const BookFactEvidence*> sorted;
    sorted.reserve(evidence.size());
    for (const BookFactEvidence& entry : evidence) sorted.push_back(&entry);
    // Makes the key independent of the order in which evidence arrives, except that entries equal
    // in both fields keep their given order. Ids compare as text, so "c10" comes before "c2".
    std::stable_sort(sorted.begin(), sorted.end(), [](const BookFactEvidence* a, const BookFactEvidence* b) {
        return a->chapterId != b->chapterId ? a->chapterId < b->chapterId : a->factLocalKey < b->factLocalKey;
    });
    // Everything that sets one proposal apart goes into the key, so a new target revision, summary
    // or source hash yields a different key for the same entity. An absent entity id is written as
    // null, which keeps it distinct from an empty one.
    Json key = Json::array({"book005a:v2", json::toUtf8(entityId), targetRevision, json::toUtf8(summary)});
    for (const BookFactEvidence* entry : sorted) {
        key.push_back(Json::array({json::toUtf8(entry->chapterId), json::toUtf8(entry->sourceHash),
                                   json::toUtf8(entry->factLocalKey), json::toUtf8(entry->statement),
                                   entry->entityId ? Json(json::toUtf8(*entry->entityId)) : Json(nullptr)}));
    }
    return json::dumpCompactText(key);
}

// Follows the codec's output exactly: adding a field there changes the fingerprints. Unlike the
// proposal key, evidence is not sorted here, so the same entries in another order give another
// fingerprint.
QString bookGraphCandidateFingerprint(const BookFactCandidate& candidate) {
    return json::dumpCompactText(BookFactCandidateCodec::toJson(candidate));
}

}  // namespace quillory::ai
