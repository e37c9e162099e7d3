#pragma once
// The sheet in which the author reads one node of the rhythm tree and acts
// on it: summarise it from its children, generate the next level from its
// summary, edit its title and summary, and for a beat move its chapter
// range. It decides nothing about the tree: the opener hands it the node,
// its parent and path, and the operations it may run, and it keeps a local
// copy of the node in step with their results.

#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/presentation/rhythm_node_detail_actions.h"
#include "shell/app_toast_service.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace quillory::story {

class RhythmBeatRangeEditor;

struct RhythmNodeReaderInputs {
    RhythmTreeOutlineNode node;
    // The bounds of the range editor: the path's next-to-last node, else the root.
    RhythmTreeOutlineNode parent;
    // Root first, the node last.
    std::vector<RhythmTreeOutlineNode> path;
    bool canEdit = false;
    // Stores the edited title and summary with the node's content; true when stored.
    std::function<QCoro::Task<bool>(QString title, QString summary, QString content)> onSaveEdit;
    // Stores a beat's new range (storage numbers); a refusal's text, or nothing when stored.
    std::function<QCoro::Task<std::optional<QString>>(int start, int end)> onSaveRange;
    std::optional<RhythmNodeDetailActions> actions;
    // The host's notice; none shows nothing.
    std::function<app::ToastHandle(const QString& text)> showMessage;

    // A plain reader of the outline's node: no actions, no edit, no range save.
    static RhythmNodeReaderInputs plainReader(const RhythmTreeOutline& outline, const RhythmTreeOutlineNode& node);
};

class RhythmNodeReaderSheet final : public QWidget {
    Q_OBJECT

public:
    // close: what closes the sheet around it (after a stored range).
    RhythmNodeReaderSheet(RhythmNodeReaderInputs inputs, std::function<void()> close, QWidget* parent = nullptr);
    ~RhythmNodeReaderSheet() override;

    // The opener's new actions: the status follows them unless a run is in progress.
    void setActions(std::optional<RhythmNodeDetailActions> actions);

    const RhythmTreeOutlineNode& node() const { return node_; }
    const std::vector<RhythmTreeOutlineNode>& path() const { return path_; }
    RhythmNodeDetailStatus status() const { return status_; }
    bool isBusy() const { return busy_; }
    int rangeStart() const { return rangeStart_; }
    int rangeEnd() const { return rangeEnd_; }
    RhythmBeatRangeEditor* rangeEditor() const { return rangeEditor_; }

    // The buttons' work, also reached by the buttons.
    QCoro::Task<void> generate();
    QCoro::Task<void> summarize();
    QCoro::Task<void> openEditSheet();
    QCoro::Task<void> submitRange();

Q_SIGNALS:
    // A run, an edit save or a range save ended (tests wait for it).
    void settled();

private:
    void rebuildBody();
    void refreshStatus();
    void refreshButtons();
    void refreshRangeEditor();
    void syncPathNode();
    void showNotice(const QString& text);
    bool rangeDirty() const;

    RhythmNodeReaderInputs inputs_;
    std::function<void()> close_;
    RhythmTreeOutlineNode node_;
    std::vector<RhythmTreeOutlineNode> path_;
    RhythmNodeDetailStatus status_ = RhythmNodeDetailStatus::missing;
    int rangeStart_ = 1;
    int rangeEnd_ = 1;
    bool busy_ = false;
    bool savingEdit_ = false;
    bool savingRange_ = false;
    QString rangeError_;
    app::ToastHandle notice_;

    QWidget* statusChip_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    RhythmBeatRangeEditor* rangeEditor_ = nullptr;
    QPushButton* generate_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* summarize_ = nullptr;
};

// Shows the reader as the content of the shared sheet (content key
// "rhythm-node-reader-surface"); completes when it closes.
QCoro::Task<void> showRhythmNodeReaderSheet(QWidget* context, RhythmNodeReaderInputs inputs);

}  // namespace quillory::story
