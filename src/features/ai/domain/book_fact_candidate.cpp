#include "features/ai/domain/book_fact_candidate.h"

#include "core/pooled_jobs.h"
#include "core/text.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

namespace quillory::ai {
namespace {

using json::Json;
using story::ChapterFactKind;

// Fewer keys than this each are not worth a hand-over to the pool.
constexpr std::size_t kBfcKeysPerJob = 64;

// Chapter id and local key: what makes two evidence entries the same.
using BfcEvidencePair = std::pair<QString, QString>;

// An evidence pair taken by one identity of a merge. One set serves all
// of a job's identities: a set per identity would cost a hash table for each.
struct BfcTakenEvidence {
    std::size_t draft = 0;
    QString chapterId;
    QString localKey;
    friend bool operator==(const BfcTakenEvidence&, const BfcTakenEvidence&) = default;
};

size_t qHash(const BfcTakenEvidence& key, size_t seed = 0) {
    return qHashMulti(seed, key.draft, key.chapterId, key.localKey);
}

// A candidate being gathered. Its signals are few, so a list checked in
// place beats a set; they are sorted once at the end.
struct BfcCandidateDraft {
    static constexpr std::size_t kCap = BookFactCandidate::kMaxEvidence;
    static constexpr std::size_t kEarly = kCap / 2;

    BookFactCandidate candidate;
    // Where the oldest of the later entries lies once the list is full.
    std::size_t oldestLate = 0;

    void addSignal(const QString& signal) {
        if (!candidate.importanceSignals.contains(signal)) candidate.importanceSignals << signal;
    }
    // A full list loses its middle entry, so the earliest and newest
    // evidence stay. The new entry takes the place of the oldest of the
    // later ones instead, and putInOrder rotates them back: the same list,
    // without shifting half of it for every entry of a much-cited identity.
    void addEvidence(BookFactEvidence entry) {
        std::vector<BookFactEvidence>& evidence = candidate.evidence;
        if (evidence.size() < kCap) {
            evidence.push_back(std::move(entry));
            return;
        }
        evidence[kEarly + oldestLate] = std::move(entry);
        oldestLate = (oldestLate + 1) % (kCap - kEarly);
    }
    // The candidate with its evidence in order and its signals sorted and distinct.
    BookFactCandidate& finish() {
        putInOrder();
        QStringList& signalList = candidate.importanceSignals;
        if (!std::is_sorted(signalList.cbegin(), signalList.cend())) std::sort(signalList.begin(), signalList.end());
        if (std::adjacent_find(signalList.cbegin(), signalList.cend()) != signalList.cend()) {
            signalList.erase(std::unique(signalList.begin(), signalList.end()), signalList.end());
        }
        return candidate;
    }

private:
    void putInOrder() {
        std::vector<BookFactEvidence>& evidence = candidate.evidence;
        if (oldestLate == 0) return;
        std::rotate(evidence.begin() + qsizetype(kEarly), evidence.begin() + qsizetype(kEarly + oldestLate),
                    evidence.end());
        oldestLate = 0;
    }
};

// A lone candidate that merging would leave as it is: signals sorted and
// distinct, evidence within the cap and without a repeated pair.
bool bfcAlreadyMerged(const BookFactCandidate& candidate) {
    const QStringList& signalList = candidate.importanceSignals;
    if (std::adjacent_find(signalList.cbegin(), signalList.cend(), std::greater_equal<QString>()) != signalList.cend()) {
        return false;
    }
    const std::vector<BookFactEvidence>& evidence = candidate.evidence;
    if (evidence.size() > std::size_t(BookFactCandidate::kMaxEvidence)) return false;
    for (std::size_t i = 0; i < evidence.size(); ++i) {
        for (std::size_t j = i + 1; j < evidence.size(); ++j) {
            if (evidence[i].chapterId == evidence[j].chapterId && evidence[i].factLocalKey == evidence[j].factLocalKey) {
                return false;
            }
        }
    }
    return true;
}

// Groups by identity key in first-appearance order.
class BfcCandidateDrafts {
public:
    // The index of the key's draft, made when the key is new.
    // Texts are taken shared, never copied: a book holds thousands of candidates.
    std::size_t forKey(const QString& key, ChapterFactKind kind, const QString& name, const QStringList& signalList) {
        const auto found = index_.constFind(key);
        if (found != index_.constEnd()) return *found;
        index_.insert(key, drafts_.size());
        drafts_.push_back({.candidate = {.kind = kind, .identityKey = key, .canonicalName = name,
                                         .importanceSignals = signalList}});
        return drafts_.size() - 1;
    }
    BfcCandidateDraft& operator[](std::size_t index) { return drafts_[index]; }
    // The draft's candidate with its signals sorted and distinct.
    std::vector<BookFactCandidate> finish() {
        std::vector<BookFactCandidate> candidates;
        candidates.reserve(drafts_.size());
        for (BfcCandidateDraft& draft : drafts_) candidates.push_back(std::move(draft.finish()));
        return candidates;
    }

private:
    QHash<QString, std::size_t> index_;
    std::vector<BfcCandidateDraft> drafts_;
};

}  // namespace

QString bookFactIdentityKey(ChapterFactKind kind, const std::optional<QString>& entityId,
                            const QString& canonicalName) {
    const QStringView id = entityId ? text::trimmedView(*entityId) : QStringView();
    const QString name = id.isEmpty() ? text::trimmedView(canonicalName).toString().toLower() : QString();
    const QString wire = story::wireValue(kind);
    QString key;
    key.reserve(wire.size() + 6 + (id.isEmpty() ? name.size() : id.size()));
    key += wire;
    if (id.isEmpty()) {
        key += QLatin1String(":name:");
        key += name;
    } else {
        key += QLatin1String(":id:");
        key += id;
    }
    return key;
}

Json BookFactCandidateCodec::toJson(const BookFactCandidate& candidate) {
    Json signalList = Json::array();
    for (const QString& signal : candidate.importanceSignals) signalList.push_back(json::toUtf8(signal));
    Json evidence = Json::array();
    for (const BookFactEvidence& entry : candidate.evidence) {
        Json item = Json::object();
        item["chapterId"] = json::toUtf8(entry.chapterId);
        item["sourceHash"] = json::toUtf8(entry.sourceHash);
        item["factLocalKey"] = json::toUtf8(entry.factLocalKey);
        item["statement"] = json::toUtf8(entry.statement);
        if (entry.entityId) item["entityId"] = json::toUtf8(*entry.entityId);
        evidence.push_back(std::move(item));
    }
    Json value = Json::object();
    value["kind"] = json::toUtf8(story::wireValue(candidate.kind));
    value["identityKey"] = json::toUtf8(candidate.identityKey);
    value["canonicalName"] = json::toUtf8(candidate.canonicalName);
    value["importanceSignals"] = std::move(signalList);
    value["evidence"] = std::move(evidence);
    return value;
}

std::vector<BookFactCandidate> collectBookFactCandidates(const std::vector<story::ChapterFactSnapshot>& snapshots,
                                                         const QHash<QString, QString>& currentHashes) {
    BfcCandidateDrafts drafts;
    std::size_t facts = 0;
    for (const story::ChapterFactSnapshot& snapshot : snapshots) facts += snapshot.facts.size();
    QSet<BfcEvidencePair> taken;
    taken.reserve(qsizetype(facts));
    for (const story::ChapterFactSnapshot& snapshot : snapshots) {
        // Facts of a chapter that changed since its analysis are never used.
        if (snapshot.sourceHash.isEmpty() ||
            snapshot.sourceHash != text::trimmed(currentHashes.value(snapshot.chapterId))) {
            continue;
        }
        for (const story::ChapterFact& fact : snapshot.facts) {
            const QStringView name = text::trimmedView(fact.canonicalName);
            if (fact.certainty != story::ChapterFactCertainty::Observed || fact.importanceSignals.isEmpty() ||
                fact.kind == ChapterFactKind::Event || name.isEmpty()) {
                continue;
            }
            const qsizetype before = taken.size();
            taken.insert({snapshot.chapterId, fact.localKey});
            if (taken.size() == before) continue;
            const QString canonicalName = name.size() == fact.canonicalName.size() ? fact.canonicalName : name.toString();
            BfcCandidateDraft& draft = drafts[drafts.forKey(bookFactIdentityKey(fact.kind, fact.entityId, canonicalName),
                                                            fact.kind, canonicalName, {})];
            for (const QString& signal : fact.importanceSignals) draft.addSignal(signal);
            draft.addEvidence({.chapterId = snapshot.chapterId,
                               .sourceHash = snapshot.sourceHash,
                               .factLocalKey = fact.localKey,
                               .statement = fact.statement,
                               .entityId = fact.entityId});
        }
    }
    return drafts.finish();
}

std::vector<BookFactCandidate> mergeBookFactCandidates(std::vector<BookFactCandidate> candidates) {
    // Groups by key as chains of indices, so most keys (seen once) cost no evidence hashing.
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    QHash<QString, std::size_t> tailOf;
    tailOf.reserve(qsizetype(candidates.size()));
    std::vector<std::size_t> next(candidates.size(), kNone);
    std::vector<std::size_t> heads;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const auto tail = tailOf.find(candidates[i].identityKey);
        if (tail == tailOf.end()) {
            heads.push_back(i);
            tailOf.insert(candidates[i].identityKey, i);
        } else {
            next[*tail] = i;
            *tail = i;
        }
    }
    // Each key's chain merges on its own, so the keys are merged side by
    // side: a book's stages hand over thousands of candidates.
    std::vector<BookFactCandidate> merged(heads.size());
    const std::size_t jobs = pooledJobCount(heads.size(), kBfcKeysPerJob);
    // The evidence pairs a job's keys have taken, told apart by the key's
    // place; sized once for a job's share of the keys seen more than once,
    // as growing a set rehashes all it holds.
    std::size_t shared = 0;
    for (const std::size_t head : heads) {
        if (next[head] == kNone) continue;
        for (std::size_t i = head; i != kNone; i = next[i]) shared += candidates[i].evidence.size();
    }
    std::vector<QSet<BfcTakenEvidence>> taken(jobs);
    for (QSet<BfcTakenEvidence>& set : taken) set.reserve(qsizetype(shared / jobs + shared / jobs / 4));
    runPooledIndices(heads.size(), jobs, [&](std::size_t job, std::size_t place) {
        const std::size_t head = heads[place];
        BookFactCandidate& first = candidates[head];
        if (next[head] == kNone && bfcAlreadyMerged(first)) {
            merged[place] = std::move(first);
            return;
        }
        // Texts are taken shared, never copied.
        BfcCandidateDraft draft{.candidate = {.kind = first.kind,
                                              .identityKey = first.identityKey,
                                              .canonicalName = first.canonicalName,
                                              .importanceSignals = first.importanceSignals}};
        // The evidence never outgrows the cap, so it is allocated once.
        std::size_t incoming = 0;
        for (std::size_t i = head; i != kNone; i = next[i]) incoming += candidates[i].evidence.size();
        draft.candidate.evidence.reserve(std::min(incoming, std::size_t(BookFactCandidate::kMaxEvidence)));
        for (std::size_t i = head; i != kNone; i = next[i]) {
            for (const QString& signal : candidates[i].importanceSignals) draft.addSignal(signal);
            for (BookFactEvidence& entry : candidates[i].evidence) {
                const qsizetype before = taken[job].size();
                taken[job].insert({place, entry.chapterId, entry.factLocalKey});
                if (taken[job].size() == before) continue;
                draft.addEvidence(std::move(entry));
            }
        }
        merged[place] = std::move(draft.finish());
    });
    return merged;
}

}  // namespace quillory::ai
