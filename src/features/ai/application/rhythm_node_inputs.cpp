/*
 * Builds the list of child inputs for one node's summary and the fingerprint of that list. The
 * constructor indexes the hierarchy's chapters by storage number, and both public readers then
 * walk either the node's chapter range or its outline children through the same two input
 * builders. collect stops at the first gap and names it, while currentFingerprint passes over
 * missing chapters and accepts blank summaries. The index points into the hierarchy's chapter
 * list, so that list must not be reallocated while the reader is in use.
 */
#include "features/ai/application/rhythm_node_inputs.h"

#include "core/json.h"
#include "core/text.h"
#include "features/ai/application/rhythm_hierarchy_reader.h"
#include "features/ai/data/rhythm_summary_composer.h"
#include "features/ai/data/whole_book_analysis_repository.h"

namespace quillory::ai {

using database::StoryChapter;
using story::RhythmTreeOutlineLevel;
using story::RhythmTreeOutlineNode;

// A chapter node is summarised by the rules of a beat, as both draw on a chapter range.
std::optional<SummaryLadderLevel> rhythmSummaryLevelOf(RhythmTreeOutlineLevel level) {
    switch (level) {
    case RhythmTreeOutlineLevel::book:
        return SummaryLadderLevel::book;
    case RhythmTreeOutlineLevel::stage:
        return SummaryLadderLevel::stage;
    case RhythmTreeOutlineLevel::beat:
    case RhythmTreeOutlineLevel::chapter:
        return SummaryLadderLevel::beat;
    case RhythmTreeOutlineLevel::ancillary:
        return std::nullopt;
    }
    return std::nullopt;
}

RhythmNodeInputReader::RhythmNodeInputReader(const RhythmHierarchy& hierarchy) : hierarchy_(hierarchy) {
    chapterAt_.reserve(qsizetype(hierarchy.chapters.size()));
    // Storage numbers start at 1 where sort orders start at 0, so sort order 4 is found as number
    // 5. With equal sort orders the later chapter wins.
    for (const StoryChapter& chapter : hierarchy.chapters) chapterAt_.insert(int(chapter.sortOrder + 1), &chapter);
}

SummaryChildInput RhythmNodeInputReader::chapterInput(const StoryChapter& chapter) const {
    // The fingerprint takes the hash untrimmed: hash "ab" at revision 3 gives "ab#3", and a
    // chapter without a hash gives "#3".
    const QString hash = chapter.contentHash.value_or(QString());
    SummaryChildInput input{.id = chapter.id,
                            .summary = chapter.summary,
                            .summaryFingerprint = hash + u'#' + QString::number(chapter.revision)};
    const auto card = hierarchy_.chapterCards.constFind(chapter.id);
    // A card whose hash differs describes another text of the chapter, so its function and threads
    // are left out.
    if (card != hierarchy_.chapterCards.cend() && card->contentHash == text::trimmed(hash)) {
        input.functionKind = card->functionKind;
        if (const std::optional<json::Json> threads = json::parse(card->openThreadsJson)) {
            input.arcOpenThreads = RhythmSummaryComposer::stringList(*threads);
        }
    }
    return input;
}

SummaryChildInput RhythmNodeInputReader::childInput(const RhythmTreeOutlineNode& child) const {
    // Both callers check that the block exists first; without one, value() would yield a
    // default-constructed block.
    const json::Json payload =
        WholeBookAnalysisRepository::decodeJson(hierarchy_.blocksByNodeId.value(child.id()).payloadJson);
    SummaryChildInput input{.id = child.id(), .summary = child.summary};
    if (const auto fingerprint = payload.find("summaryFingerprint");
        fingerprint != payload.end() && fingerprint->is_string()) {
        input.summaryFingerprint = json::toQString(fingerprint->get<std::string>());
    }
    if (const auto threads = payload.find("arcOpenThreads"); threads != payload.end()) {
        input.arcOpenThreads = RhythmSummaryComposer::stringList(*threads);
    }
    return input;
}

RhythmNodeInputs RhythmNodeInputReader::collect(const RhythmTreeOutlineNode& node) const {
    RhythmNodeInputs result;
    const std::optional<SummaryLadderLevel> level = rhythmSummaryLevelOf(node.level);
    // An ancillary node has no ladder level and is read by its chapter range here, whereas
    // currentFingerprint returns nothing for it.
    if (level.value_or(SummaryLadderLevel::beat) == SummaryLadderLevel::beat) {
        for (int number = node.startChapter; number <= node.endChapter; ++number) {
            const StoryChapter* chapter = chapterAt(number);
            // Returning a new result drops the inputs gathered so far, so a problem comes with an
            // empty list.
            if (chapter == nullptr) return {{}, QStringLiteral("missing_chapter")};
            if (text::isBlank(chapter->summary)) return {{}, QStringLiteral("missing_chapter_summary")};
            result.inputs.push_back(chapterInput(*chapter));
        }
        return result;
    }
    for (const RhythmTreeOutlineNode& child : node.children) {
        if (!hierarchy_.blocksByNodeId.contains(child.id())) return {{}, QStringLiteral("missing_child_block")};
        if (text::isBlank(child.summary)) return {{}, QStringLiteral("missing_child_summary")};
        result.inputs.push_back(childInput(child));
    }
    return result;
}

std::optional<QString> RhythmNodeInputReader::currentFingerprint(const RhythmTreeOutlineNode& node) const {
    const std::optional<SummaryLadderLevel> level = rhythmSummaryLevelOf(node.level);
    if (!level) return std::nullopt;
    std::vector<SummaryChildInput> inputs;
    if (*level == SummaryLadderLevel::beat) {
        for (int number = node.startChapter; number <= node.endChapter; ++number) {
            if (const StoryChapter* chapter = chapterAt(number)) inputs.push_back(chapterInput(*chapter));
        }
        if (inputs.empty()) return std::nullopt;
    } else {
        for (const RhythmTreeOutlineNode& child : node.children) {
            // One child without a block voids the fingerprint, but a node with no children at all
            // still gets one, over an empty list.
            if (!hierarchy_.blocksByNodeId.contains(child.id())) return std::nullopt;
            inputs.push_back(childInput(child));
        }
    }
    // The target is worked out from the finished list and enters the fingerprint, so a changed
    // target changes the fingerprint too.
    const int target = effectiveSummaryTarget(inputs, summaryLevelSpecs(*level));
    return computeSummaryFingerprint(inputs, *level, target);
}

}  // namespace quillory::ai
