/*
 * Supplies the summary ladder with child inputs, freshness verdicts and fact candidates from a
 * hierarchy held in memory. Chapter cards are decoded into one slot per chapter, and block
 * payloads into a cache that outlives the material; both are filled either ahead of time on the
 * thread pool by prepare or one by one on first use. Pool jobs write to separate slots with their
 * own buffers, while the maps and the cache are changed on the calling thread. Const methods fill
 * these stores too, so one material must not be queried from several threads at once.
 */
#include "features/ai/application/summary_ladder_material.h"

#include "core/json.h"
#include "core/json_events.h"
#include "core/json_members.h"
#include "core/pooled_jobs.h"
#include "core/text.h"
#include "features/ai/application/rhythm_hierarchy_reader.h"
#include "features/ai/data/rhythm_summary_composer.h"
#include "features/ai/domain/stored_book_fact_candidates.h"
#include "features/story/data/chapter_card_store.h"

#include <QStringBuilder>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <tuple>

namespace quillory::ai {

namespace {

using database::StoryBlock;
using database::StoryChapter;
using database::StoryChapterCard;
using story::RhythmTreeOutlineLevel;
using story::RhythmTreeOutlineNode;

// Limits on what one chapter adds to a beat's material: the number of facts, and the UTF-16 units
// kept of each statement.
constexpr int kSlmMaxChapterFacts = 6;
constexpr qsizetype kSlmMaxFactStatement = 70;
constexpr std::string_view kSlmFingerprintKey = "summaryFingerprint";
constexpr std::string_view kSlmOpenThreadsKey = "arcOpenThreads";
constexpr std::string_view kSlmFactCandidatesKey = "bookFactCandidates";
// Fewer items than this each are not worth a hand-over to the pool.
constexpr std::size_t kSlmChaptersPerJob = 32;
constexpr std::size_t kSlmPayloadsPerJob = 4;

// The outline also has chapter and ancillary nodes, which no ladder level maps to, so nodesAtLevel
// does not return them.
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

// Card hashes are compared with this trimmed form, while the dependency fingerprint is given the
// hash as stored.
QString slmTrimmedHash(const StoryChapter& chapter) { return text::trimmed(chapter.contentHash.value_or(QString())); }

// At most three texts of a stored JSON list.
QStringList slmDecodeList(const QString& stored) {
    const std::optional<json::Json> value = json::parse(stored);
    return value ? RhythmSummaryComposer::stringList(*value) : QStringList();
}

// Takes the first facts in snapshot order that are observed and carry an importance signal; there
// is no ranking. With nine such facts the first six are kept. Each reads as kind·name：statement,
// and the length limit applies to the statement alone.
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

// Decodes just the two small members and learns from the list of names whether fact candidates are
// stored, without building them. When the buffer yields no UTF-8 view, the text is parsed from the
// QString instead. A payload that cannot be parsed gives an empty object, so later lookups find
// nothing and the node counts as not fresh.
SummaryPayloadCache::Entry slmPayloadEntry(const StoryBlock& block, json::Utf8Buffer& utf8Buffer) {
    std::vector<std::string> names;
    const std::optional<QByteArrayView> utf8 = utf8Buffer.of(block.payloadJson);
    std::optional<json::Json> members =
        utf8 ? json::parseMembers(*utf8, {kSlmFingerprintKey, kSlmOpenThreadsKey}, &names, json::Utf8Origin::encoder)
             : json::parseMembers(block.payloadJson, {kSlmFingerprintKey, kSlmOpenThreadsKey}, &names);
    // The text is kept to tell later whether the block has changed; QString shares its data, so
    // this does not duplicate the characters.
    return {.text = block.payloadJson,
            .members = members ? std::move(*members) : json::Json::object(),
            .storesFactCandidates = std::find(names.begin(), names.end(), kSlmFactCandidatesKey) != names.end()};
}

}  // namespace

// What a beat reads of one of its chapters.
struct SummaryLadderMaterial::ChapterMaterial {
    // The card's facts while the card is fresh, or what reading them threw.
    std::optional<story::ChapterFactSnapshot> snapshot;
    // Kept rather than thrown, so that a bad card does not break off the decoding of other
    // chapters; the reader of this chapter rethrows it.
    std::exception_ptr snapshotFailure;
    // Whether the card's hash is the chapter's, which lets the child take
    // the card's function, threads and facts.
    bool cardFresh = false;
    // Holds just the id and summary when a fresh card's facts could not be read; childrenOf
    // rethrows in that case before using it.
    SummaryChildInput input;
};

// What one thread keeps while it decodes cards.
struct SummaryLadderMaterial::ChapterDecoding {
    json::Utf8Buffer signalsText;
    // Keys, hashes and signals repeat card after card.
    json::RecentTexts texts;
};

SummaryLadderMaterial::SummaryLadderMaterial(const RhythmHierarchy& hierarchy, SummaryPayloadCache& payloads)
    : hierarchy_(hierarchy), decoding_(std::make_unique<ChapterDecoding>()), payloads_(payloads) {}

// Defined here because the chapter types are complete in this file alone, and the unique_ptr
// members need complete types to delete them.
SummaryLadderMaterial::~SummaryLadderMaterial() = default;

// An empty map means it has not been built yet. The first call writes to the mutable map, which is
// why prepareChapters looks chapters up before it starts the pool and not inside its jobs.
const StoryChapter* SummaryLadderMaterial::chapterAt(int number) const {
    if (chapterAt_.isEmpty() && !hierarchy_.chapters.empty()) {
        chapterAt_.reserve(qsizetype(hierarchy_.chapters.size()));
        // The pointers refer to the hierarchy's own elements, which placeOf relies on. For equal
        // sort orders the later chapter replaces the earlier one.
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
    // The id settles the remaining ties, so the result does not depend on the order nodesById
    // gives. Two beats that both start at chapter 5 go by their order, and by id if that is equal
    // too.
    std::sort(nodes.begin(), nodes.end(), [](const RhythmTreeOutlineNode* a, const RhythmTreeOutlineNode* b) {
        return std::tuple(a->startChapter, a->order, a->id()) < std::tuple(b->startChapter, b->order, b->id());
    });
    return nodes;
}

bool SummaryPayloadCache::holds(const StoryBlock& block) const {
    const auto found = entries_.find(block.id);
    // The whole text is compared, so a block rewritten under the same id is read again.
    return found != entries_.end() && found->second.text == block.payloadJson;
}

const SummaryPayloadCache::Entry& SummaryPayloadCache::keep(const StoryBlock& block, Entry entry) {
    // try_emplace leaves the entry unmoved when the id is already present, which is what allows it
    // to be moved in the next line. The old entry is overwritten in place, so a reference taken
    // earlier then shows the new contents. Adding other blocks does not invalidate references, as
    // unordered_map keeps its elements where they are.
    auto [kept, added] = entries_.try_emplace(block.id, std::move(entry));
    if (!added) kept->second = std::move(entry);
    return kept->second;
}

const SummaryPayloadCache::Entry& SummaryPayloadCache::of(const StoryBlock& block) {
    if (holds(block)) return entries_.find(block.id)->second;
    // Uses the cache's single buffer and changes the map, so it belongs on the calling thread and
    // not in a pool job.
    return keep(block, slmPayloadEntry(block, utf8_));
}

void SummaryPayloadCache::prepare(const std::vector<const StoryBlock*>& blocks) {
    std::vector<const StoryBlock*> unread;
    for (const StoryBlock* block : blocks) {
        if (!holds(*block)) unread.push_back(block);
    }
    // Results go to slots sized in advance, one per unread block, so the jobs share no container
    // that grows. The map is changed only after the pool has finished.
    std::vector<Entry> read(unread.size());
    const std::size_t jobs = pooledJobCount(unread.size(), kSlmPayloadsPerJob);
    // One buffer per job, since a buffer is reused from block to block and two jobs must not write
    // to the same one.
    std::vector<json::Utf8Buffer> buffers(jobs);
    runPooledIndices(unread.size(), jobs, [&](std::size_t job, std::size_t index) {
        read[index] = slmPayloadEntry(*unread[index], buffers[job]);
    });
    for (std::size_t index = 0; index < unread.size(); ++index) keep(*unread[index], std::move(read[index]));
}

std::vector<BookFactCandidate> SummaryPayloadCache::factCandidatesOf(const std::vector<const StoryBlock*>& blocks) {
    // One list per block, in the order given, so the joined result is the same whichever job
    // finishes first.
    std::vector<std::vector<BookFactCandidate>> read(blocks.size());
    // A single block is already enough for a job, as the candidates are the large part of a
    // payload.
    const std::size_t jobs = pooledJobCount(blocks.size(), 1);
    struct Reading {
        json::Utf8Buffer utf8;
        // Ids, hashes and keys repeat from one payload's candidates to the next.
        json::RecentTexts texts;
    };
    std::vector<Reading> readings(jobs);
    runPooledIndices(blocks.size(), jobs, [&](std::size_t job, std::size_t index) {
        const StoryBlock& block = *blocks[index];
        Reading& reading = readings[job];
        if (const std::optional<QByteArrayView> utf8 = reading.utf8.of(block.payloadJson)) {
            read[index] = readStoredBookFactCandidates(*utf8, kSlmFactCandidatesKey, json::Utf8Origin::encoder,
                                                       &reading.texts);
        } else {
            // The temporary UTF-8 array lives until the call has returned.
            read[index] = readStoredBookFactCandidates(QByteArrayView(block.payloadJson.toUtf8()),
                                                       kSlmFactCandidatesKey, json::Utf8Origin::outside,
                                                       &reading.texts);
        }
    });
    // The sizes are added up first so that the joined list is allocated once; the candidates are
    // then moved, not copied.
    std::size_t total = 0;
    for (const std::vector<BookFactCandidate>& candidates : read) total += candidates.size();
    std::vector<BookFactCandidate> all;
    all.reserve(total);
    for (std::vector<BookFactCandidate>& candidates : read) {
        all.insert(all.end(), std::make_move_iterator(candidates.begin()), std::make_move_iterator(candidates.end()));
    }
    return all;
}

const json::Json& SummaryLadderMaterial::payloadOf(const RhythmTreeOutlineNode& node) const {
    static const json::Json kEmpty = json::Json::object();
    const auto block = hierarchy_.blocksByNodeId.constFind(node.id());
    return block == hierarchy_.blocksByNodeId.cend() ? kEmpty : payloads_.of(*block).members;
}

// Reads the card's row into a snapshot, decides whether the card is fresh, then fills the child
// input. It changes nothing in the material itself, only the decoding passed in, so several jobs
// can run it at once as long as each brings its own.
SummaryLadderMaterial::ChapterMaterial SummaryLadderMaterial::decodeChapter(const StoryChapter& chapter,
                                                                            ChapterDecoding& decoding) const {
    Q_ASSERT(hierarchy_.cardSignalsLoaded);
    ChapterMaterial material;
    const auto card = hierarchy_.chapterCards.constFind(chapter.id);
    // An absent card becomes an empty optional, so the card store's function decides what that
    // means for the snapshot.
    const std::optional<StoryChapterCard> row =
        card == hierarchy_.chapterCards.cend() ? std::nullopt : std::optional<StoryChapterCard>(*card);
    // Any exception is stored with the chapter. Whether it matters depends on the reader:
    // childrenOf ignores it for a stale card, nodeFactCandidates does not.
    try {
        material.snapshot =
            story::freshChapterFactSnapshotOfRows(chapter, row, &decoding.signalsText, &decoding.texts);
    } catch (...) {
        material.snapshotFailure = std::current_exception();
    }
    // The card's hash is compared as stored, and just the chapter's side is trimmed. Without a
    // card this is false, and the input then carries no function, threads or facts.
    material.cardFresh = row && row->contentHash == slmTrimmedHash(chapter);
    SummaryChildInput& child = material.input;
    child.id = chapter.id;
    child.summary = chapter.summary;
    // A beat with such a chapter fails when it reads it, as the chapter's
    // facts cannot be known.
    if (material.cardFresh && material.snapshotFailure) return material;
    // Points into the material's own snapshot, and stays null for a stale card so that neither the
    // fingerprint nor the facts draw on it.
    const story::ChapterFactSnapshot* snapshot = material.cardFresh && material.snapshot ? &*material.snapshot : nullptr;
    if (material.cardFresh) {
        child.functionKind = row->functionKind;
        child.arcOpenThreads = slmDecodeList(row->openThreadsJson);
    }
    // Computed for stale and missing cards as well, then from the revision and hash without a
    // snapshot.
    child.summaryFingerprint =
        chapterSummaryDependencyFingerprint(snapshot, int(chapter.revision), chapter.contentHash.value_or(QString()));
    if (snapshot != nullptr) child.facts = slmKeyFacts(*snapshot);
    return material;
}

// The place comes from the element's address, so the argument must be an element of the
// hierarchy's list and never a copy. The third chapter of the list gives 2.
std::size_t SummaryLadderMaterial::placeOf(const StoryChapter& chapter) const {
    // Sized once for the whole list, so later calls just read it. prepareChapters depends on this
    // when its jobs call placeOf.
    if (chapters_.empty()) chapters_.resize(hierarchy_.chapters.size());
    return std::size_t(&chapter - hierarchy_.chapters.data());
}

const SummaryLadderMaterial::ChapterMaterial& SummaryLadderMaterial::chapterMaterial(const StoryChapter& chapter) const {
    // The material sits behind a pointer, so returned references stay valid while other slots are
    // filled. A failed reading fills the slot as well and is not tried again.
    std::unique_ptr<ChapterMaterial>& slot = chapters_[placeOf(chapter)];
    if (!slot) slot = std::make_unique<ChapterMaterial>(decodeChapter(chapter, *decoding_));
    return *slot;
}

void SummaryLadderMaterial::prepareChapters(const std::vector<const RhythmTreeOutlineNode*>& beats) {
    std::vector<const StoryChapter*> unread;
    for (const RhythmTreeOutlineNode* beat : beats) {
        for (int number = beat->startChapter; number <= beat->endChapter; ++number) {
            const StoryChapter* chapter = chapterAt(number);
            // Skips numbers with no chapter and chapters that already have a slot. Beats over 1 to
            // 3 and 3 to 5 thus queue five chapters, with chapter 3 queued once.
            if (chapter == nullptr || chapters_[placeOf(*chapter)]) continue;
            // Marked at once, so a chapter two beats share is read once.
            chapters_[placeOf(*chapter)] = std::make_unique<ChapterMaterial>();
            unread.push_back(chapter);
        }
    }
    const std::size_t jobs = pooledJobCount(unread.size(), kSlmChaptersPerJob);
    std::vector<ChapterDecoding> decodings(jobs);
    // The slots exist by now and each index names a different chapter, so a job assigns to its own
    // material without touching the vector.
    runPooledIndices(unread.size(), jobs, [&](std::size_t job, std::size_t index) {
        *chapters_[placeOf(*unread[index])] = decodeChapter(*unread[index], decodings[job]);
    });
}

void SummaryLadderMaterial::prepare(SummaryLadderLevel level, const std::vector<const RhythmTreeOutlineNode*>& nodes) {
    std::vector<const StoryBlock*> blocks;
    // Nodes without a block are passed over. The pointers lead into the hierarchy's hash and hold
    // as long as that is not modified.
    const auto addBlock = [&](const RhythmTreeOutlineNode& node) {
        if (const auto block = hierarchy_.blocksByNodeId.constFind(node.id()); block != hierarchy_.blocksByNodeId.cend()) {
            blocks.push_back(&*block);
        }
    };
    for (const RhythmTreeOutlineNode* node : nodes) {
        addBlock(*node);
        // A beat's children are chapters, which have no blocks to read here; their cards are
        // prepared at the end instead.
        if (level == SummaryLadderLevel::beat) continue;
        for (const RhythmTreeOutlineNode& child : node->children) addBlock(child);
    }
    // The nodes' own blocks serve classify, the children's blocks serve childrenOf.
    payloads_.prepare(blocks);
    if (level == SummaryLadderLevel::beat) prepareChapters(nodes);
}

std::vector<SummaryChildInput> SummaryLadderMaterial::childrenOf(SummaryLadderLevel level,
                                                                 const RhythmTreeOutlineNode& node) const {
    std::vector<SummaryChildInput> children;
    // Sized once rather than grown child by child.
    if (level == SummaryLadderLevel::beat) {
        // Computed in 64 bits so the subtraction cannot overflow, then held between zero and the
        // number of chapters. Chapters 4 to 6 reserve 3, a range that ends before it starts
        // reserves 0, and 1 to 10000 in a book of 200 chapters reserves 200.
        const qint64 range = qint64(node.endChapter) - node.startChapter + 1;
        children.reserve(std::size_t(std::clamp<qint64>(range, 0, qint64(hierarchy_.chapters.size()))));
    } else {
        children.reserve(node.children.size());
    }
    if (level == SummaryLadderLevel::beat) {
        for (int number = node.startChapter; number <= node.endChapter; ++number) {
            const StoryChapter* chapter = chapterAt(number);
            if (chapter == nullptr) continue;
            const ChapterMaterial& material = chapterMaterial(*chapter);
            // A failure counts here only while the card is fresh; with a stale card the input was
            // built without its facts and is complete.
            if (material.cardFresh && material.snapshotFailure) std::rethrow_exception(material.snapshotFailure);
            children.push_back(material.input);
        }
        return children;
    }
    for (const RhythmTreeOutlineNode& child : node.children) {
        // A child without a block is still listed, with its id and summary but no fingerprint or
        // threads from a payload.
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

// The order of the checks matters: a blank summary is stale even in a manual block, so it can be
// written, while a manual block with text is locked whatever its fingerprint says.
SummaryNodeState SummaryLadderMaterial::classify(const StoryBlock& block, const QString& fingerprint,
                                                bool* storesFactCandidates) const {
    if (text::isBlank(block.summary)) return SummaryNodeState::stale;
    if (block.sourceType == u"manual") return SummaryNodeState::manualLocked;
    const SummaryPayloadCache::Entry& entry = payloads_.of(block);
    // Set for fresh and stale results alike, but left untouched by the two returns above, so the
    // caller has to initialise it.
    if (storesFactCandidates != nullptr) *storesFactCandidates = entry.storesFactCandidates;
    const json::Json& payload = entry.members;
    const auto stored = payload.find(kSlmFingerprintKey);
    // A missing fingerprint, or one that is not a string, counts as stale.
    if (stored != payload.end() && stored->is_string() && json::toQString(stored->get<std::string>()) == fingerprint) {
        return SummaryNodeState::fresh;
    }
    return SummaryNodeState::stale;
}

std::vector<BookFactCandidate> SummaryLadderMaterial::nodeFactCandidates(SummaryLadderLevel level,
                                                                         const RhythmTreeOutlineNode& node) const {
    if (level == SummaryLadderLevel::beat) {
        std::vector<story::ChapterFactSnapshot> snapshots;
        // Takes in each existing chapter of the range, including those without a snapshot.
        QHash<QString, QString> currentHashes;
        for (int number = node.startChapter; number <= node.endChapter; ++number) {
            const StoryChapter* chapter = chapterAt(number);
            if (chapter == nullptr) continue;
            currentHashes.insert(chapter->id, chapter->contentHash.value_or(QString()));
            const ChapterMaterial& material = chapterMaterial(*chapter);
            // Stricter than childrenOf: a failed reading is rethrown even when the card is stale.
            if (material.snapshotFailure) std::rethrow_exception(material.snapshotFailure);
            if (material.snapshot) snapshots.push_back(*material.snapshot);
        }
        return collectBookFactCandidates(snapshots, currentHashes);
    }
    std::vector<const StoryBlock*> blocks;
    for (const RhythmTreeOutlineNode& child : node.children) {
        const auto block = hierarchy_.blocksByNodeId.constFind(child.id());
        // Children without a block add nothing. The rest are read in outline order and then
        // merged, and their candidates are not kept in the cache.
        if (block != hierarchy_.blocksByNodeId.cend()) blocks.push_back(&*block);
    }
    return mergeBookFactCandidates(SummaryPayloadCache::factCandidatesOf(blocks));
}

}  // namespace quillory::ai
