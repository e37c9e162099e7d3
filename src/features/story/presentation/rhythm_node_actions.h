#pragma once
// What the rhythm workspace offers on a node: whether it may be summarised
// from its children or have its next level generated (and why not), the
// status of its summary from its backing block, the reader's detail actions
// built from the host's operations, and the buttons of the node toolbar.

#include "data/database/tables.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/presentation/rhythm_node_detail_actions.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quillory::story {

bool rhythmCanSummarize(const RhythmTreeOutlineNode& node);
std::optional<QString> rhythmSummarizeDisabledReason(const RhythmTreeOutlineNode& node);
bool rhythmCanGenerateChildren(const RhythmTreeOutlineNode& node);
// The first failing condition's reason: placeholder, blank summary, children.
std::optional<QString> rhythmGenerateDisabledReason(const RhythmTreeOutlineNode& node);

// The node's block among blocks (by its block id); null when it has none.
const database::StoryBlock* rhythmBlockForNode(const RhythmTreeOutlineNode& node,
                                               const std::vector<database::StoryBlock>& blocks);
// From the block's source type and its payload's "summaryOrigin" and
// "summaryFingerprint"; an unreadable or non-object payload counts as empty.
RhythmNodeDetailStatusView rhythmResolveNodeDetailStatus(const RhythmTreeOutlineNode& node,
                                                         const std::vector<database::StoryBlock>& blocks);

// The host's operations the reader's actions run; each may be absent.
struct RhythmNodeOperations {
    std::function<QCoro::Task<std::optional<QString>>(RhythmTreeOutlineNode node)> summarize;
    std::function<QCoro::Task<void>(RhythmTreeOutlineNode node)> generateChildren;
    std::function<QCoro::Task<bool>(RhythmTreeOutlineNode node, RhythmTreeOutlineNode parent)> generateChapters;
};

// None for the placeholder book; otherwise the record the reader is given.
std::optional<RhythmNodeDetailActions> buildRhythmNodeDetailActions(const RhythmTreeOutlineNode& node,
                                                                    const RhythmTreeOutlineNode& parent,
                                                                    const std::vector<database::StoryBlock>& blocks,
                                                                    const RhythmNodeOperations& operations);

enum class RhythmToolbarAction { addAct, addBeat, analyzeBook, edit, editChapters, deleteNode };

struct RhythmToolbarButton {
    RhythmToolbarAction action = RhythmToolbarAction::edit;
    QString key;
    QString tooltip;
    bool enabled = true;
    // Hand the host the node's graph node as an added child (else a sibling).
    bool addsChild = false;
    // Pressing it hides the toolbar before the action runs.
    bool hidesToolbar = false;
    friend bool operator==(const RhythmToolbarButton&, const RhythmToolbarButton&) = default;
};

// Which host callbacks were given.
struct RhythmToolbarCallbacks {
    bool addChild = false;
    bool addSibling = false;
    bool analyzeBook = false;
    bool editNode = false;
    bool openChapterPlanner = false;
    bool deleteNode = false;
};

// The node toolbar's buttons, left to right.
std::vector<RhythmToolbarButton> rhythmNodeToolbarButtons(const RhythmTreeOutlineNode& node,
                                                          const RhythmToolbarCallbacks& callbacks);

}  // namespace quillory::story
