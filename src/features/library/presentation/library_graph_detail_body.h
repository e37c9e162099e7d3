#pragma once
// One design graph of a work, loaded and shown by kind: a rhythm outline as
// the rhythm tree workspace, any other kind as a placeholder naming it. The
// body reads the rows; the page owns the bar and hands the callbacks in.

#include "data/database/tables.h"
#include "features/story/data/story_graph_drafts.h"
#include "features/story/presentation/rhythm_tree_workspace.h"
#include "shell/app_toast_service.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::library {

struct LibraryGraphDetailBodyInputs {
    std::shared_ptr<story::StoryRepository> repository;
    std::shared_ptr<platform::PreferenceStore> preferences;
    QString workId;
    QString graphId;
    // The graph's kind and stored title, once read.
    std::function<void(const QString& kind, const QString& title)> onGraphLoaded;
    std::function<void(const QString& chapterId)> onOpenChapter;
    std::function<app::ToastHandle(const QString& text)> showMessage;
    std::function<QCoro::Task<void>(QString chapterId)> openAiPanel;
};

class LibraryGraphDetailBody final : public QWidget {
    Q_OBJECT

public:
    enum class Shown { loading, notFound, failed, placeholder, rhythmOutline };

    explicit LibraryGraphDetailBody(LibraryGraphDetailBodyInputs inputs, QWidget* parent = nullptr);
    ~LibraryGraphDetailBody() override;

    Shown shown() const { return shown_; }
    const std::optional<database::StoryGraph>& graph() const { return graph_; }
    story::RhythmTreeWorkspaceController& rhythmController() { return controller_; }
    story::RhythmTreeWorkspace* rhythmWorkspace() const { return workspace_; }
    const std::optional<QString>& selectedNodeId() const { return selectedNodeId_; }

    // Reads the rows again and shows them; a failure keeps what is shown, and
    // on the first load (or without a repository) shows the failed state.
    QCoro::Task<void> reload();
    // The rendered graph as PNG bytes at twice the widget's size; empty over
    // anything but a shown graph, the placeholder included.
    QByteArray capturePng() const;

private:
    void show(Shown shown, QWidget* content);
    void showLoadFailure(const QString& text);
    void showRhythmOutline(std::shared_ptr<const story::StoryGraphBundle> bundle,
                           std::shared_ptr<const std::vector<database::StoryBlock>> blocks, database::StoryWork work);
    story::RhythmTreeWorkspaceInputs rhythmInputs(std::shared_ptr<const story::StoryGraphBundle> bundle,
                                                  std::shared_ptr<const std::vector<database::StoryBlock>> blocks,
                                                  database::StoryWork work);
    QWidget* stateLabel(const QString& objectName, const QString& text) const;

    LibraryGraphDetailBodyInputs inputs_;
    std::shared_ptr<const story::RhythmTreeViewPreferencesStore> rhythmPreferences_;
    story::RhythmTreeWorkspaceController controller_;
    Shown shown_ = Shown::loading;
    std::optional<database::StoryGraph> graph_;
    std::optional<QString> selectedNodeId_;
    QWidget* content_ = nullptr;
    story::RhythmTreeWorkspace* workspace_ = nullptr;
};

}  // namespace quillory::library
