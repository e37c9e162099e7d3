// The design graph body's outline edits: stages and beats added, edited,
// moved and deleted through the rhythm mutation service, the beat whose
// chapter planner is open, and what a changed summary affects.

#include "features/library/presentation/library_graph_detail_body.h"

#include "core/app_error.h"
#include "core/shared_completion.h"
#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/library/presentation/library_rhythm_node_sheets.h"
#include "features/library/presentation/library_summary_sync_sheets.h"
#include "features/story/data/rhythm_tree_mutation_service.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "l10n/localized_text.h"
#include "shell/app_confirm_dialog.h"
#include "shell/app_sheet.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::library {

namespace {

const QString kEditingTag = QStringLiteral("library-graph-rhythm");
// The three outline levels from the top down. These texts are compared with a block's kind and,
// for the book, also with a node's type.
const QString kBook = QStringLiteral("rhythm_book");
const QString kStage = QStringLiteral("rhythm_major");
const QString kBeat = QStringLiteral("rhythm_minor");

// The pointer reaches into the given vector and is valid only while that vector stays unchanged,
// so it must not be kept across a co_await that may reload the blocks.
const database::StoryBlock* findBlock(const std::vector<database::StoryBlock>& blocks, const QString& id) {
    const auto found = std::find_if(blocks.begin(), blocks.end(),
                                    [&id](const database::StoryBlock& block) { return block.id == id; });
    return found == blocks.end() ? nullptr : &*found;
}

// A book node without a block is edited through its work.
database::StoryBlock bookBlockOf(const database::StoryGraphNode& node, const database::StoryWork& work) {
    json::Json payload = LibraryGraphDetailBody::decodePayload(node.payloadJson);
    // The node's payload has precedence and the work's summary fills in when the payload yields
    // none. The result is written back to the payload, so the payload and the block's summary
    // field agree.
    const QString summary = json::readString(payload, "summary").value_or(work.summary);
    payload["summary"] = json::toUtf8(summary);
    database::StoryBlock block;
    // The block borrows the node's id because none is stored for it. editRhythmNode takes just the
    // title and summary from it to fill the sheet, and saves through the node's id.
    block.id = node.id;
    block.workId = work.id;
    block.kind = kBook;
    block.title = work.title;
    block.summary = summary;
    block.payloadJson = json::dumpCompactText(payload);
    block.sourceType = QStringLiteral("story_work");
    block.sourceRefJson = json::dumpCompactText(json::Json::array({json::toUtf8(QStringLiteral("work:") + work.id)}));
    block.revision = work.revision;
    block.createdAt = node.createdAt;
    block.updatedAt = node.updatedAt;
    return block;
}

QLabel* wrappedText(const QString& text, const QString& objectName, QWidget* parent, bool selectable = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    if (selectable) label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

// The chosen value travels through the sheet as a plain int: the button passes it to close, and
// showSummaryImpact casts it back.
enum class ImpactAnswer { upward = 1, downward = 2 };

// Resumes after every event posted before it.
QCoro::Task<void> afterPostedEvents() {
    auto turn = std::make_shared<SharedCompletion>();
    // Qt delivers queued calls of equal priority in the order they were posted, so finish runs
    // after the notices already waiting on this thread. The lambda shares ownership of turn, which
    // keeps it alive until then.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [turn] { turn->finish(); }, Qt::QueuedConnection);
    SharedCompletion::Awaiter waiting = turn->wait();
    co_await waiting;
}

}  // namespace

std::shared_ptr<story::RhythmTreeMutationService> LibraryGraphDetailBody::rhythmMutationService() {
    // Made at the first edit and then reused. Handing out a shared pointer lets the mutation
    // closures below keep the service even if the body is destroyed while an edit runs.
    if (!rhythmMutationService_) {
        story::StoryRepository& repository = *inputs_.repository;
        rhythmMutationService_ =
            std::make_shared<story::RhythmTreeMutationService>(repository.sharedDatabase(), repository);
    }
    return rhythmMutationService_;
}


// Names the kind a new node would have, from the selected node's block. With a stage selected, a
// child is "rhythm_minor" and a sibling is "rhythm_major". The result is empty while rows are not
// loaded, without a selection, for a node without a block, and for a child of a beat, which has no
// level below it.
QString LibraryGraphDetailBody::rhythmCreateTargetKind(bool asChild) const {
    if (!bundle_ || !blocks_ || !selectedNodeId_) return {};
    const database::StoryGraphNode* node = story::findGraphNode(*bundle_, *selectedNodeId_);
    if (node == nullptr || !node->blockId) return {};
    const database::StoryBlock* block = findBlock(*blocks_, *node->blockId);
    if (block == nullptr) return {};
    if (!asChild) return block->kind;
    if (block->kind == kBook) return kStage;
    if (block->kind == kStage) return kBeat;
    return {};
}

// An empty or other kind falls back to the general child or sibling title, so the sheet has a
// title even when rhythmCreateTargetKind finds nothing.
QString LibraryGraphDetailBody::rhythmCreateSheetTitle(const QString& targetKind, bool asChild) {
    if (targetKind == kStage) return l10n::textOf(QStringLiteral("rhythmTree.toolbar.addAct"));
    if (targetKind == kBeat) return l10n::textOf(QStringLiteral("rhythmTree.toolbar.addBeat"));
    return l10n::textOf(asChild ? QStringLiteral("rhythmTree.toolbar.addChild")
                                : QStringLiteral("rhythmTree.toolbar.addSibling"));
}

// The common path of the edits: run the action, move the selection to the node it returns, reload
// the rows and select that node in the workspace. The result is true only when all of this
// finished with the body still alive. A StateError is shown as a message and leaves selection and
// rows as they were; other exceptions pass on to the caller.
QCoro::Task<bool> LibraryGraphDetailBody::runRhythmMutation(RhythmMutation action) {
    QPointer<LibraryGraphDetailBody> self(this);
    std::optional<database::StoryGraphNode> changed;
    try {
        // The captures of a coroutine lambda live in the closure, not in the coroutine's own
        // frame. action is a by-value parameter held by this frame, so the captures last until the
        // awaited edit ends.
        QCoro::Task<std::optional<database::StoryGraphNode>> running = action();
        changed = co_await running;
    } catch (const StateError& refused) {
        if (self.isNull()) co_return false;
        const QString message = refused.message();
        showMessage(text::trimmed(message).isEmpty() ? l10n::textOf(QStringLiteral("communityRetryTitle")) : message);
        co_return false;
    }
    if (self.isNull()) co_return false;
    // An action that returns no node, as a deletion does, clears the selection, so it no longer
    // points at a node that is gone.
    setSelectedNodeId(changed ? std::optional<QString>(changed->id) : std::nullopt);
    QCoro::Task<void> reloading = reloadRhythmRows();
    co_await reloading;
    if (self.isNull()) co_return false;
    // Done after the reload, so the workspace looks for the node among rows that can already
    // contain it, such as one just created.
    if (changed && workspace_ != nullptr) workspace_->selectNode(changed->id);
    co_return true;
}

// Refreshes the rows after an edit by the cheaper of two ways. With the outline on show it reads
// the bundle and blocks, adds the work and chapters only if their change counts moved, and updates
// the existing workspace. Otherwise, or when one of those reads throws, it falls back to reload().
QCoro::Task<void> LibraryGraphDetailBody::reloadRhythmRows() {
    QPointer<LibraryGraphDetailBody> self(this);
    // An edit writes the graph's nodes and blocks; a book without a block
    // renames the work and a move renumbers chapters, which the counts tell.
    const bool outlineShown = workspace_ != nullptr && shown_ == Shown::rhythmOutline && bundle_ && work_ &&
                              bundle_->graph.id == inputs_.graphId;
    bool read = false;
    // Each load takes a new number, so an older one can tell that it was overtaken. If this call
    // takes 8 and another load raises the counter to 9 during the reads, the comparison below
    // fails and this snapshot is dropped.
    const int generation = ++loadGeneration_;
    RhythmTreeDetailSnapshot snapshot;
    std::optional<std::vector<database::StoryChapter>> chapters;
    quint64 workMark = workReadMark_;
    quint64 chaptersMark = chaptersReadMark_;
    if (outlineShown) {
        // Copied to locals because the body can be destroyed during the reads. The try block below
        // uses no member for that reason, and the body is checked once after it.
        const std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
        const QString graphId = inputs_.graphId;
        const QString workId = inputs_.workId;
        // The work already shown is the starting value and stays in the snapshot unless its change
        // count shows that it must be read again.
        snapshot.work = *work_;
        // The edit's change notices were posted at its commit: counted before the marks are taken.
        QCoro::Task<void> turn = afterPostedEvents();
        co_await turn;
        if (self.isNull()) co_return;
        // The marks are taken before the reads, not after. If the count is 5 here and becomes 6
        // during a read, 5 is what gets stored, so the next edit finds a difference and reads
        // again instead of missing that change.
        workMark = workChanges_;
        chaptersMark = chapterChanges_;
        // Compared before the reads: the body may close while they run.
        const bool workStale = workMark != workReadMark_;
        const bool chaptersStale = chaptersMark != chaptersReadMark_;
        try {
            QCoro::Task<story::StoryGraphBundle> reading = repository->graphs().getGraphBundle(graphId);
            snapshot.bundle = co_await reading;
            QCoro::Task<std::vector<database::StoryBlock>> listing = repository->graphs().listGraphBlocks(graphId);
            snapshot.blocks = co_await listing;
            if (workStale) {
                QCoro::Task<database::StoryWork> readingWork = repository->getWorkOrThrow(workId);
                snapshot.work = co_await readingWork;
            }
            // When the count has not moved, chapters stays without a value, and that is what
            // updateRows receives; an empty vector would instead mean that the work has no
            // chapters.
            if (chaptersStale) {
                QCoro::Task<std::vector<database::StoryChapter>> loading = repository->listChapters(workId);
                chapters = co_await loading;
            }
            // Set last, so a snapshot that was only partly filled when a read threw is not used.
            read = true;
        } catch (const std::exception&) {
            // The whole reload below decides what a failed read shows.
        }
        if (self.isNull() || generation != loadGeneration_) co_return;
    }
    if (!read) {
        QCoro::Task<void> reloading = reload();
        co_await reloading;
        co_return;
    }
    // The marks move forward only once the snapshot is accepted. Were they stored first, a
    // rejected snapshot would count as read and the next edit could skip a work or chapter list
    // that had changed.
    if (!keepRhythmSnapshot(std::move(snapshot))) co_return;
    workReadMark_ = workMark;
    chaptersReadMark_ = chaptersMark;
    workspace_->updateRows(rhythmInputs(), std::move(chapters));
}

QCoro::Task<void> LibraryGraphDetailBody::createRhythmNode(bool asChild) {
    if (!selectedNodeId_) {
        showSelectNodeHint();
        co_return;
    }
    QPointer<LibraryGraphDetailBody> self(this);
    // Taken before the sheet opens, so the new node is placed relative to the node selected at the
    // start, even if the selection changes while the sheet is up.
    const QString nodeId = *selectedNodeId_;
    QCoro::Task<std::optional<RhythmNodeSheetResult>> asking =
        showRhythmNodeCreateSheet(this, rhythmCreateSheetTitle(rhythmCreateTargetKind(asChild), asChild));
    const std::optional<RhythmNodeSheetResult> answer = co_await asking;
    if (self.isNull() || !answer) co_return;
    const RhythmNodeSheetResult texts = *answer;
    // Two steps: a failed rename leaves the new node with its default name and range.
    // The page may close between them; the mutation holds its service.
    RhythmMutation create = [service = rhythmMutationService(), nodeId, asChild,
                             texts]() -> QCoro::Task<std::optional<database::StoryGraphNode>> {
        std::optional<database::StoryGraphNode> made;
        if (asChild) {
            QCoro::Task<database::StoryGraphNode> creating = service->createChildNode(nodeId);
            made = co_await creating;
        } else {
            QCoro::Task<database::StoryGraphNode> creating = service->createSiblingNode(nodeId);
            made = co_await creating;
        }
        // The node returned by the rename is the one passed on, so runRhythmMutation selects the
        // new node and not the one it was created from.
        QCoro::Task<database::StoryGraphNode> naming = service->updateNode(made->id, texts.title, texts.summary);
        co_return co_await naming;
    };
    QCoro::Task<bool> running = runRhythmMutation(std::move(create));
    co_await running;
}

// Asks for a new title and summary and saves them through the mutation path. The sheet is filled
// from the stored block, or for a book node without one from a block built out of the work. When
// the save succeeded and the summary differs from before, it goes on to show what the change
// affects.
QCoro::Task<void> LibraryGraphDetailBody::editRhythmNode(database::StoryGraphNode node) {
    QPointer<LibraryGraphDetailBody> self(this);
    const std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    std::optional<database::StoryBlock> block;
    if (!node.blockId) {
        // Apart from the book, a node without a block has no stored text to edit, so the call ends
        // without a sheet.
        if (node.nodeType != kBook) co_return;
        QCoro::Task<database::StoryWork> reading = repository->getWorkOrThrow(inputs_.workId);
        const database::StoryWork work = co_await reading;
        block = bookBlockOf(node, work);
    } else {
        QCoro::Task<std::optional<database::StoryBlock>> reading = repository->blocks().getBlock(*node.blockId);
        block = co_await reading;
    }
    // The block id can point at a block that no longer exists; the edit then ends silently, as it
    // does when the body was closed during the read.
    if (self.isNull() || !block) co_return;
    const QString before = text::trimmed(block->summary);
    QCoro::Task<std::optional<RhythmNodeSheetResult>> asking = showRhythmNodeEditSheet(this, block->title, block->summary);
    const std::optional<RhythmNodeSheetResult> answer = co_await asking;
    if (self.isNull() || !answer) co_return;
    const RhythmNodeSheetResult texts = *answer;
    const QString nodeId = node.id;
    RhythmMutation update = [service = rhythmMutationService(), nodeId,
                             texts]() -> QCoro::Task<std::optional<database::StoryGraphNode>> {
        QCoro::Task<database::StoryGraphNode> saving = service->updateNode(nodeId, texts.title, texts.summary);
        co_return co_await saving;
    };
    QCoro::Task<bool> running = runRhythmMutation(std::move(update));
    const bool saved = co_await running;
    // A change of title alone stops here, as do a refused save and a closed body. The earlier
    // summary was trimmed for this test, so "Dawn " before and "Dawn" from the sheet count as the
    // same.
    if (!saved || self.isNull() || texts.summary == before) co_return;
    QCoro::Task<void> impact = showSummaryImpact(nodeId);
    co_await impact;
}

// True means that the move was confirmed and the body still existed at that moment. Callers check
// the body again after their own co_await, because it can go away before they resume.
QCoro::Task<bool> LibraryGraphDetailBody::confirmRhythmMove() {
    QPointer<LibraryGraphDetailBody> self(this);
    app::AppConfirmation question;
    question.contentKey = QStringLiteral("rhythm-move-confirm");
    question.title = l10n::textOf(QStringLiteral("rhythmTree.mobile.moveConfirmTitle"));
    question.body = l10n::textOf(QStringLiteral("rhythmTree.mobile.moveConfirmBody"));
    question.cancelText = l10n::textOf(QStringLiteral("cancel"));
    question.confirmText = l10n::textOf(QStringLiteral("rhythmTree.mobile.moveConfirm"));
    question.cancelName = QStringLiteral("rhythm-move-cancel");
    question.confirmName = QStringLiteral("rhythm-move-confirm-button");
    QCoro::Task<bool> asking = app::confirmAppAction(this, std::move(question));
    const bool yes = co_await asking;
    co_return yes && !self.isNull();
}

QCoro::Task<void> LibraryGraphDetailBody::reorderRhythmNode(database::StoryGraphNode node, int index) {
    QPointer<LibraryGraphDetailBody> self(this);
    QCoro::Task<bool> asking = confirmRhythmMove();
    const bool confirmed = co_await asking;
    if (!confirmed || self.isNull()) co_return;
    const QString nodeId = node.id;
    // The index is handed to the service as it came, and the node is captured by its id, so the
    // closure does not depend on rows that may be reloaded in the meantime.
    RhythmMutation move = [service = rhythmMutationService(), nodeId,
                           index]() -> QCoro::Task<std::optional<database::StoryGraphNode>> {
        QCoro::Task<database::StoryGraphNode> moving = service->moveSiblingToIndex(nodeId, index);
        co_return co_await moving;
    };
    QCoro::Task<bool> running = runRhythmMutation(std::move(move));
    co_await running;
}

QCoro::Task<void> LibraryGraphDetailBody::confirmDeleteRhythmNode() {
    QPointer<LibraryGraphDetailBody> self(this);
    app::AppConfirmation question;
    question.contentKey = QStringLiteral("rhythm-delete-confirm");
    question.title = l10n::textOf(QStringLiteral("designGraphDeleteConfirm"));
    question.body = l10n::textOf(QStringLiteral("rhythmTree.toolbar.deleteConfirm"));
    question.cancelText = l10n::textOf(QStringLiteral("cancel"));
    question.confirmText = l10n::textOf(QStringLiteral("designGraphDeleteConfirm"));
    question.cancelName = QStringLiteral("rhythm-delete-cancel");
    question.confirmName = QStringLiteral("rhythm-delete-confirm-button");
    question.destructive = true;
    QCoro::Task<bool> asking = app::confirmAppAction(this, std::move(question));
    const bool yes = co_await asking;
    // The selection is read after the answer, so the deletion applies to the node selected at that
    // moment, and a selection cleared while the question was open ends the call.
    if (!yes || self.isNull() || !selectedNodeId_) co_return;
    const QString nodeId = *selectedNodeId_;
    RhythmMutation remove = [service = rhythmMutationService(),
                             nodeId]() -> QCoro::Task<std::optional<database::StoryGraphNode>> {
        QCoro::Task<void> deleting = service->deleteNode(nodeId);
        co_await deleting;
        // Returning no node tells runRhythmMutation to clear the selection before it reloads.
        co_return std::nullopt;
    };
    QCoro::Task<bool> running = runRhythmMutation(std::move(remove));
    co_await running;
}

// Describes the beat whose planner is open, which plannerNodeId_ names independently of the
// selected node. It is built anew from the loaded rows at each call and has no value when the
// graph is of another kind, something is not loaded yet, the node is gone, or its block is not a
// beat.
std::optional<RhythmTreeMinorBeatSelection> LibraryGraphDetailBody::selectedRhythmMinorBeat() const {
    if (!graph_ || graph_->kind != QStringLiteral("rhythm_tree") || !bundle_ || !blocks_ || !work_ || !plannerNodeId_) {
        return std::nullopt;
    }
    const database::StoryGraphNode* node = story::findGraphNode(*bundle_, *plannerNodeId_);
    if (node == nullptr || !node->blockId) return std::nullopt;
    const database::StoryBlock* block = findBlock(*blocks_, *node->blockId);
    if (block == nullptr || block->kind != kBeat) return std::nullopt;
    const json::Json payload = decodePayload(block->payloadJson);
    RhythmTreeMinorBeatSelection beat;
    beat.workId = work_->id;
    beat.nodeId = node->id;
    beat.blockId = block->id;
    beat.title = block->title;
    beat.summary = block->summary;
    // A missing start counts as chapter 1 and a missing end as the start. Both ends are included
    // in the count: 5 to 8 gives 4 chapters, a start of 7 without an end gives 1, and a payload
    // with neither gives chapter 1 alone.
    beat.startChapter = int(json::readInt(payload, "startChapter").value_or(1));
    beat.endChapter = int(json::readInt(payload, "endChapter").value_or(beat.startChapter));
    beat.chapterCount = beat.endChapter - beat.startChapter + 1;
    return beat;
}

void LibraryGraphDetailBody::openRhythmMinorPlanner(const QString& nodeId) {
    // Opening the same node again changes nothing, so the host is not notified a second time. An
    // unset planner node compares unequal to any id, so a first opening passes.
    if (plannerNodeId_ == nodeId) return;
    plannerNodeId_ = nodeId;
    notifyRhythmMinorPlannerChanged();
}

void LibraryGraphDetailBody::clearRhythmMinorPlanner() {
    if (!plannerNodeId_) return;
    plannerNodeId_.reset();
    notifyRhythmMinorPlannerChanged();
}

// Reports the current beat rather than the node id. After clearRhythmMinorPlanner there is no
// planner node, so the host receives an empty value; it receives the same when the opened node
// turns out not to be a beat.
void LibraryGraphDetailBody::notifyRhythmMinorPlannerChanged() {
    if (inputs_.onRhythmMinorPlannerChanged) inputs_.onRhythmMinorPlannerChanged(selectedRhythmMinorBeat());
}

// Falls back to the id itself when no bundle is loaded or the node is not in it, so the paths of
// the impact sheet keep one entry per affected node.
QString LibraryGraphDetailBody::nodeName(const QString& id) const {
    const database::StoryGraphNode* node = bundle_ ? story::findGraphNode(*bundle_, id) : nullptr;
    return node != nullptr ? node->label : id;
}

// Asks the repository which nodes above and below are affected, shows both lists in a sheet and
// turns the pressed button into a direction for the synchronisation. A failed preview is reported
// as a message, and no sheet opens.
QCoro::Task<void> LibraryGraphDetailBody::showSummaryImpact(QString nodeId) {
    QPointer<LibraryGraphDetailBody> self(this);
    story::SummaryImpactPlan plan;
    try {
        QCoro::Task<story::SummaryImpactPlan> previewing =
            inputs_.repository->previewRhythmSummaryImpact(nodeId, inputs_.graphId, inputs_.workId);
        plan = co_await previewing;
    } catch (const std::exception& failure) {
        if (!self.isNull()) {
            showMessage(l10n::textOf(QStringLiteral("rhythmTree.summaryImpact.failed"),
                                     {{QStringLiteral("error"), l10n::ErrorText(failure).text()}}));
        }
        co_return;
    }
    if (self.isNull()) co_return;
    QStringList ancestors;
    // Ids become labels here, while the body is known to exist. The sheet's content captures the
    // finished lists by value and so needs neither the body nor its bundle.
    for (const QString& id : plan.ancestors) ancestors << nodeName(id);
    QStringList descendants;
    for (const QString& id : plan.descendants) descendants << nodeName(id);
    const bool canSync = bool(inputs_.onRunSummarySync);
    app::AppSheetConfig config;
    config.title = l10n::textOf(QStringLiteral("rhythmTree.summaryImpact.title"));
    config.maxWidth = 560;
    config.contentKey = QStringLiteral("summary-impact-sheet");
    const app::AppPanelContent content = [ancestors, descendants, canSync](app::AppPanel& panel) -> QWidget* {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("summary-impact"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        column->addWidget(wrappedText(l10n::textOf(QStringLiteral("rhythmTree.summaryImpact.body")),
                                      QStringLiteral("summary-impact-body"), body));
        const QString separator = QStringLiteral(" → ");
        column->addWidget(wrappedText(l10n::textOf(QStringLiteral("rhythmTree.summaryImpact.ancestors"),
                                                   {{QStringLiteral("count"), QString::number(ancestors.size())}}),
                                      QStringLiteral("summary-impact-ancestors"), body));
        // An empty list keeps its heading with a count of 0 but gets no path line, and further
        // down no button. Two ancestors "Book" and "Act 1" would read "Book → Act 1".
        if (!ancestors.isEmpty()) {
            column->addWidget(
                wrappedText(ancestors.join(separator), QStringLiteral("summary-impact-ancestor-path"), body, true));
        }
        column->addWidget(wrappedText(l10n::textOf(QStringLiteral("rhythmTree.summaryImpact.descendants"),
                                                   {{QStringLiteral("count"), QString::number(descendants.size())}}),
                                      QStringLiteral("summary-impact-descendants"), body));
        if (!descendants.isEmpty()) {
            column->addWidget(
                wrappedText(descendants.join(separator), QStringLiteral("summary-impact-descendant-path"), body, true));
        }
        app::AppPanel* handle = &panel;
        const auto action = [body, column, handle](const QString& key, const QString& name, ImpactAnswer answer) {
            auto* button = new QPushButton(l10n::textOf(key), body);
            button->setObjectName(name);
            // body is the connection's context, so the connection ends together with the sheet's
            // widgets. The answer goes to the panel as an int, the type the check after the sheet
            // expects.
            QObject::connect(button, &QPushButton::clicked, body, [handle, answer] { handle->close(int(answer)); });
            column->addWidget(button);
        };
        // A direction is offered only when the host can run a synchronisation and there are nodes
        // that way; otherwise the sheet is for reading and has just its close button.
        if (canSync && !ancestors.isEmpty()) {
            action(QStringLiteral("rhythmTree.summaryImpact.summarizeUpward"), QStringLiteral("summary-impact-upward"),
                   ImpactAnswer::upward);
        }
        if (canSync && !descendants.isEmpty()) {
            action(QStringLiteral("rhythmTree.summaryImpact.reviseDownward"), QStringLiteral("summary-impact-downward"),
                   ImpactAnswer::downward);
        }
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        auto* close = new QPushButton(l10n::textOf(QStringLiteral("rhythmTree.summaryImpact.close")), body);
        close->setObjectName(QStringLiteral("summary-impact-close"));
        close->setFlat(true);
        QObject::connect(close, &QPushButton::clicked, body, [handle] { handle->close(); });
        row->addWidget(close);
        column->addLayout(row);
        // The scroll area takes ownership of body, so returning scroll hands over the whole
        // content as one widget.
        scroll->setWidget(body);
        return scroll;
    };
    QCoro::Task<std::optional<QVariant>> shown =
        app::AppSheet::show(app::AppSurfaceContext::of(this), std::move(config), content);
    const std::optional<QVariant> answer = co_await shown;
    // Closing without a choice brings no int, so nothing is started. Checking the type as well as
    // the value keeps an empty variant from being read as 0 and taken for the downward answer.
    if (self.isNull() || !answer || answer->typeId() != QMetaType::Int) co_return;
    const story::SummaryPropagationIntent intent = ImpactAnswer(answer->toInt()) == ImpactAnswer::upward
                                                       ? story::SummaryPropagationIntent::summarizeUpward
                                                       : story::SummaryPropagationIntent::reviseDownward;
    // The synchronisation runs on by itself once the sheet is closed.
    spawnLogged(confirmAndSyncSummary(nodeId, intent), kEditingTag + QStringLiteral(" summary sync failed: "));
}

// Confirms first, then runs the host's synchronisation, shows its results and reloads the graph.
// Without the host's function it ends before asking anything.
QCoro::Task<void> LibraryGraphDetailBody::confirmAndSyncSummary(QString targetId,
                                                                story::SummaryPropagationIntent intent) {
    if (!inputs_.onRunSummarySync) co_return;
    QPointer<LibraryGraphDetailBody> self(this);
    app::AppConfirmation question;
    question.contentKey = QStringLiteral("summary-sync-confirm");
    question.title = l10n::textOf(QStringLiteral("rhythmTree.summarySync.title"));
    question.body = l10n::textOf(QStringLiteral("rhythmTree.summarySync.confirmBody"));
    question.cancelText = l10n::textOf(QStringLiteral("cancel"));
    question.confirmText = l10n::textOf(QStringLiteral("rhythmTree.summarySync.start"));
    question.cancelName = QStringLiteral("summary-sync-cancel");
    question.confirmName = QStringLiteral("summary-sync-start");
    QCoro::Task<bool> asking = app::confirmAppAction(this, std::move(question));
    const bool yes = co_await asking;
    if (!yes || self.isNull()) co_return;
    // The local copy keeps the function object alive during the run, even if the body and its
    // inputs are destroyed. That matters when it wraps a coroutine lambda, whose captures live in
    // the object itself.
    const auto runSync = inputs_.onRunSummarySync;
    // The try covers the results sheet too, so an exception from either step ends in the same
    // message and skips the reload.
    try {
        QCoro::Task<story::SummaryBatchResult> syncing = runSync(targetId, intent);
        story::SummaryBatchResult result = co_await syncing;
        if (self.isNull()) co_return;
        QCoro::Task<void> showing = showSummarySyncResult(std::move(result));
        co_await showing;
    } catch (const std::exception& failure) {
        if (!self.isNull()) {
            showMessage(l10n::textOf(QStringLiteral("rhythmTree.summarySync.failed"),
                                     {{QStringLiteral("error"), l10n::ErrorText(failure).text()}}));
        }
        co_return;
    }
    if (self.isNull()) co_return;
    // Runs after the results sheet has closed, so whatever was stored while it was open is read as
    // well. The whole graph is loaded again here, not just the rows as after a single edit.
    QCoro::Task<void> reloading = reload();
    co_await reloading;
}

QCoro::Task<void> LibraryGraphDetailBody::showSummarySyncResult(story::SummaryBatchResult result) {
    QPointer<LibraryGraphDetailBody> self(this);
    // Stays empty when the host has no ancestor review, so the sheet is given no callback for it.
    SummaryAcceptedCallback offer;
    if (inputs_.onOfferAncestorReview) {
        // Captures the guarded pointer instead of this, so a call that comes after the body was
        // destroyed does nothing.
        offer = [self](QString targetId) -> QCoro::Task<void> {
            if (self.isNull()) co_return;
            QCoro::Task<void> offering = self->offerAncestorReview(std::move(targetId));
            co_await offering;
        };
    }
    QCoro::Task<void> showing = showSummarySyncResultsSheet(this, inputs_.graphId, std::move(offer),
                                                            inputs_.repository, std::move(result), inputs_.workId,
                                                            inputs_.showMessage);
    co_await showing;
}

// Turns the id of a changed summary into the id of the node that shows it, then passes it to the
// host's review. For example, a block "b7" shown by node "n3" is offered as "n3".
QCoro::Task<void> LibraryGraphDetailBody::offerAncestorReview(QString targetId) {
    // Copied before the read suspends, so that the host's function remains alive while its own
    // task is awaited at the end.
    const auto offer = inputs_.onOfferAncestorReview;
    if (!offer) co_return;
    QPointer<LibraryGraphDetailBody> self(this);
    QCoro::Task<std::optional<database::StoryBlock>> reading = inputs_.repository->blocks().getBlock(targetId);
    const std::optional<database::StoryBlock> block = co_await reading;
    if (self.isNull()) co_return;
    QString reviewed = targetId;
    // An id that matches no block is passed on unchanged, as for a book node that has none. When
    // the block exists but no loaded node shows it, there is no outline position to review from
    // and nothing is offered.
    if (block) {
        if (!bundle_) co_return;
        const auto shown = std::find_if(bundle_->nodes.begin(), bundle_->nodes.end(),
                                        [&targetId](const database::StoryGraphNode& node) {
                                            // blockId is optional; a node without one compares
                                            // unequal to any id and is passed over.
                                            return node.blockId == targetId;
                                        });
        if (shown == bundle_->nodes.end()) co_return;
        reviewed = shown->id;
    }
    QCoro::Task<void> offering = offer(reviewed);
    co_await offering;
}

}  // namespace quillory::library
