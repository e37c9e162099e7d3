// The rules of the last sections: foreshadowing planted and paid off, the
// pacing assessment, outline beats created and updated, and the notes only
// the author can judge (state changes, continuity risks, graph proposals).
#include "core/text.h"
#include "features/ai/application/chapter_analysis_mapping.h"
#include "features/ai/application/chapter_analysis_rules.h"
#include "features/ai/domain/chapter_analysis_reader.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/domain/foreshadowing_matching.h"

#include <algorithm>

namespace quillory::ai {
namespace {

using json::Json;

// Shared by the suggestions of this file. They are told apart by the payload's mode and the
// prompt's subType.
const QString kOutlineAnalysisKind = QStringLiteral("ai_analyzeChapter");

// The first 30 code units, one fewer when the cut would halve a surrogate pair.
QString foreshadowingTitleOf(const QString& description) {
    constexpr qsizetype kMaxUnits = story::ForeshadowingDraft::kTitleMaxLength;
    // A description of exactly 30 units is still used whole; the cut starts at 31.
    if (description.size() <= kMaxUnits) {
        return description;
    }
    // With 40 units and a surrogate pair at indexes 29 and 30, a cut at 30 would keep only the
    // first half of the pair, so the title ends after 29 units.
    const qsizetype cut = text::splitsSurrogatePair(description, kMaxUnits) ? kMaxUnits - 1 : kMaxUnits;
    return description.left(cut);
}

// Turns the items of one section into notes without a target, each holding the summary, its
// evidence and the raw candidate. The section is a string view and candidateType a bare pointer,
// so the text behind both has to last until the coroutine ends; the callers pass string literals.
QCoro::Task<void> proposeReviewNotes(ChapterAnalysisMapping& mapping, std::string_view section,
                                     const char* candidateType) {
    const std::vector<ChapterAnalysisItem> items = chapterAnalysisList(mapping.document, section);
    for (const ChapterAnalysisItem& item : items) {
        // Only an absent or null summary falls back, not an empty one.
        QString summary;
        // The order is summary, statement, title, and the first one present decides. An item with
        // summary "" and statement "He left" yields an empty summary and is skipped below, while
        // one without a summary member uses "He left".
        if (!item.isAbsent("summary")) {
            summary = item.text("summary");
        } else if (!item.isAbsent("statement")) {
            summary = item.text("statement");
        } else {
            summary = item.text("title");
        }
        const std::optional<story::StoryEvidenceRef> evidence = mapping.findEvidence(item.text("evidence"));
        if (summary.isEmpty() || !evidence) {
            continue;
        }
        Json payload = Json::object();
        payload["mode"] = "chapter_analysis_review_note";
        payload["candidateType"] = candidateType;
        payload["summary"] = json::toUtf8(summary);
        payload["evidence"] = evidence->toJson();
        // The whole item is kept beside the chosen summary, so fields that differ from section to
        // section reach the reader of the note.
        payload["candidate"] = item.value();
        payload["sourceChapterId"] = json::toUtf8(mapping.chapterId);
        payload["sourceContentHash"] = json::toUtf8(mapping.sourceHash);
        payload["reviewRequired"] = true;
        // The candidate type serves twice, as candidateType in the payload and as subType in the
        // prompt.
        Json prompt = mapping.promptMap(candidateType);
        const QString targetType = QStringLiteral("review_note");
        const std::optional<QString> noTarget;
        co_await mapping.propose(kOutlineAnalysisKind, targetType, noTarget, std::move(prompt),
                                 std::move(payload));
    }
}

}  // namespace

// Proposes a new block for each planted foreshadowing that has a description and a quote found in
// the chapter, unless the work already stores one with the same text.
QCoro::Task<void> applyForeshadowingsSectionRule(ChapterAnalysisMapping& mapping) {
    const std::vector<ChapterAnalysisItem> planted = chapterAnalysisList(mapping.document, "foreshadowings");
    for (const ChapterAnalysisItem& item : planted) {
        // The text is kept in two forms: the trimmed one decides whether it is empty or already
        // known, the untrimmed one is what gets stored.
        const QString description = item.untrimmedText("description");
        const QString content = text::trimmed(description);
        const std::optional<story::StoryEvidenceRef> evidence = mapping.findEvidence(item.text("evidence"));
        if (content.isEmpty() || !evidence) {
            continue;
        }
        const std::vector<database::StoryBlock>* blocks = co_await mapping.foreshadowingBlocks();
        // Compares trimmed text exactly, so surrounding blanks do not hide a duplicate, but a
        // reworded description counts as a new foreshadowing.
        if (std::any_of(blocks->begin(), blocks->end(),
                        [&](const database::StoryBlock& block) { return text::trimmed(block.summary) == content; })) {
            continue;
        }
        Json thread = Json::object();
        thread["relatedCharacter"] = item.copy("relatedCharacter", "");
        thread["payoffHint"] = item.copy("payoffHint", "");
        thread["status"] = "planted";
        Json payload = Json::object();
        payload["mode"] = "block_create";
        payload["blockKind"] = "foreshadowing";
        payload["title"] = json::toUtf8(foreshadowingTitleOf(description));
        payload["summary"] = json::toUtf8(description);
        payload["evidence"] = evidence->toJson();
        payload["payload"] = std::move(thread);
        Json prompt = mapping.promptMap("foreshadowing");
        const QString targetType = QStringLiteral("block");
        const std::optional<QString> noTarget;
        co_await mapping.propose(kOutlineAnalysisKind, targetType, noTarget, std::move(prompt),
                                 std::move(payload));
    }
}

// Matches each payoff to a stored foreshadowing and proposes an update that marks it resolved in
// this chapter. A payoff for which no entry is picked is dropped, never turned into a new block.
QCoro::Task<void> applyResolvedForeshadowingsSectionRule(ChapterAnalysisMapping& mapping) {
    const std::vector<ChapterAnalysisItem> payoffs = chapterAnalysisList(mapping.document, "resolvedForeshadowings");
    for (const ChapterAnalysisItem& item : payoffs) {
        const QString description = item.text("originalDescription");
        const std::optional<story::StoryEvidenceRef> evidence = mapping.findEvidence(item.text("evidence"));
        if (description.isEmpty() || !evidence) {
            continue;
        }
        const std::vector<story::ForeshadowingEntry>* entries = co_await mapping.foreshadowingEntries();
        if (entries->empty()) {
            continue;
        }
        const std::optional<story::ForeshadowingEntry> picked =
            story::pickForeshadowingForResolution(*entries, description, mapping.chapterId);
        if (!picked) {
            continue;
        }
        const std::vector<database::StoryBlock>* blocks = co_await mapping.foreshadowingBlocks();
        // The picked entry is used only for its id. The revision and summary are taken from the
        // block row, found again in the cached list the entries were built from.
        const auto block = std::find_if(blocks->begin(), blocks->end(),
                                        [&](const database::StoryBlock& each) { return each.id == picked->id; });
        if (block == blocks->end()) {
            continue;
        }
        Json resolution = Json::object();
        resolution["status"] = "resolved";
        resolution["resolvedChapterId"] = json::toUtf8(mapping.chapterId);
        resolution["resolvedForeshadowingId"] = json::toUtf8(block->id);
        resolution["resolution"] = item.copy("resolution", "");
        Json payload = Json::object();
        payload["mode"] = "block_update";
        payload["blockKind"] = "foreshadowing";
        // Records the revision this proposal was based on, so a block edited in the meantime can
        // be told from the one seen here.
        payload["expectedTargetRevision"] = block->revision;
        // The block's own summary is carried over unchanged, since a payoff alters only the
        // thread's status and resolution.
        payload["summary"] = json::toUtf8(block->summary);
        payload["evidence"] = evidence->toJson();
        payload["payload"] = std::move(resolution);
        Json prompt = mapping.promptMap("foreshadowing_resolved");
        const QString targetType = QStringLiteral("block");
        const std::optional<QString> targetId = block->id;
        co_await mapping.propose(kOutlineAnalysisKind, targetType, targetId, std::move(prompt),
                                 std::move(payload));
    }
}

// The section is one object and not a list, so at most one suggestion results, aimed at the
// chapter itself. Without the section or without a quote found in the chapter there is none.
QCoro::Task<void> applyRhythmAssessmentSectionRule(ChapterAnalysisMapping& mapping) {
    const Json* assessment = chapterAnalysisObject(mapping.document, "rhythmAssessment");
    if (assessment == nullptr) {
        co_return;
    }
    const ChapterAnalysisItem item("rhythmAssessment", *assessment);
    const std::optional<story::StoryEvidenceRef> evidence = mapping.findEvidence(item.text("evidence"));
    if (!evidence) {
        co_return;
    }
    Json payload = Json::object();
    payload["mode"] = "rhythm_assessment";
    payload["currentPhase"] = item.copy("currentPhase", "");
    payload["pacingFeedback"] = item.copy("pacingFeedback", "");
    payload["evidence"] = evidence->toJson();
    Json prompt = mapping.promptMap("rhythm");
    const QString targetType = QStringLiteral("chapter");
    const std::optional<QString> targetId = mapping.chapterId;
    co_await mapping.propose(kOutlineAnalysisKind, targetType, targetId, std::move(prompt), std::move(payload));
}

// Proposes a new beat for each item with a title, a summary and located evidence. No graph id is
// set as target, because the suggestion names only the kind of thing it is for.
QCoro::Task<void> applyOutlineCreatesSectionRule(ChapterAnalysisMapping& mapping) {
    const std::vector<ChapterAnalysisItem> beats = chapterAnalysisOptionalList(mapping.document, "outlineCreates");
    for (const ChapterAnalysisItem& item : beats) {
        const QString title = item.text("title");
        const QString summary = item.text("summary");
        const std::optional<story::StoryEvidenceRef> evidence = mapping.findEvidence(item.text("evidence"));
        if (title.isEmpty() || summary.isEmpty() || !evidence) {
            continue;
        }
        Json payload = Json::object();
        payload["mode"] = "outline_beat_create";
        payload["title"] = json::toUtf8(title);
        payload["summary"] = json::toUtf8(summary);
        payload["evidence"] = evidence->toJson();
        Json prompt = mapping.promptMap("outline_create");
        const QString targetType = QStringLiteral("graph");
        const std::optional<QString> noTarget;
        co_await mapping.propose(kOutlineAnalysisKind, targetType, noTarget, std::move(prompt),
                                 std::move(payload));
    }
}

// Proposes a new summary for beats the chapter is already linked to. An item has to name its node
// by id; titles are not matched.
QCoro::Task<void> applyOutlineUpdatesSectionRule(ChapterAnalysisMapping& mapping) {
    const std::vector<ChapterAnalysisItem> updates = chapterAnalysisOptionalList(mapping.document, "outlineUpdates");
    // Returns before the linked nodes are read, which saves the query for a document without
    // updates.
    if (updates.empty()) {
        co_return;
    }
    const std::vector<database::StoryGraphNode>* linked = co_await mapping.linkedNodes();
    for (const ChapterAnalysisItem& item : updates) {
        const QString nodeId = item.text("nodeId");
        const QString summary = item.text("summary");
        const std::optional<story::StoryEvidenceRef> evidence = mapping.findEvidence(item.text("evidence"));
        if (nodeId.isEmpty() || summary.isEmpty() || !evidence) {
            continue;
        }
        // Only a beat linked to this chapter can be changed.
        const database::StoryGraphNode* beat = nullptr;
        int beats = 0;
        for (const database::StoryGraphNode& node : *linked) {
            // A node needs a block as well, since the block and not the node holds the summary to
            // be changed.
            if (node.id == nodeId && node.nodeType == u"rhythm_minor" && node.blockId) {
                beat = &node;
                ++beats;
            }
        }
        // Zero means the id is unknown, belongs to another chapter or is not a minor beat; more
        // than one means the link list names the node repeatedly. Either way the item is skipped.
        if (beats != 1) {
            continue;
        }
        const std::optional<database::StoryBlock> block =
            co_await mapping.repository.blocks().getBlock(*beat->blockId, &mapping.tx);
        // A block that cannot be read, or one that already says the same apart from surrounding
        // blanks, gives nothing to propose. A stored " They part. " and a proposed "They part."
        // count as equal.
        if (!block || text::trimmed(block->summary) == summary) {
            continue;
        }
        Json payload = Json::object();
        payload["mode"] = "block_update";
        payload["blockKind"] = "rhythm_minor";
        // Taken from the block read just above in the same transaction, so the revision belongs to
        // the summary that was compared.
        payload["expectedTargetRevision"] = block->revision;
        payload["summary"] = json::toUtf8(summary);
        payload["evidence"] = evidence->toJson();
        Json prompt = mapping.promptMap("outline_update");
        const QString targetType = QStringLiteral("block");
        // The target is the beat's block, not the node id the document gave.
        const std::optional<QString> targetId = block->id;
        co_await mapping.propose(kOutlineAnalysisKind, targetType, targetId, std::move(prompt),
                                 std::move(payload));
    }
}

// This rule and the two after it differ only in the section they read and the type they record;
// filtering and storing happen in proposeReviewNotes().
QCoro::Task<void> applyStateChangesSectionRule(ChapterAnalysisMapping& mapping) {
    co_await proposeReviewNotes(mapping, "stateChanges", "state_change");
}

QCoro::Task<void> applyContinuityChecksSectionRule(ChapterAnalysisMapping& mapping) {
    co_await proposeReviewNotes(mapping, "continuityChecks", "continuity_risk");
}

QCoro::Task<void> applyGraphProposalsSectionRule(ChapterAnalysisMapping& mapping) {
    co_await proposeReviewNotes(mapping, "graphProposals", "graph_candidate");
}

}  // namespace quillory::ai
