/*
 * Builds a timeline of states for each book fact candidate, then ranks the timelines and keeps the
 * top ones. beeEvolutionOf places a candidate's evidence by chapter number and reads its
 * statements in that order; candidates with nothing usable drop out. prepareBookEntityEvolutions
 * sorts and cuts the rest, and toJson writes one result out.
 */
#include "features/ai/domain/book_entity_evolution.h"

#include "core/text.h"

#include <QSet>

#include <algorithm>

namespace quillory::ai {
namespace {

using json::Json;

Json beeTextList(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& entry : texts) list.push_back(json::toUtf8(entry));
    return list;
}

std::optional<BookEntityEvolution> beeEvolutionOf(const BookFactCandidate& candidate,
                                               const QHash<QString, int>& chapterNumbers) {
    struct Placed {
        int chapter = 0;
        // Points into the candidate's evidence, which stays unchanged for the whole call, so
        // sorting moves small records rather than the evidence itself.
        const BookFactEvidence* entry = nullptr;
    };
    std::vector<Placed> placed;
    placed.reserve(candidate.evidence.size());
    for (const BookFactEvidence& entry : candidate.evidence) {
        const auto number = chapterNumbers.constFind(entry.chapterId);
        if (number != chapterNumbers.constEnd()) placed.push_back({*number, &entry});
    }
    if (placed.empty()) return std::nullopt;
    // Within a chapter the local key decides, compared as text, so "f10" comes before "f2". Equal
    // keys keep their evidence order.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.chapter != b.chapter ? a.chapter < b.chapter : a.entry->factLocalKey < b.entry->factLocalKey;
    });

    QStringList turns;
    QSet<QString> seen;
    QString latest;
    for (const Placed& item : placed) {
        const QString statement = text::trimmed(item.entry->statement);
        if (statement.isEmpty()) continue;
        // Updated for repeats as well, before the duplicate check. Statements A, B, A give the
        // turns A, B but the latest state A.
        latest = statement;
        if (!seen.contains(statement)) {
            seen.insert(statement);
            turns << statement;
        }
    }
    // Evidence with blank statements alone describes no state, so the candidate is dropped.
    if (turns.isEmpty()) return std::nullopt;
    // The chapter span covers all placed evidence, including entries whose statement is blank.
    // Reading front and back relies on the sort above.
    BookEntityEvolution evolution{.candidate = candidate,
                                  .earliestChapter = placed.front().chapter,
                                  .latestChapter = placed.back().chapter,
                                  .firstState = turns.front(),
                                  .latestState = latest,
                                  .needsIdentityReview = !candidate.identityKey.contains(QStringLiteral(":id:"))};
    // Keeps the opening turns and makes room for the ending: seven distinct statements s1 to s7
    // become s1, s2, s3, s4, s7.
    if (turns.size() > BookEntityEvolution::kMaxTurns) {
        turns = turns.mid(0, BookEntityEvolution::kMaxTurns - 1);
        turns << latest;
    }
    evolution.turns = std::move(turns);
    return evolution;
}

}  // namespace

// Evidence is written as references without its statements, and in full: entries from chapters
// that were not in the number map are listed too.
Json BookEntityEvolution::toJson() const {
    Json evidence = Json::array();
    for (const BookFactEvidence& entry : candidate.evidence) {
        Json item = Json::object();
        item["chapterId"] = json::toUtf8(entry.chapterId);
        item["factLocalKey"] = json::toUtf8(entry.factLocalKey);
        item["sourceHash"] = json::toUtf8(entry.sourceHash);
        evidence.push_back(std::move(item));
    }
    Json value = Json::object();
    value["identityKey"] = json::toUtf8(candidate.identityKey);
    value["kind"] = json::toUtf8(story::wireValue(candidate.kind));
    value["name"] = json::toUtf8(candidate.canonicalName);
    value["earliestChapter"] = earliestChapter;
    value["latestChapter"] = latestChapter;
    value["firstState"] = json::toUtf8(firstState);
    value["latestState"] = json::toUtf8(latestState);
    value["turns"] = beeTextList(turns);
    value["needsIdentityReview"] = needsIdentityReview;
    value["importanceSignals"] = beeTextList(candidate.importanceSignals);
    value["evidence"] = std::move(evidence);
    return value;
}

std::vector<BookEntityEvolution> prepareBookEntityEvolutions(const std::vector<BookFactCandidate>& candidates,
                                                             const QHash<QString, int>& chapterNumbers) {
    std::vector<BookEntityEvolution> evolutions;
    evolutions.reserve(candidates.size());
    for (const BookFactCandidate& candidate : candidates) {
        if (std::optional<BookEntityEvolution> evolution = beeEvolutionOf(candidate, chapterNumbers)) {
            evolutions.push_back(std::move(*evolution));
        }
    }
    // The identity key settles ties last, so the ranking does not depend on input order as long as
    // keys differ.
    std::stable_sort(evolutions.begin(), evolutions.end(), [](const BookEntityEvolution& a, const BookEntityEvolution& b) {
        const qsizetype aSignals = a.candidate.importanceSignals.size();
        const qsizetype bSignals = b.candidate.importanceSignals.size();
        if (aSignals != bSignals) return aSignals > bSignals;
        if (a.latestChapter != b.latestChapter) return a.latestChapter > b.latestChapter;
        return a.candidate.identityKey < b.candidate.identityKey;
    });
    // Cut only after sorting, so what falls away is the lowest ranked.
    if (evolutions.size() > std::size_t(BookEntityEvolution::kMaxEvolutions)) {
        evolutions.resize(std::size_t(BookEntityEvolution::kMaxEvolutions));
    }
    return evolutions;
}

}  // namespace quillory::ai
