#pragma once
// The rhythm map: the workspace's outline drawn as cards on the tree canvas,
// with the chapters of at most one beat, the group of chapters no beat
// covers, the drag that reorders stages and beats among their own level, and
// the zoom controls. It keeps what only the map shows (the opened beat, the
// opened group, the chapter cards) and leaves the rest to its owner.

#include "features/story/application/rhythm_outline_chapters.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/domain/rhythm_tree_view_preferences.h"
#include "shared/tree_canvas/tree_map_pane.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace quillory::tree_canvas {
class TreeSelection;
}  // namespace quillory::tree_canvas

namespace quillory::story {

// What the owner does for the map; ids are outline node ids.
struct RhythmMapCallbacks {
    std::function<void(const QString& id)> selectNode;
    std::function<void(const QString& id)> openNode;
    // Flips the node in the shared collapsed set, selects it and keeps the state.
    std::function<void(const QString& id)> toggleCollapse;
    // A beat whose chapters were opened: it becomes the selection.
    std::function<void(const QString& beatId)> chaptersOpened;
    std::function<void(const RhythmTreeOutlineNode& chapter)> selectChapter;
    std::function<void(const RhythmTreeOutlineNode& chapter)> openChapter;
    std::function<std::optional<QString>()> toolbarNodeId;
    std::function<void(std::optional<QString> id)> setToolbarNodeId;
    std::function<void(const database::StoryGraphNode& node, int index)> reorder;
};

class RhythmMapPane final : public tree_canvas::TreeMapPane {
    Q_OBJECT

public:
    static inline const QString kCanvasKeyPrefix = QStringLiteral("rhythm-canvas-");

    explicit RhythmMapPane(RhythmMapCallbacks callbacks, QWidget* parent = nullptr);
    ~RhythmMapPane() override;

    // Draws the outline again; a new layout signature re-lays the map out and fits it.
    void rebuild(std::shared_ptr<const RhythmTreeOutline> outline, const RhythmOutlineChapters& chapters,
                 const QStringList& collapsed, const RhythmTreeViewPreferences& preferences);
    // Chapters were loaded again: the per-beat chapter cards are made afresh.
    void clearChapterCache() { beatChapterCache_.clear(); }
    void setSelectedNodeId(const std::optional<QString>& id);

    static QString layoutSignature(const RhythmTreeViewPreferences& preferences);

    // The chapter nodes the last build showed, by id.
    const QHash<QString, RhythmTreeOutlineNode>& mapChapterNodes() const { return mapChapterNodes_; }
    const QSet<QString>& beatsWithChapters() const { return beatsWithChapters_; }
    const std::optional<QString>& expandedChapterBeatId() const { return expandedChapterBeatId_; }
    bool unassignedExpanded() const { return unassignedExpanded_; }

    // The map's own toggles, also reached by the cards.
    void toggleCollapse(const QString& nodeId);
    void toggleChapterExpansion(const QString& beatId);
    void toggleUnassignedChapters();
    // The long press of a card, also driven by tests.
    void startNodeDrag(const QString& nodeId, QPointF global) override;
    bool canReorderNode(const QString& nodeId) const override;

private:
    struct Build;

    void rebuildLast();
    void reorderNode(const QString& nodeId, int index) override;
    std::unique_ptr<tree_canvas::TreeCanvasCardItem> dragGhost(const QString& nodeId,
                                                               tree_canvas::TreeEdgeAxis axis) const override;

    RhythmMapCallbacks callbacks_;
    tree_canvas::TreeSelection* selection_ = nullptr;

    std::shared_ptr<const RhythmTreeOutline> outline_;
    RhythmOutlineChapters chapters_;
    QStringList collapsed_;
    RhythmTreeViewPreferences preferences_;
    tree_canvas::TreeEdgeAxis axis_ = tree_canvas::TreeEdgeAxis::Horizontal;

    QHash<QString, RhythmTreeOutlineNode> mapChapterNodes_;
    QSet<QString> beatsWithChapters_;
    std::optional<QString> expandedChapterBeatId_;
    bool unassignedExpanded_ = false;
    QHash<QString, std::shared_ptr<const std::vector<RhythmTreeOutlineNode>>> beatChapterCache_;
};

}  // namespace quillory::story
