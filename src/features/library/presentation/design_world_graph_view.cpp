/*
 * Hosts one world settings workspace in a layout without margins and maps the page's inputs onto
 * the workspace's own. The constructor and setInputs both go through workspaceInputs, so an update
 * carries the same preference store as the first build.
 */
#include "features/library/presentation/design_world_graph_view.h"

#include "features/story_bible/data/world_settings_view_preferences_store.h"

#include <QVBoxLayout>

namespace quillory::library {

DesignWorldGraphView::DesignWorldGraphView(DesignWorldGraphViewInputs inputs,
                                           std::shared_ptr<platform::PreferenceStore> preferences, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("library-graph-world-view"));
    // This comes before the workspace is made, because workspaceInputs hands preferences_ on.
    // Without preferences the store stays null.
    if (preferences) {
        preferences_ = std::make_shared<const story_bible::WorldSettingsViewPreferencesStore>(std::move(preferences));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    workspace_ = new story_bible::WorldSettingsWorkspace(workspaceInputs(inputs));
    layout->addWidget(workspace_);
}

void DesignWorldGraphView::setInputs(DesignWorldGraphViewInputs inputs) { workspace_->setInputs(workspaceInputs(inputs)); }

story_bible::WorldSettingsWorkspaceInputs DesignWorldGraphView::workspaceInputs(
    const DesignWorldGraphViewInputs& inputs) const {
    story_bible::WorldSettingsWorkspaceInputs workspace;
    // A null bundle leaves the nodes and edges at their defaults, while the handlers, controller
    // and store are still passed on.
    if (inputs.bundle) {
        workspace.nodes = inputs.bundle->nodes;
        workspace.edges = inputs.bundle->edges;
    }
    workspace.select = inputs.onSelect;
    workspace.edit = inputs.onEdit;
    workspace.remove = inputs.onDelete;
    workspace.add = inputs.onAdd;
    workspace.reorder = inputs.onReorder;
    workspace.controller = inputs.controller;
    workspace.preferencesStore = preferences_;
    return workspace;
}

}  // namespace quillory::library

#include "moc_design_world_graph_view.cpp"
