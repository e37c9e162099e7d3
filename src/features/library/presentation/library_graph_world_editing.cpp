// The design graph body's world, faction and power edits: the world view
// and the entries it asks to add, edit, move and delete, a faction entry's
// inspector, and the add command of faction and power graphs.

#include "features/library/presentation/library_graph_detail_body.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "core/text.h"
#include "data/database/app_database.h"
#include "data/database/database_error.h"
#include "features/library/presentation/design_world_graph_view.h"
#include "features/library/presentation/library_graph_sheet_configs.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/world_graph_store.h"
#include "features/story/presentation/faction_sheets.h"
#include "features/story/presentation/power_stage_inspector_sheet.h"
#include "l10n/localized_text.h"
#include "shared/panels/content_height_scroll_area.h"
#include "shell/app_confirm_dialog.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"
#include "shell/app_surface.h"

#include <QHash>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace quillory::library {

namespace {

// Leads the log text of the tasks the world view starts, so a failed edit is logged as
// "library-graph-world edit failed: ".
const QString kWorldTag = QStringLiteral("library-graph-world");
const QString kWorldRule = QStringLiteral("world_rule");
// Type of the edge that runs from a region to a faction inside it. addWorldRule writes it and
// findFactionParentRegion matches it, so both must use the same string.
const QString kContains = QStringLiteral("contains");
const QString kFactionRegion = QStringLiteral("faction_region");
const QString kFactionFaction = QStringLiteral("faction_faction");
// Serves as both the block kind and the node type of a power stage; addPowerStage writes the two
// together.
const QString kPowerStage = QStringLiteral("power_stage");
// The opaque ARGB colour 0xFF5B8FF9 of a new entry.
constexpr qint64 kWorldEntryColor = 4284190713;

// Marks an entry as coming from its graph: the id "g1" gives the one-element list "graph:g1".
QStringList graphSourceRefs(const QString& graphId) { return {QStringLiteral("graph:") + graphId}; }

}  // namespace

// The unchecked cast relies on shown_ being world only while content_ holds a
// DesignWorldGraphView. Change the two together; in any other state the result is null and callers
// must test it.
DesignWorldGraphView* LibraryGraphDetailBody::worldView() const {
    return shown_ == Shown::world ? static_cast<DesignWorldGraphView*>(content_) : nullptr;
}

// The id is taken by value so that it lives in the coroutine frame across the wait. The body may
// be destroyed meanwhile, which is why the guarded pointer is tested before any member is touched.
// An empty bundle ends the load and leaves the current content as it is.
QCoro::Task<void> LibraryGraphDetailBody::loadWorldGraph(QString graphId, int generation) {
    QPointer<LibraryGraphDetailBody> self(this);
    QCoro::Task<std::optional<story::StoryGraphBundle>> reading = readBundleForLoad(graphId, generation);
    std::optional<story::StoryGraphBundle> bundle = co_await reading;
    if (self.isNull() || !bundle) co_return;
    showWorldCanvas(std::move(*bundle));
}

void LibraryGraphDetailBody::showWorldCanvas(story::StoryGraphBundle bundle) {
    // Replaced before worldViewInputs runs, because that method hands bundle_ to the view. The old
    // bundle is not modified, so a coroutine that still holds it keeps a consistent snapshot.
    bundle_ = std::make_shared<const story::StoryGraphBundle>(std::move(bundle));
    // A world view already on screen takes the new inputs in place; a new one is built only when
    // something else, or nothing, is shown.
    if (DesignWorldGraphView* view = worldView()) {
        view->setInputs(worldViewInputs());
        return;
    }
    showContent(Shown::world, new DesignWorldGraphView(worldViewInputs(), inputs_.preferences));
}

// Connects the view to this body. The callbacks hold a guarded pointer, so a call that arrives
// after the body is gone does nothing. The edits are coroutines while the callbacks are plain
// functions, so each edit is started through spawnLogged, which logs its failure under the given
// prefix.
DesignWorldGraphViewInputs LibraryGraphDetailBody::worldViewInputs() {
    QPointer<LibraryGraphDetailBody> self(this);
    DesignWorldGraphViewInputs view;
    view.bundle = bundle_;
    view.onSelect = [self](const database::StoryGraphNode& node) {
        if (!self.isNull()) self->setSelectedNodeId(node.id);
    };
    view.onEdit = [self](const database::StoryGraphNode& node) {
        if (!self.isNull()) spawnLogged(self->editNode(node), kWorldTag + QStringLiteral(" edit failed: "));
    };
    view.onDelete = [self](const database::StoryGraphNode& node) {
        if (!self.isNull()) spawnLogged(self->deleteWorldRule(node), kWorldTag + QStringLiteral(" delete failed: "));
    };
    view.onAdd = [self](story::WorldEntryCategory category, std::optional<database::StoryGraphNode> parent) {
        if (!self.isNull()) {
            spawnLogged(self->addWorldRule(category, std::move(parent)), kWorldTag + QStringLiteral(" add failed: "));
        }
    };
    view.onReorder = [self](const database::StoryGraphNode& node, int index) {
        if (!self.isNull()) {
            spawnLogged(self->reorderWorldEntry(node, index), kWorldTag + QStringLiteral(" move failed: "));
        }
    };
    // Points at a member of this body, so the view must not use it after the body is destroyed.
    // showWorldDisplaySettings reaches the view through the same controller.
    view.controller = &worldController_;
    return view;
}

void LibraryGraphDetailBody::showWorldDisplaySettings() { worldController_.showDisplaySettings(); }

story::WorldEntryCategory LibraryGraphDetailBody::worldEntryCategory(const database::StoryGraphNode& node) {
    return story::WorldGraphStore::worldCategoryOf(node);
}

// Lists the regions a new faction can be put in, from the shown bundle or, before one is loaded,
// from a fresh read. The local shared pointer keeps the chosen bundle alive even if bundle_ is
// replaced. After the wait only locals are used.
QCoro::Task<std::vector<story_bible::WorldEntryRegionOption>> LibraryGraphDetailBody::worldRegionOptions() {
    std::shared_ptr<const story::StoryGraphBundle> bundle = bundle_;
    if (!bundle) {
        QCoro::Task<story::StoryGraphBundle> reading = inputs_.repository->graphs().getGraphBundle(inputs_.graphId);
        bundle = std::make_shared<const story::StoryGraphBundle>(co_await reading);
    }
    std::vector<story_bible::WorldEntryRegionOption> options;
    for (const database::StoryGraphNode& node :
         story::WorldGraphStore::entriesOf(*bundle, story::WorldEntryCategory::region)) {
        options.push_back({node.id, node.label});
    }
    co_return options;
}

// Asks for the entry in a form, then stores it and selects it. Cancelling the form writes nothing.
// The parent matters only for a faction, where it preselects the region; for other categories it
// is ignored.
QCoro::Task<void> LibraryGraphDetailBody::addWorldRule(story::WorldEntryCategory category,
                                                       std::optional<database::StoryGraphNode> parent) {
    QPointer<LibraryGraphDetailBody> self(this);
    const bool faction = category == story::WorldEntryCategory::faction;
    story_bible::WorldEntryFormInputs form;
    form.category = category;
    if (faction) {
        QCoro::Task<std::vector<story_bible::WorldEntryRegionOption>> listing = worldRegionOptions();
        form.regionOptions = co_await listing;
        if (parent) form.initialRegionId = parent->id;
    }
    // Listing the regions can suspend, and the form needs a living body as its parent widget.
    if (self.isNull()) co_return;
    QCoro::Task<std::optional<story_bible::WorldEntryFormResult>> asking =
        story_bible::showWorldEntryFormSheet(this, std::move(form), true);
    const std::optional<story_bible::WorldEntryFormResult> result = co_await asking;
    if (self.isNull() || !result) co_return;

    json::Json payload = json::Json::object();
    payload["category"] = json::toUtf8(story::worldEntryCategoryName(category));
    payload["enabled"] = true;
    payload["content"] = json::toUtf8(result->content);
    // Content and summary carry the same text here and in editWorldEntry, which reads the summary
    // when the content is absent. Change both together.
    payload["summary"] = json::toUtf8(result->content);
    // deleteWorldRule reads this payload value and lets only "user" and "ai" entries be deleted.
    // It is separate from the draft's own sourceType, which is "manual".
    payload["sourceType"] = "user";
    payload["color"] = kWorldEntryColor;
    // The form's extra fields are merged last, so they win over the defaults above: an extra
    // "color" would replace kWorldEntryColor. Anything that is not an object is skipped.
    if (result->extraPayload.is_object()) {
        for (auto it = result->extraPayload.begin(); it != result->extraPayload.end(); ++it) payload[it.key()] = it.value();
    }
    QCoro::Task<qint64> ordering = nextGraphSortOrder();
    const qint64 sortOrder = co_await ordering;

    const std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    const QString graphId = inputs_.graphId;
    const story::WorldEntryDraft draft{.workId = inputs_.workId,
                                       .chapterId = std::nullopt,
                                       .graphId = graphId,
                                       .title = result->title,
                                       .content = result->content,
                                       .payload = std::move(payload),
                                       .sourceType = QStringLiteral("manual"),
                                       .sourceRefs = graphSourceRefs(graphId),
                                       .sortOrder = sortOrder};
    // Empty for every category but faction, and for a faction whose region is missing or only
    // spaces. An empty id means that no region edge is written.
    const QString regionId = faction ? text::trimmed(result->regionId.value_or(QString())) : QString();
    // One transaction: a block without its node would be a world rule the
    // author can neither see nor delete.
    auto write = [&](database::Transaction& tx) -> QCoro::Task<database::StoryGraphNode> {
        // The entry comes first because the edge needs its node id.
        database::StoryGraphNode node = co_await repository->worlds().createWorldEntry(draft, tx);
        // The second test keeps an entry from being linked to itself.
        if (!regionId.isEmpty() && regionId != node.id) {
            story::StoryGraphEdgeDraft edge{.graphId = graphId,
                                            .fromNodeId = regionId,
                                            .toNodeId = node.id,
                                            .edgeType = kContains,
                                            .label = QString(),
                                            .payload = json::Json::object()};
            // Passing the transaction puts the edge in the same unit of work as the entry; without
            // it the edge would be written apart from the node it points to.
            co_await repository->graphs().createGraphEdge(std::move(edge), &tx);
        }
        co_return node;
    };
    // The callback captures locals by reference. That holds because this coroutine awaits the
    // transaction in the same frame, so the locals outlive it; do not start it detached.
    QCoro::Task<database::StoryGraphNode> writing = repository->database().transaction(write);
    const database::StoryGraphNode node = co_await writing;
    // The entry is already stored at this point; a vanished body only skips the selection, refresh
    // and message.
    if (self.isNull()) co_return;
    setSelectedNodeId(node.id);
    refresh();
    showMessage(l10n::textOf(QStringLiteral("worldRuleAdded")));
}

// Refuses built-in entries, asks for confirmation, then deletes. The node is taken by value since
// the dialog may stay open while the bundle it came from is replaced.
QCoro::Task<void> LibraryGraphDetailBody::deleteWorldRule(database::StoryGraphNode node) {
    QPointer<LibraryGraphDetailBody> self(this);
    const json::Json payload = decodePayload(node.payloadJson);
    // A missing source counts as "system", so an entry with an empty payload is refused with a
    // message, while one marked "ai" goes on to the question.
    const QString sourceType = json::readString(payload, "sourceType").value_or(QStringLiteral("system"));
    if (sourceType != QStringLiteral("user") && sourceType != QStringLiteral("ai")) {
        showMessage(l10n::textOf(QStringLiteral("worldRuleDeleteSystemDisabled")));
        co_return;
    }
    app::AppConfirmation question;
    question.contentKey = QStringLiteral("world-rule-delete-confirm");
    question.title = l10n::textOf(QStringLiteral("worldRuleDeleteConfirm"));
    question.cancelText = l10n::textOf(QStringLiteral("cancel"));
    question.confirmText = l10n::textOf(QStringLiteral("designGraphDeleteConfirm"));
    question.cancelName = QStringLiteral("world-rule-delete-cancel");
    question.confirmName = QStringLiteral("world-rule-delete-confirm-button");
    QCoro::Task<bool> asking = app::confirmAppAction(this, std::move(question));
    const bool confirmed = co_await asking;
    if (!confirmed || self.isNull()) co_return;
    QCoro::Task<void> deleting = inputs_.repository->graphs().deleteGraphNode(node.id);
    co_await deleting;
    if (self.isNull()) co_return;
    // The selection may have moved while the dialog was open, so it is cleared only if it still
    // names the deleted node.
    if (selectedNodeId_ == node.id) setSelectedNodeId(std::nullopt);
    refresh();
    showMessage(l10n::textOf(QStringLiteral("worldRuleDeleted")));
}

// A StateError is a refusal meant for the user: its message is shown and nothing is refreshed.
// Other exceptions leave the coroutine and end up in the log through spawnLogged.
QCoro::Task<void> LibraryGraphDetailBody::reorderWorldEntry(database::StoryGraphNode node, int index) {
    QPointer<LibraryGraphDetailBody> self(this);
    try {
        QCoro::Task<void> moving = inputs_.repository->worlds().moveWorldEntryToIndex(node.id, index);
        co_await moving;
    } catch (const StateError& refused) {
        if (!self.isNull()) showMessage(refused.message());
        co_return;
    }
    if (!self.isNull()) refresh();
}

// Factions go to their own inspector, since they also have a region to choose. Other entries use
// the same form as addWorldRule, filled with the stored values.
QCoro::Task<void> LibraryGraphDetailBody::editWorldEntry(database::StoryGraphNode node) {
    if (worldEntryCategory(node) == story::WorldEntryCategory::faction) {
        QCoro::Task<void> editing = editWorldFaction(std::move(node));
        co_await editing;
        co_return;
    }
    QPointer<LibraryGraphDetailBody> self(this);
    const json::Json payload = decodePayload(node.payloadJson);
    std::optional<database::StoryBlock> block;
    // The block is read only as a fallback for the text below; an entry without a block id skips
    // the read.
    if (node.blockId) {
        QCoro::Task<std::optional<database::StoryBlock>> reading = inputs_.repository->blocks().getBlock(*node.blockId);
        block = co_await reading;
    }
    if (self.isNull()) co_return;
    // The first text found wins: the payload's content, then its summary, then the block's
    // summary. A payload holding only a summary "Tides rule trade" opens the form with that text,
    // and an entry with none of them opens it empty.
    std::optional<QString> content = json::readString(payload, "content");
    if (!content) content = json::readString(payload, "summary");
    if (!content && block) content = block->summary;
    story_bible::WorldEntryFormInputs form;
    form.category = worldEntryCategory(node);
    form.initialLabel = node.label;
    form.initialContent = text::trimmed(content.value_or(QString()));
    form.initialPayload = payload;
    QCoro::Task<std::optional<story_bible::WorldEntryFormResult>> asking =
        story_bible::showWorldEntryFormSheet(this, std::move(form), false);
    const std::optional<story_bible::WorldEntryFormResult> result = co_await asking;
    if (self.isNull() || !result) co_return;
    // Starting from the stored payload keeps the keys that the form does not return, such as the
    // colour and the source that deleteWorldRule checks.
    json::Json changed = payload;
    if (result->extraPayload.is_object()) {
        for (auto it = result->extraPayload.begin(); it != result->extraPayload.end(); ++it) changed[it.key()] = it.value();
    }
    // Set after the merge, unlike in addWorldRule, so the form's main text wins even if the extra
    // fields hold a content or summary key.
    changed["content"] = json::toUtf8(result->content);
    changed["summary"] = json::toUtf8(result->content);
    // Removed after the merge, so the key is dropped whether it came from the stored payload or
    // from the form.
    changed.erase("ruleType");
    QCoro::Task<void> saving =
        inputs_.repository->worlds().updateWorldEntry(result->content, node.id, std::move(changed), result->title);
    co_await saving;
    if (self.isNull()) co_return;
    showMessage(l10n::textOf(QStringLiteral("worldRuleSaved")));
    refresh();
}

// Opens the faction inspector on a bundle read now from the repository instead of the shown
// bundle_, so the region list and the current region come from stored data. The sheet saves
// through the callbacks set here.
QCoro::Task<void> LibraryGraphDetailBody::editWorldFaction(database::StoryGraphNode node) {
    QPointer<LibraryGraphDetailBody> self(this);
    const std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    const QString graphId = inputs_.graphId;
    QCoro::Task<story::StoryGraphBundle> reading = repository->graphs().getGraphBundle(graphId);
    const story::StoryGraphBundle bundle = co_await reading;
    if (self.isNull()) co_return;
    story::FactionInspectorInputs inspector;
    for (const database::StoryGraphNode& region :
         story::WorldGraphStore::entriesOf(bundle, story::WorldEntryCategory::region)) {
        inspector.regionOptions.push_back({region.id, region.label});
    }
    inspector.initialRegionId = story::WorldGraphStore::regionOf(bundle, node.id);
    inspector.repository = repository;
    inspector.node = node;
    inspector.workId = inputs_.workId;
    inspector.onSaved = [self] {
        if (!self.isNull()) self->refresh();
    };
    const QString factionId = node.id;
    // Captures the repository and both ids by value and not the body, so a region change does not
    // depend on the body still existing. The task is returned for the sheet to await.
    inspector.onRegionChanged = [repository, factionId, graphId](std::optional<QString> regionId) {
        return repository->graphs().setWorldFactionRegion(factionId, graphId, std::move(regionId));
    };
    inspector.showMessage = [self](const QString& text) {
        if (!self.isNull()) self->showMessage(text);
    };
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(this);
    // The height is computed from the same surface the sheet is shown on; keep the two together.
    app::AppSheetConfig config = worldFactionInspectorSheetConfig(node.label, app::appSheetContentHeightFraction(surface));
    // Shared ownership lets copies of the content function use one set of inputs and keeps that
    // set alive for as long as a copy exists.
    const auto held = std::make_shared<story::FactionInspectorInputs>(std::move(inspector));
    const app::AppPanelContent content = [held](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        // The sheet keeps the content height: its fields scroll rather than squeeze.
        auto* scroll = new panels::ContentHeightScrollArea;
        // Lets the inspector follow the viewport's width, which it needs because the horizontal
        // scroll bar is off.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Without its own fill, the viewport lets the background behind it show through.
        scroll->viewport()->setAutoFillBackground(false);
        // The scroll area takes ownership of the inspector widget. The close callback keeps the
        // panel's address, so it must not be called after the panel is gone.
        scroll->setWidget(new story::FactionInspectorSheet(*held, [handle] { handle->close(); }));
        return scroll;
    };
    QCoro::Task<std::optional<QVariant>> shown = app::AppSheet::show(surface, std::move(config), content);
    // The sheet's result is ignored, because saves are reported through onSaved. No member is
    // touched after this wait.
    co_await shown;
}

// Follows the "contains" edges that end at the faction and returns a copy of the first source that
// is a region. Sources of another type, or missing from the bundle, are passed over. With no match
// the result is empty.
std::optional<database::StoryGraphNode> LibraryGraphDetailBody::findFactionParentRegion(
    const story::StoryGraphBundle& bundle, const QString& factionNodeId) {
    // Holds pointers into bundle.nodes, so it is valid only while that list stays unchanged; here
    // it does not outlive the call.
    QHash<QString, const database::StoryGraphNode*> byId;
    for (const database::StoryGraphNode& node : bundle.nodes) byId.insert(node.id, &node);
    for (const database::StoryGraphEdge& edge : bundle.edges) {
        if (edge.edgeType != kContains || edge.toNodeId != factionNodeId) continue;
        const database::StoryGraphNode* from = byId.value(edge.fromNodeId);
        if (from != nullptr && from->nodeType == kFactionRegion) return *from;
    }
    return std::nullopt;
}

// The selection decides what is created. A selected region gets a new faction, and a selected
// faction gets a sibling in its own region. With another selection, none, or a faction that has no
// region, the sheet creates a region.
QCoro::Task<void> LibraryGraphDetailBody::addFactionNode() {
    QPointer<LibraryGraphDetailBody> self(this);
    // A local share of the bundle stays valid across the wait even if a reload replaces bundle_.
    std::shared_ptr<const story::StoryGraphBundle> bundle = bundle_;
    if (!bundle) {
        QCoro::Task<story::StoryGraphBundle> reading = inputs_.repository->graphs().getGraphBundle(inputs_.graphId);
        bundle = std::make_shared<const story::StoryGraphBundle>(co_await reading);
    }
    if (self.isNull()) co_return;
    std::optional<database::StoryGraphNode> parent;
    if (const std::optional<database::StoryGraphNode> selected = findSelectedNode(*bundle)) {
        if (selected->nodeType == kFactionRegion) parent = selected;
        else if (selected->nodeType == kFactionFaction) parent = findFactionParentRegion(*bundle, selected->id);
    }
    story::FactionCreateInputs create;
    create.repository = inputs_.repository;
    create.graphId = inputs_.graphId;
    create.workId = inputs_.workId;
    // Type and region id follow from the same parent, so the sheet is never asked for a faction
    // without a region id.
    create.type = parent ? story::FactionCreateType::faction : story::FactionCreateType::region;
    if (parent) create.regionId = parent->id;
    create.onCompleted = [self] {
        if (!self.isNull()) self->refresh();
    };
    const auto held = std::make_shared<story::FactionCreateInputs>(std::move(create));
    const app::AppPanelContent content = [held](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        return new story::FactionCreateSheet(*held, [handle] { handle->close(); });
    };
    QCoro::Task<std::optional<QVariant>> shown =
        app::AppSheet::show(app::AppSurfaceContext::of(this), plainGraphSheetConfig(), content);
    co_await shown;
}

qint64 LibraryGraphDetailBody::nextPowerStageValue(const story::StoryGraphBundle& bundle) {
    double largest = 0;
    for (const database::StoryGraphNode& node : bundle.nodes) {
        const json::Json payload = decodePayload(node.payloadJson);
        const auto found = payload.find("powerValue");
        // Nodes without a numeric value are skipped; a value stored as the text "40" does not
        // count.
        if (found == payload.end() || !found->is_number()) continue;
        largest = std::max(largest, std::trunc(found->get<double>()));
    }
    // Clamped before the cast, so a huge stored value cannot overflow.
    return qint64(std::clamp(largest + 8, 1.0, 100.0));
}

// Creates a stage with default values first and opens its inspector afterwards, so closing the
// inspector without saving still leaves the stage in the graph.
QCoro::Task<void> LibraryGraphDetailBody::addPowerStage() {
    QPointer<LibraryGraphDetailBody> self(this);
    const std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    const QString graphId = inputs_.graphId;
    QCoro::Task<qint64> ordering = nextGraphSortOrder();
    const qint64 sortOrder = co_await ordering;
    QCoro::Task<story::StoryGraphBundle> reading = repository->graphs().getGraphBundle(graphId);
    const story::StoryGraphBundle bundle = co_await reading;
    // The number comes from the sort order, not from a count of stages: a sort order of 4 gives a
    // name ending in 5.
    const QString name = QStringLiteral("新战力 ") + QString::number(sortOrder + 1);
    json::Json payload = json::Json::object();
    payload["powerValue"] = nextPowerStageValue(bundle);
    payload["characterCount"] = 0;
    payload["characterNames"] = json::Json::array();
    payload["sourceType"] = "manual";
    // The block and the node below get the same title and payload, so both start out with equal
    // values.
    const story::StoryBlockDraft block{.workId = inputs_.workId,
                                       .chapterId = std::nullopt,
                                       .kind = kPowerStage,
                                       .title = name,
                                       .summary = QString(),
                                       .payload = payload,
                                       .sourceType = QStringLiteral("manual"),
                                       .sourceRefs = graphSourceRefs(graphId),
                                       .sourceHash = std::nullopt};
    // One transaction, so no stage block is left without its node.
    auto write = [&](database::Transaction& tx) -> QCoro::Task<database::StoryGraphNode> {
        // The block is created first because the node stores its id.
        const database::StoryBlock created = co_await repository->blocks().createBlock(block, &tx);
        story::StoryGraphNodeDraft node{.graphId = graphId,
                                        .blockId = created.id,
                                        .nodeType = kPowerStage,
                                        .title = name,
                                        .payload = payload,
                                        .order = sortOrder};
        co_return co_await repository->graphs().createGraphNode(std::move(node), &tx);
    };
    QCoro::Task<database::StoryGraphNode> writing = repository->database().transaction(write);
    const database::StoryGraphNode stage = co_await writing;
    if (self.isNull()) co_return;
    setSelectedNodeId(stage.id);
    refresh();
    // Opened from the node the transaction returned, so it does not wait for the refresh to
    // deliver the new bundle. This coroutine ends only when the sheet's task does.
    QCoro::Task<void> opening = openPowerStageSheet(stage);
    co_await opening;
}

// Shows the inspector for one stage and refreshes the graph when it reports a save. The node is
// moved into the inputs, so the sheet works on its own copy and not on bundle_.
QCoro::Task<void> LibraryGraphDetailBody::openPowerStageSheet(database::StoryGraphNode stage) {
    QPointer<LibraryGraphDetailBody> self(this);
    story::PowerStageInspectorInputs inspector;
    inspector.repository = inputs_.repository;
    inspector.node = std::move(stage);
    inspector.workId = inputs_.workId;
    inspector.onSaved = [self] {
        if (!self.isNull()) self->refresh();
    };
    inspector.showMessage = [self](const QString& text) {
        if (!self.isNull()) self->showMessage(text);
    };
    // The content function is copyable, so the inputs sit behind a shared pointer instead of being
    // copied with it.
    const auto held = std::make_shared<story::PowerStageInspectorInputs>(std::move(inspector));
    const app::AppPanelContent content = [held](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        return new story::PowerStageInspectorSheet(*held, [handle] { handle->close(); });
    };
    QCoro::Task<std::optional<QVariant>> shown =
        app::AppSheet::show(app::AppSurfaceContext::of(this), plainGraphSheetConfig(), content);
    co_await shown;
}

}  // namespace quillory::library
