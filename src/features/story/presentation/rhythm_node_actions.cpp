/*
 * Turns an outline node and the operations a host offers into verdicts with reasons, a summary
 * status, a record of runnable actions and a list of toolbar buttons. The functions work from
 * their arguments and keep no state between calls. The yes-or-no checks and the disabled reasons
 * test the same conditions in separate code, so a rule changed in one must change in the other.
 * The detail actions combine those checks with the status read from the node's block, while the
 * toolbar looks only at the level, the placeholder state and the callback flags.
 */
#include "features/story/presentation/rhythm_node_actions.h"

#include "core/json.h"
#include "core/text.h"
#include "l10n/localized_text.h"

#include <algorithm>

namespace quillory::story {
namespace {

bool isBeat(const RhythmTreeOutlineNode& node) { return node.level == RhythmTreeOutlineLevel::beat; }

// A missing key and a value that is not a string both give nothing; an empty string is still a
// value, so the status resolver can tell the two apart.
std::optional<QString> payloadText(const json::Json& payload, const char* key) {
    const auto found = payload.find(key);
    if (found == payload.end() || !found->is_string()) return std::nullopt;
    return json::toQString(found->get<std::string>());
}

}  // namespace

// A beat passes without child nodes; a book or a stage needs at least one. Must stay true exactly
// when rhythmSummarizeDisabledReason returns nothing.
bool rhythmCanSummarize(const RhythmTreeOutlineNode& node) {
    if (node.isPlaceholder()) return false;
    return isBeat(node) || node.hasChildren();
}

std::optional<QString> rhythmSummarizeDisabledReason(const RhythmTreeOutlineNode& node) {
    if (node.isPlaceholder()) return l10n::textOf(QStringLiteral("rhythmTree.detail.summarizeUnavailable"));
    if (!isBeat(node) && !node.hasChildren()) return l10n::textOf(QStringLiteral("rhythmTree.detail.summarizeNeedsChildren"));
    return std::nullopt;
}

// Beats and the other levels differ here: a book or stage may generate only while it has no
// children, whereas a beat is not held back by any it has. A summary is needed at every level.
bool rhythmCanGenerateChildren(const RhythmTreeOutlineNode& node) {
    if (node.isPlaceholder() || text::isBlank(node.summary)) return false;
    return isBeat(node) || !node.hasChildren();
}

std::optional<QString> rhythmGenerateDisabledReason(const RhythmTreeOutlineNode& node) {
    if (node.isPlaceholder()) return l10n::textOf(QStringLiteral("rhythmTree.detail.generateUnavailable"));
    if (text::isBlank(node.summary)) return l10n::textOf(QStringLiteral("rhythmTree.detail.generateNeedsSummary"));
    if (!isBeat(node) && node.hasChildren()) {
        return l10n::textOf(QStringLiteral("rhythmTree.detail.generateNeedsEmptyChildren"));
    }
    return std::nullopt;
}

// The result points into blocks, so it holds only while that vector lives and is not changed. The
// first block with a matching id wins, and an id found in no block gives null, just like a node
// without one.
const database::StoryBlock* rhythmBlockForNode(const RhythmTreeOutlineNode& node,
                                               const std::vector<database::StoryBlock>& blocks) {
    if (!node.blockId) return nullptr;
    const auto found = std::find_if(blocks.begin(), blocks.end(),
                                    [&node](const database::StoryBlock& block) { return block.id == *node.blockId; });
    return found != blocks.end() ? &*found : nullptr;
}

RhythmNodeDetailStatusView rhythmResolveNodeDetailStatus(const RhythmTreeOutlineNode& node,
                                                         const std::vector<database::StoryBlock>& blocks) {
    const database::StoryBlock* block = rhythmBlockForNode(node, blocks);
    // Starts as an empty object so the two lookups below work when there is no block, or its
    // payload is blank, malformed or, say, an array. Both then yield nothing, while the source
    // type still comes from the block if there is one.
    json::Json payload = json::Json::object();
    if (block != nullptr && !text::isBlank(block->payloadJson)) {
        if (std::optional<json::Json> parsed = json::parse(block->payloadJson); parsed && parsed->is_object()) {
            payload = std::move(*parsed);
        }
    }
    return resolveRhythmNodeDetailStatus(node, block != nullptr ? block->sourceType : QString(),
                                         payloadText(payload, "summaryFingerprint"), payloadText(payload, "summaryOrigin"));
}

std::optional<RhythmNodeDetailActions> buildRhythmNodeDetailActions(const RhythmTreeOutlineNode& node,
                                                                    const RhythmTreeOutlineNode& parent,
                                                                    const std::vector<database::StoryBlock>& blocks,
                                                                    const RhythmNodeOperations& operations) {
    if (node.isPlaceholder()) return std::nullopt;
    RhythmNodeDetailActions actions;
    actions.status = rhythmResolveNodeDetailStatus(node, blocks);
    // The level picks which operation counts: chapters for a beat, children for the rest. A host
    // that gives only generateChildren therefore offers no generation on a beat.
    const bool generation = isBeat(node) ? bool(operations.generateChapters) : bool(operations.generateChildren);
    actions.canGenerate = generation && rhythmCanGenerateChildren(node);
    actions.canSummarize = operations.summarize && rhythmCanSummarize(node);
    // Reasons are filled in only for operations the host gave. A beat with a blank summary and
    // generateChapters present gets canGenerate false and a reason; without that operation it gets
    // canGenerate false and no reason.
    if (generation) actions.generateDisabledReason = rhythmGenerateDisabledReason(node);
    if (operations.summarize) actions.summarizeDisabledReason = rhythmSummarizeDisabledReason(node);
    if (!isBeat(node) && operations.generateChildren) {
        // The closures copy the operation and the node, because the record can outlive the
        // arguments of this call. The closure is set even when canGenerate is false, so whoever
        // runs it has to look at the flag first.
        actions.generateChildren = [run = operations.generateChildren, node] { return run(node); };
    }
    if (isBeat(node) && operations.generateChapters) {
        actions.generateChapters = [run = operations.generateChapters, node, parent] { return run(node, parent); };
    }
    if (operations.summarize) actions.summarize = [run = operations.summarize, node] { return run(node); };
    return actions;
}

// With every callback given, a book gets add act, analyze, edit and a disabled delete; a stage
// gets add act, add beat, edit and delete; a beat gets add beat, edit, edit chapters and delete.
// The order of the pushes is the order on screen.
std::vector<RhythmToolbarButton> rhythmNodeToolbarButtons(const RhythmTreeOutlineNode& node,
                                                          const RhythmToolbarCallbacks& callbacks) {
    const bool usable = !node.isPlaceholder();
    const bool book = node.level == RhythmTreeOutlineLevel::book;
    const bool stage = node.level == RhythmTreeOutlineLevel::stage;
    const bool beat = isBeat(node);
    std::vector<RhythmToolbarButton> buttons;
    // Add act: under the book, or beside a stage.
    if (usable && ((book && callbacks.addChild) || (stage && callbacks.addSibling))) {
        // The fifth value is addsChild: true on the book, where the act goes under the node, and
        // false on a stage, where it becomes a sibling. Add beat uses the stage in the same way.
        buttons.push_back({RhythmToolbarAction::addAct, QStringLiteral("rhythm-toolbar-add-act"),
                           l10n::textOr(QStringLiteral("rhythmTree.toolbar.addAct"),
                                        {QStringLiteral("Add act"), QStringLiteral("新增大节奏")}),
                           true, book, true});
    }
    // Add beat: under a stage, or beside a beat.
    if (usable && ((stage && callbacks.addChild) || (beat && callbacks.addSibling))) {
        buttons.push_back({RhythmToolbarAction::addBeat, QStringLiteral("rhythm-toolbar-add-beat"),
                           l10n::textOr(QStringLiteral("rhythmTree.toolbar.addBeat"),
                                        {QStringLiteral("Add beat"), QStringLiteral("新增小节奏")}),
                           true, stage, true});
    }
    // Does not ask for a usable node, so a placeholder book can still offer the analysis, though
    // not adding, editing or deleting.
    if (book && callbacks.analyzeBook) {
        buttons.push_back({RhythmToolbarAction::analyzeBook, QStringLiteral("rhythm-toolbar-analyze-book"),
                           l10n::textOr(QStringLiteral("rhythmTree.toolbar.analyzeBook"),
                                        {QStringLiteral("Analyze book"), QStringLiteral("全书分析")}),
                           true, false, false});
    }
    if (usable && callbacks.editNode) {
        buttons.push_back({RhythmToolbarAction::edit, QStringLiteral("rhythm-toolbar-edit"),
                           l10n::textOr(QStringLiteral("rhythmTree.toolbar.editShort"),
                                        {QStringLiteral("Edit"), QStringLiteral("编辑")}),
                           true, false, false});
    }
    if (beat && callbacks.openChapterPlanner) {
        buttons.push_back({RhythmToolbarAction::editChapters, QStringLiteral("rhythm-toolbar-chapters"),
                           l10n::textOr(QStringLiteral("rhythmTree.toolbar.editChapters"),
                                        {QStringLiteral("Edit chapters"), QStringLiteral("编辑章节")}),
                           true, false, false});
    }
    // Delete shows on every usable node; on the book, disabled with its reason.
    if (usable) {
        const QString tooltip =
            book ? l10n::textOr(QStringLiteral("rhythmTree.toolbar.deleteBookBlocked"),
                                {QStringLiteral("The book node cannot be deleted"), QStringLiteral("书节点不能删除")})
                 : l10n::textOr(QStringLiteral("rhythmTree.toolbar.delete"),
                                {QStringLiteral("Delete node"), QStringLiteral("删除节点")});
        // Enabled only off the book and with a deleteNode callback. Without the callback the
        // button stays in the row, disabled, under the ordinary delete tooltip.
        buttons.push_back({RhythmToolbarAction::deleteNode, QStringLiteral("rhythm-toolbar-delete"), tooltip,
                           !book && callbacks.deleteNode, false, true});
    }
    return buttons;
}

}  // namespace quillory::story
