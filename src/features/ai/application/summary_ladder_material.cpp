#include "features/ai/application/summary_ladder_material.h"

#include "core/json.h"
#include "core/json_members.h"
#include "core/text.h"
#include "features/ai/application/rhythm_hierarchy_reader.h"
#include "features/ai/data/rhythm_summary_composer.h"
#include "features/ai/domain/stored_book_fact_candidates.h"
#include "features/story/data/chapter_card_store.h"

#include <QStringBuilder>

#include <algorithm>
#include <tuple>

namespace quillory::ai {

namespace {

using database::StoryBlock;
using database::StoryChapter;
using database::StoryChapterCard;
using story::RhythmTreeOutlineLevel;
using story::RhythmTreeOutlineNode;

constexpr int kSlmMaxChapterFacts = 6;
constexpr qsizetype kSlmMaxFactStatement = 70;
constexpr std::string_view kSlmFingerprintKey = "summaryFingerprint";
constexpr std::string_view kSlmOpenThreadsKey = "arcOpenThreads";
constexpr std::string_view kSlmFactCandidatesKey = "bookFactCandidates";

RhythmTreeOutlineLevel slmOutlineLevelOf(SummaryLadderLevel level) {
    switch (level) {
    case SummaryLadderLevel::beat:
        return RhythmTreeOutlineLevel::beat;
    case SummaryLadderLevel::stage:
        return RhythmTreeOutlineLevel::stage;
    case SummaryLadderLevel::book:
        return RhythmTreeOutlineLevel::book;
    }
    return RhythmTreeOutlineLevel::beat;
}

QString slmTrimmedHash(const StoryChapter& chapter) { return text::trimmed(chapter.contentHash.value_or(QString())); }

// At most three texts of a stored JSON list.
QStringList slmDecodeList(const QString& stored) {
    const std::optional<json::Json> value = json::parse(stored);
    return value ? RhythmSummaryComposer::stringList(*value) : QStringList();
}

QStringList slmKeyFacts(const story::ChapterFactSnapshot& snapshot) {
    QStringList facts;
    for (const story::ChapterFact& fact : snapshot.facts) {
        if (fact.certainty != story::ChapterFactCertainty::Observed || fact.importanceSignals.isEmpty()) {
            continue;
        }
        facts << (story::wireValue(fact.kind) % u'·' % fact.canonicalName % u'：' %
                  QStringView(fact.statement).left(kSlmMaxFactStatement));
        if (facts.size() == kSlmMaxChapterFacts) {
            break;
        }
    }
    return facts;
}

}  // namespace

SummaryLadderMaterial::SummaryLadderMaterial(const RhythmHierarchy& hierarchy, SummaryPayloadCache& payloads)
    : hierarchy_(hierarchy), payloads_(payloads) {}

const StoryChapter* SummaryLadderMaterial::chapterAt(int number) const {
    if (chapterAt_.isEmpty() && !hierarchy_.chapters.empty()) {
        chapterAt_.reserve(qsizetype(hierarchy_.chapters.size()));
        for (const StoryChapter& chapter : hierarchy_.chapters) chapterAt_.insert(int(chapter.sortOrder + 1), &chapter);
    }
    return chapterAt_.value(number);
}

const QHash<QString, int>& SummaryLadderMaterial::chapterNumbers() const {
    if (numberOfChapter_.isEmpty() && !hierarchy_.chapters.empty()) {
        numberOfChapter_.reserve(qsizetype(hierarchy_.chapters.size()));
        for (const StoryChapter& chapter : hierarchy_.chapters) {
            numberOfChapter_.insert(chapter.id, int(chapter.sortOrder + 1));
        }
    }
    return numberOfChapter_;
}

std::vector<const RhythmTreeOutlineNode*> SummaryLadderMaterial::nodesAtLevel(const story::RhythmTreeOutline& outline,
                                                                              SummaryLadderLevel level) {
    const RhythmTreeOutlineLevel wanted = slmOutlineLevelOf(level);
    std::vector<const RhythmTreeOutlineNode*> nodes;
    for (const RhythmTreeOutlineNode* node : outline.nodesById()) {
        if (node->level == wanted) nodes.push_back(node);
    }
    std::sort(nodes.begin(), nodes.end(), [](const RhythmTreeOutlineNode* a, const RhythmTreeOutlineNode* b) {
        return std::tuple(a->startChapter, a->order, a->id()) < std::tuple(b->startChapter, b->order, b->id());
    });
    return nodes;
}

const SummaryPayloadCache::Entry& SummaryPayloadCache::of(const StoryBlock& block) {
    auto found = entries_.find(block.id);
    if (found != entries_.end() && found->second.text == block.payloadJson) return found->second;
    std::vector<std::string> names;
    const std::optional<QByteArrayView> utf8 = utf8_.of(block.payloadJson);
    std::optional<json::Json> members =
        utf8 ? json::parseMembers(*utf8, {kSlmFingerprintKey, kSlmOpenThreadsKey}, &names, json::Utf8Origin::encoder)
             : json::parseMembers(block.payloadJson, {kSlmFingerprintKey, kSlmOpenThreadsKey}, &names);
    Entry entry{.text = block.payloadJson,
                .members = members ? std::move(*members) : json::Json::object(),
                .storesFactCandidates = std::find(names.begin(), names.end(), kSlmFactCandidatesKey) != names.end()};
    if (found != entries_.end()) {
        found->second = std::move(entry);
        return found->second;
    }
    return entries_.emplace(block.id, std::move(entry)).first->second;
}

std::vector<BookFactCandidate> SummaryPayloadCache::factCandidatesOf(const StoryBlock& block) {
    if (const std::optional<QByteArrayView> utf8 = utf8_.of(block.payloadJson)) {
        return readStoredBookFactCandidates(*utf8, kSlmFactCandidatesKey, json::Utf8Origin::encoder, &texts_);
    }
    return readStoredBookFactCandidates(QByteArrayView(block.payloadJson.toUtf8()), kSlmFactCandidatesKey,
                                        json::Utf8Origin::outside, &texts_);
}

const json::Json& SummaryLadderMaterial::payloadOf(const RhythmTreeOutlineNode& node) const {
    static const json::Json kEmpty = json::Json::object();
    const auto block = hierarchy_.blocksByNodeId.constFind(node.id());
    return block == hierarchy_.blocksByNodeId.cend() ? kEmpty : payloads_.of(*block).members;
}

const std::optional<story::ChapterFactSnapshot>& SummaryLadderMaterial::freshSnapshot(
    const StoryChapter& chapter) const {
    Q_ASSERT(hierarchy_.cardSignalsLoaded);
    auto found = snapshots_.find(chapter.id);
    if (found == snapshots_.end()) {
        std::optional<StoryChapterCard> card;
        if (const auto row = hierarchy_.chapterCards.constFind(chapter.id); row != hierarchy_.chapterCards.cend()) {
            card = *row;
        }
        found = snapshots_.emplace(chapter.id, story::freshChapterFactSnapshotOfRows(chapter, card, &signalsText_, &signalsTexts_));
    }
    return *found;
}

std::vector<SummaryChildInput> SummaryLadderMaterial::childrenOf(SummaryLadderLevel level,
                                                                 const RhythmTreeOutlineNode& node) const {
    std::vector<SummaryChildInput> children;
    // Sized once rather than grown child by child.
    if (level == SummaryLadderLevel::beat) {
        const qint64 range = qint64(node.endChapter) - node.startChapter + 1;
        children.reserve(std::size_t(std::clamp<qint64>(range, 0, qint64(hierarchy_.chapters.size()))));
    } else {
        children.reserve(node.children.size());
    }
    if (level == SummaryLadderLevel::beat) {
        for (int number = node.startChapter; number <= node.endChapter; ++number) {
            const StoryChapter* chapter = chapterAt(number);
            if (chapter == nullptr) continue;
            const auto card = hierarchy_.chapterCards.constFind(chapter->id);
            const bool cardFresh = card != hierarchy_.chapterCards.cend() && card->contentHash == slmTrimmedHash(*chapter);
            SummaryChildInput child{.id = chapter->id, .summary = chapter->summary};
            const story::ChapterFactSnapshot* snapshot = nullptr;
            if (cardFresh) {
                const std::optional<story::ChapterFactSnapshot>& fresh = freshSnapshot(*chapter);
                snapshot = fresh ? &*fresh : nullptr;
                child.functionKind = card->functionKind;
                child.arcOpenThreads = slmDecodeList(card->openThreadsJson);
            }
            child.summaryFingerprint = chapterSummaryDependencyFingerprint(snapshot, int(chapter->revision),
                                                                           chapter->contentHash.value_or(QString()));
            if (snapshot != nullptr) child.facts = slmKeyFacts(*snapshot);
            children.push_back(std::move(child));
        }
        return children;
    }
    for (const RhythmTreeOutlineNode& child : node.children) {
        const json::Json& payload = payloadOf(child);
        SummaryChildInput input{.id = child.id(), .summary = child.summary};
        if (const auto fingerprint = payload.find(kSlmFingerprintKey);
            fingerprint != payload.end() && fingerprint->is_string()) {
            input.summaryFingerprint = json::toQString(fingerprint->get<std::string>());
        }
        if (const auto threads = payload.find(kSlmOpenThreadsKey); threads != payload.end()) {
            input.arcOpenThreads = RhythmSummaryComposer::stringList(*threads);
        }
        children.push_back(std::move(input));
    }
    return children;
}

SummaryNodeState SummaryLadderMaterial::classify(const StoryBlock& block, const QString& fingerprint,
                                                bool* storesFactCandidates) const {
    if (text::isBlank(block.summary)) return SummaryNodeState::stale;
    if (block.sourceType == u"manual") return SummaryNodeState::manualLocked;
    const SummaryPayloadCache::Entry& entry = payloads_.of(block);
    if (storesFactCandidates != nullptr) *storesFactCandidates = entry.storesFactCandidates;
    const json::Json& payload = entry.members;
    const auto stored = payload.find(kSlmFingerprintKey);
    if (stored != payload.end() && stored->is_string() && json::toQString(stored->get<std::string>()) == fingerprint) {
        return SummaryNodeState::fresh;
    }
    return SummaryNodeState::stale;
}

std::vector<BookFactCandidate> SummaryLadderMaterial::nodeFactCandidates(SummaryLadderLevel level,
                                                                         const RhythmTreeOutlineNode& node) const {
    if (level == SummaryLadderLevel::beat) {
        std::vector<story::ChapterFactSnapshot> snapshots;
        QHash<QString, QString> currentHashes;
        for (int number = node.startChapter; number <= node.endChapter; ++number) {
            const StoryChapter* chapter = chapterAt(number);
            if (chapter == nullptr) continue;
            currentHashes.insert(chapter->id, chapter->contentHash.value_or(QString()));
            if (const std::optional<story::ChapterFactSnapshot>& snapshot = freshSnapshot(*chapter)) {
                snapshots.push_back(*snapshot);
            }
        }
        return collectBookFactCandidates(snapshots, currentHashes);
    }
    std::vector<BookFactCandidate> collected;
    for (const RhythmTreeOutlineNode& child : node.children) {
        const auto block = hierarchy_.blocksByNodeId.constFind(child.id());
        if (block == hierarchy_.blocksByNodeId.cend()) continue;
        std::vector<BookFactCandidate> stored = payloads_.factCandidatesOf(*block);
        collected.insert(collected.end(), std::make_move_iterator(stored.begin()), std::make_move_iterator(stored.end()));
    }
    return mergeBookFactCandidates(std::move(collected));
}

}  // namespace quillory::ai
