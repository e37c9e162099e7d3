/*
 * Cuts a work's chapters into story arcs from the signals on their chapter cards and stores the
 * arcs as proposed suggestions. propose gathers the usable signals, splits them at gaps in the
 * chapter numbers and segments each stretch. A work without a rhythm graph then gets one
 * suggestion holding the whole outline, and only if every chapter took part; a work with one gets
 * a suggestion for each closed arc it does not have yet. Reasons for giving less than asked go
 * into the result's issues, while store failures are left to throw.
 */
#include "features/ai/application/arc_segmentation_proposal_service.h"

#include "features/ai/domain/ai_builtin_text.h"
#include "features/ai/domain/arc_segmentation_policy.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_suggestion_store.h"
#include "data/database/app_database.h"
#include "core/json.h"
#include "core/text.h"

#include <QHash>

#include <algorithm>

namespace quillory::ai {
namespace {

using database::StoryChapter;
using json::Json;

// Lowest boundary score at which an arc may end its stage; the comparison includes 0.7 itself.
constexpr double kArcStageCloseScore = 0.7;

const QString kArcRhythmTreeKind = QStringLiteral("rhythm_tree");

// Identity of a beat, used to spot arcs the outline already has: title "Siege" over chapters 3 to
// 7 gives "Siege|3|7". The numbers are filled in before the title is joined on, so a "%1" within a
// title stays as it is.
QString arcBeatKey(const QString& title, qint64 first, qint64 last) {
    return title + QStringLiteral("|%1|%2").arg(first).arg(last);
}

Json arcTextArray(const QStringList& texts) {
    Json array = Json::array();
    for (const QString& text : texts) {
        array.push_back(json::toUtf8(text));
    }
    return array;
}

// The arc's members shared by a first outline's beat and a new beat.
void writeArcMembers(Json& object, const SegmentedArc& arc) {
    object["title"] = json::toUtf8(arc.title());
    object["summary"] = json::toUtf8(arc.summary());
    object["startChapter"] = arc.firstChapterNumber();
    object["endChapter"] = arc.lastChapterNumber();
    object["chapterIds"] = arcTextArray(arc.chapterIds());
    object["boundaryScore"] = arc.score;
    object["reasons"] = arcTextArray(arc.reasons);
}

Json arcPromptDocument(const QString& prompt, const char* subType) {
    Json document = Json::object();
    document["prompt"] = json::toUtf8(prompt);
    document["subType"] = subType;
    return document;
}

// Splits the signals into stretches of consecutive chapter numbers: 5, 1, 2, 3, 6 gives 1-2-3 and
// 5-6. A number that occurs twice also starts a new stretch, as only the previous number plus one
// continues the current one.
std::vector<std::vector<ChapterArcSignal>> consecutiveSignalRuns(std::vector<ChapterArcSignal> signals) {
    std::stable_sort(signals.begin(), signals.end(), [](const ChapterArcSignal& a, const ChapterArcSignal& b) {
        return a.chapterNumber < b.chapterNumber;
    });
    std::vector<std::vector<ChapterArcSignal>> runs;
    for (ChapterArcSignal& signal : signals) {
        if (runs.empty() || signal.chapterNumber != runs.back().back().chapterNumber + 1) {
            runs.emplace_back();
        }
        runs.back().push_back(std::move(signal));
    }
    return runs;
}

// Gathers arcs into stages in their given order. An arc with reasons and a high enough score
// closes the stage it is in, unless it is that stage's first arc, so a stage closed this way holds
// at least two. With reasons on all, scores 0.8, 0.9, 0.3 give the stages 0.8-0.9 and 0.3. The
// result points into arcs, which must stay alive and unchanged while it is used.
std::vector<std::vector<const SegmentedArc*>> groupArcsIntoStages(const std::vector<SegmentedArc>& arcs) {
    std::vector<std::vector<const SegmentedArc*>> stages;
    std::vector<const SegmentedArc*> current;
    for (const SegmentedArc& arc : arcs) {
        const bool heldBefore = !current.empty();
        current.push_back(&arc);
        if (!arc.reasons.isEmpty() && arc.score >= kArcStageCloseScore && heldBefore) {
            stages.push_back(std::move(current));
            current = {};
        }
    }
    // Arcs left after the last closing one still form a stage, even a single arc, so no arc is
    // lost.
    if (!current.empty()) {
        stages.push_back(std::move(current));
    }
    return stages;
}

bool hasPendingFirstOutline(const std::vector<database::StorySuggestion>& suggestions) {
    // A plain text search, so it relies on the payload being stored without a space after the
    // colon and on the same mode name that proposeFirstOutline writes. Change either one and a
    // waiting outline is no longer noticed.
    static const QString mode = QStringLiteral("\"mode\":\"rhythm_bootstrap_create\"");
    return std::any_of(suggestions.begin(), suggestions.end(), [](const database::StorySuggestion& suggestion) {
        return suggestion.status == QStringLiteral("proposed") && suggestion.payloadJson.contains(mode);
    });
}

}  // namespace

QCoro::Task<ArcSegmentationProposalResult> ArcSegmentationProposalService::propose(QStringList chapterIds,
                                                                                   bool usesRegionBoundaries,
                                                                                   QSet<int> boundaryChapters,
                                                                                   QString prompt, QString workId) {
    ArcSegmentationProposalResult result;
    if (chapterIds.isEmpty()) {
        co_return result;
    }
    const std::vector<StoryChapter> chapters = co_await repository_.listChapters(workId);
    // Holds pointers into chapters, so that vector must not grow or be reordered while the map is
    // in use; cardsByChapter depends on cards in the same way.
    QHash<QString, const StoryChapter*> chaptersById;
    chaptersById.reserve(qsizetype(chapters.size()));
    for (const StoryChapter& chapter : chapters) {
        chaptersById.insert(chapter.id, &chapter);
    }
    // The work's cards in one read rather than one per chapter.
    const std::vector<database::StoryChapterCard> cards = co_await repository_.cards().listChapterCards(workId);
    QHash<QString, const database::StoryChapterCard*> cardsByChapter;
    for (const database::StoryChapterCard& card : cards) {
        cardsByChapter.insert(card.chapterId, &card);
    }
    std::vector<ChapterArcSignal> signals;
    for (const QString& id : chapterIds) {
        const StoryChapter* chapter = chaptersById.value(id);
        // An id that is not among the work's chapters is passed over without an issue.
        if (chapter == nullptr) {
            continue;
        }
        // sortOrder counts from 0 and chapter numbers from 1, so sortOrder 4 is chapter 5.
        const int number = int(chapter->sortOrder) + 1;
        const database::StoryChapterCard* card = cardsByChapter.value(id);
        // A card made from an older text would give signals that no longer fit, so its hash must
        // equal the chapter's. A chapter without a hash compares as empty and matches only a card
        // whose hash is blank too.
        if (card == nullptr || text::trimmed(card->contentHash) != text::trimmed(chapter->contentHash.value_or(QString()))) {
            result.issues << aiBuiltinText("第%1章缺少最新章卡，未参与分段",
                                            "Chapter %1 has no current chapter card; it takes no part in the "
                                            "segmentation").arg(number);
            continue;
        }
        signals.push_back(
            ChapterArcSignal::fromChapterCard(chapter->id, number, chapter->title, card->functionKind, card->signalsJson));
    }
    // Counts all usable chapters together, not each stretch: chapters 1, 2 and 9 meet a minimum of
    // 3 here although no stretch of theirs is that long.
    if (signals.size() < std::size_t(ArcSegmentationPolicy::minArcChapters)) {
        result.issues << aiBuiltinText("可用章卡不足 3 章，未生成分段建议",
                                        "Fewer than 3 chapter cards are usable; no segmentation was suggested");
        co_return result;
    }
    // Taken now because signals is moved away on the next statement, and the completeness check
    // below still needs the count.
    const std::size_t signalCount = signals.size();
    const std::vector<std::vector<ChapterArcSignal>> runs = consecutiveSignalRuns(std::move(signals));
    std::vector<SegmentedArc> arcs;
    // Without region boundaries no limit is passed, which leaves the largest arc size to the
    // policy.
    const std::optional<int> largest =
        usesRegionBoundaries ? std::optional<int>(kRegionMaxArcChapters) : std::nullopt;
    // Each stretch is segmented on its own, so no arc reaches across a chapter that has no usable
    // card.
    for (const std::vector<ChapterArcSignal>& run : runs) {
        std::vector<SegmentedArc> cut = ArcSegmentationPolicy::standard().segment(run, boundaryChapters, largest);
        std::move(cut.begin(), cut.end(), std::back_inserter(arcs));
    }
    const std::optional<database::StoryGraph> graph = co_await repository_.findRhythmGraph(workId);
    if (!graph) {
        // Complete means one unbroken stretch from chapter 1 to the last. In a work of 10 chapters
        // with an outdated card for chapter 4, 9 signals fall into 1-3 and 5-10, and the outline
        // is refused. The test for exactly one stretch comes before the front() calls, which need
        // it.
        const bool complete = signalCount == chapters.size() && runs.size() == 1 &&
                              runs.front().front().chapterNumber == 1 &&
                              runs.front().back().chapterNumber == int(chapters.size());
        if (!complete) {
            result.issues << aiBuiltinText("首次构建需要全部章节的最新分析结果，暂不生成不完整的大纲。",
                                            "A first outline needs a current analysis of every chapter; no partial "
                                            "outline is suggested.");
            co_return result;
        }
        co_return co_await proposeFirstOutline(arcs, chapters, std::move(prompt), std::move(workId),
                                               std::move(result));
    }
    co_return co_await proposeNewBeats(arcs, graph->id, std::move(prompt), std::move(workId), std::move(result));
}

// Takes arcs and chapters by reference across its awaits. This holds because propose awaits the
// call at once and keeps both alive in its own frame; starting the task without awaiting it there
// would leave the references dangling.
QCoro::Task<ArcSegmentationProposalResult> ArcSegmentationProposalService::proposeFirstOutline(
    const std::vector<SegmentedArc>& arcs, const std::vector<StoryChapter>& chapters, QString prompt, QString workId,
    ArcSegmentationProposalResult result) {
    const std::vector<database::StorySuggestion> existing =
        co_await repository_.suggestions().listStorySuggestions(workId);
    // Looked up before the payload is built, so a second outline is not stored beside one that
    // still waits for the author.
    if (hasPendingFirstOutline(existing)) {
        result.issues << aiBuiltinText("已有待审核的首次大纲建议，请先处理或重新生成。",
                                        "A first outline suggestion is already waiting for review; handle it or "
                                        "generate it again.");
        co_return result;
    }
    Json stages = Json::array();
    const std::vector<std::vector<const SegmentedArc*>> grouped = groupArcsIntoStages(arcs);
    for (std::size_t s = 0; s < grouped.size(); ++s) {
        const std::vector<const SegmentedArc*>& stageArcs = grouped[s];
        Json stage = Json::object();
        // Stage titles count from 1, so the first group becomes 第1阶段.
        stage["title"] = json::toUtf8(QStringLiteral("第%1阶段").arg(s + 1));
        stage["summary"] = json::toUtf8(QStringLiteral("从") + stageArcs.front()->chapters.front().title +
                                        QStringLiteral("到") + stageArcs.back()->chapters.back().title);
        Json beats = Json::array();
        for (const SegmentedArc* arc : stageArcs) {
            Json beat = Json::object();
            writeArcMembers(beat, *arc);
            // Open arcs stay in a first outline and are only marked, since the outline has to
            // cover every chapter; proposeNewBeats leaves them out instead.
            beat["open"] = arc->isOpen();
            beats.push_back(std::move(beat));
        }
        stage["beats"] = std::move(beats);
        stages.push_back(std::move(stage));
    }
    Json hashes = Json::object();
    // Records the hash of every chapter as it was read for this segmentation, so the payload
    // itself tells which texts the outline was drawn from. A missing hash is written as an empty
    // string.
    for (const StoryChapter& chapter : chapters) {
        hashes[json::toUtf8(chapter.id)] = json::toUtf8(chapter.contentHash.value_or(QString()));
    }
    Json payload = Json::object();
    payload["mode"] = "rhythm_bootstrap_create";
    payload["title"] = "首次全书大纲";
    payload["summary"] = "根据全书章节剧情信号生成的完整结构建议";
    payload["stages"] = std::move(stages);
    payload["chapterHashes"] = std::move(hashes);
    story::StorySuggestionDraft draft{.workId = workId,
                                      .kind = kSuggestionKind,
                                      .targetType = QStringLiteral("graph"),
                                      .targetId = workId,
                                      .prompt = arcPromptDocument(prompt, "rhythm_bootstrap"),
                                      .payload = std::move(payload)};
    const database::StorySuggestion created = co_await repository_.suggestions().createSuggestion(std::move(draft));
    // Counts the arcs inside the outline, not the suggestions: 12 arcs give 12 here but a single
    // id below.
    result.proposedArcs = int(arcs.size());
    result.suggestionIds = {created.id};
    // Reports that the last arc is still open; that arc is part of the payload all the same.
    result.skippedOpenArc = !arcs.empty() && arcs.back().isOpen();
    co_return result;
}

QCoro::Task<ArcSegmentationProposalResult> ArcSegmentationProposalService::proposeNewBeats(
    const std::vector<SegmentedArc>& arcs, QString graphId, QString prompt, QString workId,
    ArcSegmentationProposalResult result) {
    const story::StoryGraphBundle bundle = co_await repository_.graphs().getGraphBundle(graphId);
    int books = 0;
    int stages = 0;
    for (const database::StoryGraphNode& node : bundle.nodes) {
        books += node.nodeType == QStringLiteral("rhythm_book") ? 1 : 0;
        stages += node.nodeType == QStringLiteral("rhythm_major") ? 1 : 0;
    }
    // New beats need a place to go, so the graph must hold exactly one book node and at least one
    // stage node. Two books are refused just like none.
    if (books != 1 || stages < 1) {
        result.issues << aiBuiltinText(
            "已有不完整故事大纲，需先由作者补齐书与大节奏结构，暂不生成无法落位的分段建议。",
            "The story outline is incomplete; complete its book and stages first, as segments with no place "
            "are not suggested.");
        co_return result;
    }
    const QSet<QString> existing = co_await existingBeatKeys(workId);
    std::vector<story::StorySuggestionDraft> drafts;
    for (const SegmentedArc& arc : arcs) {
        // An arc that is still open may yet get a later end, so it is only flagged here and not
        // proposed as a beat.
        if (arc.isOpen()) {
            result.skippedOpenArc = true;
            continue;
        }
        // Title, first and last chapter must all agree for an arc to count as present: an existing
        // "Siege|3|7" does not hold back "Siege|3|8".
        if (existing.contains(arcBeatKey(arc.title(), arc.firstChapterNumber(), arc.lastChapterNumber()))) {
            continue;
        }
        Json payload = Json::object();
        payload["mode"] = "arc_segment_create";
        writeArcMembers(payload, arc);
        drafts.push_back({.workId = workId,
                          .kind = kSuggestionKind,
                          .targetType = QStringLiteral("graph"),
                          .targetId = workId,
                          .prompt = arcPromptDocument(prompt, "arc_segmentation"),
                          .payload = std::move(payload)});
    }
    // One transaction: a long book's beats cost one commit, and a failure
    // part-way leaves none of them behind.
    auto create = [&](database::Transaction& tx) -> QCoro::Task<QStringList> {
        QStringList ids;
        // Each draft is moved into its suggestion, so this callback can do its work only once.
        // Passing the transaction on is what makes every insert part of the one commit.
        for (story::StorySuggestionDraft& draft : drafts) {
            const database::StorySuggestion created =
                co_await repository_.suggestions().createSuggestion(std::move(draft), &tx);
            ids.append(created.id);
        }
        co_return ids;
    };
    // With nothing to propose, no transaction is opened and the ids stay empty.
    if (!drafts.empty()) {
        result.suggestionIds = co_await repository_.database().transaction(create);
    }
    // Taken from the stored ids, so open arcs and arcs already in the outline are not counted.
    result.proposedArcs = int(result.suggestionIds.size());
    co_return result;
}

// Collects the keys from beats placed in any of the work's rhythm graphs, not just the one that
// propose found. Suggestions are not looked at here.
QCoro::Task<QSet<QString>> ArcSegmentationProposalService::existingBeatKeys(QString workId) {
    QSet<QString> keys;
    const std::vector<database::StoryGraph> graphs = co_await repository_.graphs().listGraphs(workId);
    for (const database::StoryGraph& graph : graphs) {
        if (graph.kind != kArcRhythmTreeKind) {
            continue;
        }
        const story::StoryGraphBundle bundle = co_await repository_.graphs().getGraphBundle(graph.id);
        // Blocks are fetched once per graph and indexed by id, so the node loop below needs no
        // query of its own.
        QHash<QString, database::StoryBlock> blocks;
        std::vector<database::StoryBlock> graphBlocks = co_await repository_.graphs().listGraphBlocks(graph.id);
        for (database::StoryBlock& block : graphBlocks) {
            blocks.insert(block.id, std::move(block));
        }
        for (const database::StoryGraphNode& node : bundle.nodes) {
            // Only beat nodes that refer to a block can give a key, as title and chapter range are
            // read from the block.
            if (node.nodeType != QStringLiteral("rhythm_minor") || !node.blockId) {
                continue;
            }
            const auto block = blocks.constFind(*node.blockId);
            if (block == blocks.constEnd()) {
                continue;
            }
            // Read as numbers: a text search for ":1" would also find ":12".
            const std::optional<Json> payload = json::parse(block->payloadJson);
            const std::optional<qint64> start = payload ? json::readInt(*payload, "startChapter") : std::nullopt;
            const std::optional<qint64> end = payload ? json::readInt(*payload, "endChapter") : std::nullopt;
            // A beat lacking either chapter number, or whose payload does not parse, yields no key
            // and so never holds back a new arc.
            if (start && end) {
                keys.insert(arcBeatKey(text::trimmed(block->title), *start, *end));
            }
        }
    }
    co_return keys;
}

}  // namespace quillory::ai
