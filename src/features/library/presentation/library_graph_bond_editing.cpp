// The design graph body's relationship edits: lanes added from the
// character picker and kept only once their inspector is saved, events
// added under a lane, both edited in their inspectors, deleted after a
// question, and lanes reordered. Each ends by reading the graph again.

#include "features/library/presentation/library_graph_detail_body.h"

#include "core/app_error.h"
#include "core/text.h"
#include "data/database/database_error.h"
#include "features/library/presentation/library_graph_page_parts.h"
#include "features/story/data/bond_graph_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/domain/story_design_graph_catalog.h"
#include "core/spawn_logged.h"
#include "features/story/data/bond_relationship_view_preferences_store.h"
#include "features/story/data/story_character_store.h"
#include "features/story/presentation/bond_event_inspector_sheet.h"
#include "features/story/presentation/bond_relationship_inspector_sheet.h"
#include "features/story/presentation/bond_relationship_workspace.h"
#include "features/story/presentation/character_multi_picker_sheet.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shell/app_confirm_dialog.h"
#include "shell/app_sheet.h"

#include <QPointer>
#include <QtDebug>

#include <algorithm>

namespace quillory::library {

namespace {

const QString kBondKind = QStringLiteral("bond");
const QString kBondTag = QStringLiteral("[library-graph-bond]");
// Three node types steer the code below: a lane can be edited and deleted as a column, an event
// names its lane in its payload, and the protagonist cannot be deleted here.
const QString kProtagonist = QStringLiteral("bond_protagonist");
const QString kLane = QStringLiteral("bond_character");
const QString kEvent = QStringLiteral("bond_event");

// A missing key and a value that is not a string both give an empty string, so callers need only
// one emptiness test.
QString payloadText(const json::Json& payload, std::string_view key) {
    const auto found = payload.find(key);
    if (found == payload.end() || !found->is_string()) return {};
    return json::toQString(found->get<std::string>());
}

// The body's notices as the sheets take them; none while the body has none.
std::function<void(const QString&)> messageSink(const std::function<app::ToastHandle(const QString&)>& show) {
    // An empty callback has to stay empty: wrapped in the lambda it would look usable and then
    // throw std::bad_function_call on the first notice.
    if (!show) return {};
    return [show](const QString& text) { show(text); };
}

}  // namespace

// Called by reload() with the generation that load took. The bundle is read first, then the work
// once, and the canvas is shown last, so a failure of the bundle never reaches showBondCanvas().
QCoro::Task<void> LibraryGraphDetailBody::reloadBondGraph(int generation) {
    QPointer<LibraryGraphDetailBody> self(this);
    QCoro::Task<std::optional<story::StoryGraphBundle>> reading = readBundleForLoad(inputs_.graphId, generation);
    std::optional<story::StoryGraphBundle> bundle = co_await reading;
    // No bundle means the load is over: readBundleForLoad() has already dealt with the failure, or
    // a newer load has taken its place.
    if (self.isNull() || !bundle) co_return;
    if (!bondWorkRead_) {
        // One read for the page's life: the canvas takes the work's title and summary.
        try {
            QCoro::Task<database::StoryWork> workReading = inputs_.repository->getWorkOrThrow(inputs_.workId);
            database::StoryWork work = co_await workReading;
            if (self.isNull()) co_return;
            // Stored before the generation check below, because the work does not depend on which
            // graph is open; even an overtaken load leaves a usable value.
            bondWork_ = std::move(work);
        } catch (const std::exception& failure) {
            if (self.isNull()) co_return;
            // A failed work read does not stop the graph from showing. The flag below is set all
            // the same, so the read is not tried again and the canvas keeps the graph's own title.
            qWarning().noquote() << kBondTag << "work read failed:" << failure.what();
        }
        bondWorkRead_ = true;
    }
    // The work read may have suspended since the bundle was checked. If load 3 waited there while
    // setGraphId() started load 4, load 3 stops here and cannot put the old graph's bundle over
    // the new one.
    if (generation != loadGeneration_) co_return;
    bundle_ = std::make_shared<const story::StoryGraphBundle>(std::move(*bundle));
    showBondCanvas();
}

// The cast holds because showContent() sets shown_ and content_ together, and Shown::bond is
// passed only with a BondRelationshipWorkspace.
story::BondRelationshipWorkspace* LibraryGraphDetailBody::bondWorkspace() const {
    return shown_ == Shown::bond ? static_cast<story::BondRelationshipWorkspace*>(content_) : nullptr;
}

// A workspace already on screen gets new inputs instead of being replaced, so a reload started
// from one of its callbacks does not delete the widget it came from.
void LibraryGraphDetailBody::showBondCanvas() {
    if (story::BondRelationshipWorkspace* shown = bondWorkspace()) {
        shown->setInputs(bondWorkspaceInputs());
        return;
    }
    showContent(Shown::bond, new story::BondRelationshipWorkspace(bondWorkspaceInputs()));
}

// Needs bundle_ to be set, as it is dereferenced at once; reloadBondGraph() stores it just before.
// The action callbacks hold a QPointer and do nothing once the body is gone.
story::BondRelationshipWorkspaceInputs LibraryGraphDetailBody::bondWorkspaceInputs() {
    QPointer<LibraryGraphDetailBody> self(this);
    story::BondRelationshipWorkspaceInputs view;
    view.bundle = *bundle_;
    view.fallbackTitle = bondWork_ ? bondWork_->title : bundle_->graph.title;
    if (bondWork_) view.workSummary = bondWork_->summary;
    // The controller is a member of the body, lent by address. It therefore outlasts a replaced
    // workspace, and it must not be used after the body is destroyed.
    view.controller = &bondController_;
    view.onNodeSelected = [self](const story::BondOutlineNode& node) {
        if (!self.isNull()) self->setSelectedNodeId(node.id);
    };
    view.onAddRelationship = [self] {
        if (!self.isNull()) spawnLogged(self->addBondCharacterNode(), kBondTag + QStringLiteral(" add failed: "));
    };
    // The toolbar's actions act on the node they were shown for.
    view.onAddEvent = [self](const story::BondOutlineNode& node) {
        if (self.isNull()) return;
        // The selection must come first: addBondEventForSelection() takes no node and works out
        // the lane from selectedNodeId_. Without this line the event could go under whichever lane
        // was selected before.
        self->setSelectedNodeId(node.id);
        spawnLogged(self->addBondEventForSelection(), kBondTag + QStringLiteral(" add event failed: "));
    };
    view.onEditNode = [self](const story::BondOutlineNode& node) {
        if (self.isNull()) return;
        self->setSelectedNodeId(node.id);
        // An outline node may have no graph node behind it; it is then selected, but no inspector
        // opens.
        if (node.graphNode) spawnLogged(self->editNode(*node.graphNode), kBondTag + QStringLiteral(" edit failed: "));
    };
    view.onDeleteNode = [self](const story::BondOutlineNode& node) {
        if (self.isNull()) return;
        // deleteSelectedBondNode() also reads its target from the selection, so this decides what
        // gets deleted.
        self->setSelectedNodeId(node.id);
        spawnLogged(self->deleteSelectedBondNode(), kBondTag + QStringLiteral(" delete failed: "));
    };
    view.onReorderRelationship = [self](const story::BondOutlineNode& node, int index) {
        if (self.isNull()) return;
        self->setSelectedNodeId(node.id);
        spawnLogged(self->reorderBondRelationship(node, index), kBondTag + QStringLiteral(" move failed: "));
    };
    std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    // Holds the repository itself rather than the body, so a profile can still be loaded while the
    // body is being torn down.
    view.loadCharacterProfile = [repository](QString blockId) {
        return repository->characters().getCharacterProfile(std::move(blockId));
    };
    // Created on first use and kept, so every later set of inputs carries the same store.
    if (!bondPreferences_) {
        bondPreferences_ = std::make_shared<const story::BondRelationshipViewPreferencesStore>(inputs_.preferences);
    }
    view.preferencesStore = bondPreferences_;
    return view;
}

// False as long as no graph row is held, which covers the first load and a graph that was not
// found.
bool LibraryGraphDetailBody::isBondGraph() const { return graph_ && graph_->kind == kBondKind; }

// Collects the characters the picker must leave out: those of the lanes and that of the
// protagonist. Without a bundle nothing is left out.
QSet<QString> LibraryGraphDetailBody::bondSelectedCharacterBlockIds() const {
    QSet<QString> ids;
    if (!bundle_) return ids;
    const database::StoryGraphNode* protagonist = nullptr;
    for (const database::StoryGraphNode& node : bundle_->nodes) {
        const json::Json payload = decodePayload(node.payloadJson);
        const auto found = payload.find("characterBlockId");
        const bool hasText = found != payload.end() && found->is_string();
        if (node.nodeType == kLane && hasText) ids.insert(json::toQString(found->get<std::string>()));
        // Of several protagonist nodes only the one with the lowest sortOrder counts, and the
        // strict comparison keeps the first on a tie: orders 4, 2, 2 choose the second node. The
        // pointer stays valid because nothing here suspends or replaces bundle_.
        if (node.nodeType == kProtagonist && (protagonist == nullptr || node.sortOrder < protagonist->sortOrder)) {
            protagonist = &node;
        }
    }
    if (protagonist != nullptr) {
        const QString id = text::trimmed(payloadText(decodePayload(protagonist->payloadJson), "characterBlockId"));
        if (!id.isEmpty()) ids.insert(id);
    }
    return ids;
}

// A refusal whose message is blank or only spaces would give an empty notice, so the general retry
// text stands in for it.
void LibraryGraphDetailBody::showStateRefusal(const QString& message) const {
    showMessage(text::trimmed(message).isEmpty() ? l10n::textOf(QStringLiteral("communityRetryTitle")) : message);
}

QCoro::Task<void> LibraryGraphDetailBody::addBondCharacterNode() {
    QCoro::Task<void> adding = addBondCharacterColumnOnly();
    co_await adding;
}

// Picks one character, stores its lane, reloads, then opens the lane's inspector. The lane is
// written before the inspector opens because the inspector works on a stored node id.
QCoro::Task<void> LibraryGraphDetailBody::addBondCharacterColumnOnly() {
    QPointer<LibraryGraphDetailBody> self(this);
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(this);
    app::AppSheetConfig config;
    config.showHeader = false;
    config.maxWidth = 640;
    config.maxHeightFraction = 0.7;
    config.contentKey = QStringLiteral("bond-character-picker-sheet");
    config.contentTopPadding = 0;
    // The lead and secondary-lead characters not yet on the graph, one at most.
    story::CharacterMultiPickerInputs picker{.repository = inputs_.repository,
                                             .workId = inputs_.workId,
                                             .scope = story::StoryCharacterReferenceScope::core,
                                             .excludedIds = bondSelectedCharacterBlockIds(),
                                             .maxSelection = 1};
    // Shared between this coroutine and the picker's callback, so the list exists whichever of
    // them ends first. The sheet's own result is ignored: a list still empty after it closes means
    // nothing was confirmed.
    const auto chosen = std::make_shared<QStringList>();
    picker.onConfirm = [chosen](QStringList ids) { *chosen = std::move(ids); };
    const app::AppPanelContent content = [picker](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        return new story::CharacterMultiPickerSheet(picker, [handle] { handle->close(); });
    };
    QCoro::Task<std::optional<QVariant>> picking = app::AppSheet::show(surface, std::move(config), content);
    co_await picking;
    if (self.isNull() || chosen->isEmpty()) co_return;
    std::optional<database::StoryGraphNode> lane;
    try {
        QCoro::Task<database::StoryGraphNode> adding =
            inputs_.repository->bonds().addBondCharacterColumn(chosen->front(), inputs_.graphId, inputs_.workId);
        lane = co_await adding;
    } catch (const StateError& refused) {
        // Only a StateError becomes a notice. Any other exception leaves the coroutine and reaches
        // whoever awaits it.
        if (!self.isNull()) showStateRefusal(refused.message());
        co_return;
    }
    if (self.isNull()) co_return;
    // If the lane is given up in its inspector, openBondRelationshipEdit() clears this selection
    // again.
    setSelectedNodeId(lane->id);
    QCoro::Task<void> reloading = reload();
    co_await reloading;
    if (self.isNull()) co_return;
    // The true makes anything but a save delete the lane that was just stored.
    QCoro::Task<void> editing = openBondRelationshipEdit(std::move(*lane), true);
    co_await editing;
}

// A selected lane takes the new event itself; a selected event passes on its own lane. An event
// whose payload has characterGraphNodeId " lane-7 " gives "lane-7", so the new event joins the
// same lane. Any other selection ends in the hint.
QCoro::Task<void> LibraryGraphDetailBody::addBondEventForSelection() {
    if (!bundle_) co_return;
    QPointer<LibraryGraphDetailBody> self(this);
    // Returned by value, so no pointer into bundle_ has to survive the waits below. It is also
    // empty when the selected id is no longer in the bundle.
    const std::optional<database::StoryGraphNode> selected = findSelectedNode(*bundle_);
    QString laneId;
    if (selected && selected->nodeType == kLane) laneId = selected->id;
    if (selected && selected->nodeType == kEvent) {
        laneId = text::trimmed(payloadText(decodePayload(selected->payloadJson), "characterGraphNodeId"));
    }
    if (laneId.isEmpty()) {
        showSelectNodeHint();
        co_return;
    }
    std::optional<database::StoryGraphNode> event;
    try {
        QCoro::Task<database::StoryGraphNode> adding =
            inputs_.repository->bonds().addBondEventNode(laneId, inputs_.graphId, inputs_.workId);
        event = co_await adding;
    } catch (const StateError& refused) {
        if (!self.isNull()) showStateRefusal(refused.message());
        co_return;
    }
    if (self.isNull()) co_return;
    setSelectedNodeId(event->id);
    QCoro::Task<void> reloading = reload();
    co_await reloading;
    if (self.isNull()) co_return;
    // Unlike a new lane, a new event stays when its inspector is closed without saving; the
    // callback only asks for another reload after a save.
    QCoro::Task<void> editing = openBondEventInspector(std::move(*event), [self] {
        if (!self.isNull()) self->refresh();
    });
    co_await editing;
}

// The sheet's result is awaited but not looked at, so onSaved is the caller's only way to learn of
// a save.
QCoro::Task<void> LibraryGraphDetailBody::openBondEventInspector(database::StoryGraphNode event,
                                                                 std::function<void()> onSaved) {
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(this);
    const double fraction = app::appSheetContentHeightFraction(surface);
    app::AppSheetConfig config;
    config.title = l10n::AppLocalizations::of().bondInspectorTitle();
    config.showHeader = true;
    config.maxWidth = 640;
    config.showDragHandle = true;
    // The same fraction as lower and upper limit fixes the sheet's height, whatever its content
    // needs.
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    config.contentKey = QStringLiteral("bond-event-inspector-sheet");
    config.contentTopPadding = 12;
    story::BondEventInspectorInputs form{.repository = inputs_.repository,
                                         .node = std::move(event),
                                         .onSaved = std::move(onSaved),
                                         .showSaveButton = true,
                                         .showMessage = messageSink(inputs_.showMessage)};
    const app::AppPanelContent content = [form](app::AppPanel& panel) -> QWidget* {
        // The captured form is const inside this lambda, so a copy is made to receive the close
        // callback, which needs the panel that exists only now.
        story::BondEventInspectorInputs inputs = form;
        app::AppPanel* handle = &panel;
        inputs.close = [handle](bool saved) { handle->close(saved); };
        return new story::BondEventInspectorSheet(std::move(inputs));
    };
    QCoro::Task<std::optional<QVariant>> shown = app::AppSheet::show(surface, std::move(config), content);
    co_await shown;
}

QCoro::Task<void> LibraryGraphDetailBody::openBondRelationshipEdit(database::StoryGraphNode lane,
                                                                   bool deleteWhenCancelled) {
    QPointer<LibraryGraphDetailBody> self(this);
    const json::Json payload = decodePayload(lane.payloadJson);
    QCoro::Task<std::optional<bool>> editing = story::showBondRelationshipInspectorSheet(
        this, payloadText(payload, "currentState"), payloadText(payload, "relationshipSummary"),
        payloadText(payload, "relationshipType"), lane.id, inputs_.repository, messageSink(inputs_.showMessage));
    const std::optional<bool> saved = co_await editing;
    if (self.isNull()) co_return;
    // The result has three states, and both an empty one and false count as not saved; only true
    // keeps a new lane.
    if (saved != true) {
        if (!deleteWhenCancelled) co_return;
        // A lane just added lives only once its inspector is saved.
        QCoro::Task<void> removing = inputs_.repository->bonds().deleteBondCharacterColumn(lane.id);
        co_await removing;
        if (self.isNull()) co_return;
        // The selection may have moved while the sheet was open or the deletion ran, so it is
        // cleared only if it still names the deleted lane.
        if (selectedNodeId_ == lane.id) setSelectedNodeId(std::nullopt);
    }
    // Reached after a save and after a removal; cancelling the edit of an older lane has returned
    // above, with nothing to read again.
    QCoro::Task<void> reloading = reload();
    co_await reloading;
}

// The two inspectors refresh differently: openBondRelationshipEdit() reloads by itself, while the
// event inspector does so through the callback given here.
QCoro::Task<void> LibraryGraphDetailBody::editBondNode(database::StoryGraphNode node) {
    if (node.nodeType == kLane) {
        QCoro::Task<void> editing = openBondRelationshipEdit(std::move(node));
        co_await editing;
        co_return;
    }
    QPointer<LibraryGraphDetailBody> self(this);
    QCoro::Task<void> editing = openBondEventInspector(std::move(node), [self] {
        if (!self.isNull()) self->refresh();
    });
    co_await editing;
}

QCoro::Task<void> LibraryGraphDetailBody::deleteSelectedBondNode() {
    if (!isBondGraph() || !selectedNodeId_ || !bundle_) {
        showSelectNodeHint();
        co_return;
    }
    const database::StoryGraphNode* found = story::findGraphNode(*bundle_, *selectedNodeId_);
    // The node may have left the bundle since it was selected, and the protagonist stays; both end
    // without a question or a notice.
    if (found == nullptr || found->nodeType == kProtagonist) co_return;
    // Copied because found points into bundle_, and a reload during the question may replace that
    // bundle and free its nodes.
    const database::StoryGraphNode node = *found;
    QPointer<LibraryGraphDetailBody> self(this);
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const bool lane = node.nodeType == kLane;
    app::AppConfirmation question;
    question.contentKey = QStringLiteral("bond-delete-confirm");
    // Both titles are Chinese in every language.
    question.title = lane ? QStringLiteral("删除角色列") : QStringLiteral("删除事件");
    question.body = texts.designGraphDeleteDialogBody(node.label);
    question.cancelText = texts.cancel();
    question.confirmText = texts.designGraphDeleteConfirm();
    question.cancelName = QStringLiteral("bond-delete-cancel");
    question.confirmName = QStringLiteral("bond-delete-confirm-button");
    question.destructive = true;
    QCoro::Task<bool> asking = app::confirmAppAction(this, std::move(question));
    const bool yes = co_await asking;
    if (!yes || self.isNull()) co_return;
    if (lane) {
        QCoro::Task<void> removing = inputs_.repository->bonds().deleteBondCharacterColumn(node.id);
        co_await removing;
    } else {
        QCoro::Task<void> removing = inputs_.repository->graphs().deleteGraphNode(node.id);
        co_await removing;
    }
    if (self.isNull()) co_return;
    if (selectedNodeId_ == node.id) setSelectedNodeId(std::nullopt);
    QCoro::Task<void> reloading = reload();
    co_await reloading;
    // The label comes from the copy, since the reloaded bundle should no longer hold the node.
    if (!self.isNull()) showMessage(texts.designGraphDeletedSnackBar(node.label));
}

// The node is taken by value because the workspace passes it by reference and the coroutine runs
// on after that call has returned. A refused move ends without a reload.
QCoro::Task<void> LibraryGraphDetailBody::reorderBondRelationship(story::BondOutlineNode node, int index) {
    QPointer<LibraryGraphDetailBody> self(this);
    try {
        QCoro::Task<void> moving = inputs_.repository->bonds().reorderBondRelation(node.id, index);
        co_await moving;
    } catch (const StateError& refused) {
        // Shown as it stands, even when blank.
        if (!self.isNull()) showMessage(refused.message());
        co_return;
    }
    if (self.isNull()) co_return;
    QCoro::Task<void> reloading = reload();
    co_await reloading;
}

}  // namespace quillory::library
