#pragma once
// Three side panels of a work's workspace that show what other parts build:
// the open chapter's bookmarks and notes, the chapter analysis of the open
// chapter (its detail sheet over the stored row) and the entry to the
// whole-book analysis.

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;

namespace quillory::database {
struct StoryChapter;
}

namespace quillory::story {
class StoryRepository;
class StoryWorkspaceRepository;
}  // namespace quillory::story

namespace quillory::desktop {

class DesktopGeneralSettingsPanel final : public QWidget {
    Q_OBJECT

public:
    // chapterInfo builds the open chapter's info panel under parent, or null
    // when the chapter registered none.
    DesktopGeneralSettingsPanel(bool hasChapter, std::function<QWidget*(QWidget* parent)> chapterInfo,
                                QWidget* parent = nullptr);

    // The chapter's info panel; null without one.
    QWidget* chapterInfo() const { return chapterInfo_; }

private:
    QWidget* chapterInfo_ = nullptr;
};

// Builds the chapter detail sheet's body for a loaded chapter; onReloaded is
// called by it after it reloaded the chapter.
using DesktopChapterDetailBuilder =
    std::function<QWidget*(std::shared_ptr<story::StoryRepository>, QString workId, database::StoryChapter chapter,
                           std::function<void()> onReloaded, QWidget* parent)>;

class DesktopChapterAnalysisPanel final : public QWidget {
    Q_OBJECT

public:
    // Without a detail builder a loaded chapter shows the not-available message.
    DesktopChapterAnalysisPanel(std::shared_ptr<story::StoryRepository> repository, QString workId,
                                QString chapterId, DesktopChapterDetailBuilder chapterDetail,
                                QWidget* parent = nullptr);

    // Loads again when either changed.
    void setChapter(QString workId, QString chapterId);

    const QString& workId() const { return workId_; }
    const QString& chapterId() const { return chapterId_; }
    // What the panel shows now: a message, the busy indicator or the detail.
    QWidget* content() const { return content_; }
    bool isLoading() const { return loading_; }
    // Chapter reads started so far.
    int loadsStarted() const { return loadsStarted_; }

private:
    void reload();
    QCoro::Task<void> load(int generation);
    void showContent(QWidget* content);
    void showMessage(const QString& message);
    void showChapter(const database::StoryChapter& chapter);

    std::shared_ptr<story::StoryRepository> repository_;
    QString workId_;
    QString chapterId_;
    DesktopChapterDetailBuilder chapterDetail_;
    QWidget* content_ = nullptr;
    bool loading_ = false;
    int loadsStarted_ = 0;
    // Each load's ticket: a read that finishes after a newer one started is dropped.
    int generation_ = 0;
};

// Starts the whole-book analysis flow for the work.
using DesktopWholeBookAnalysisLauncher =
    std::function<void(QWidget* context, std::shared_ptr<story::StoryWorkspaceRepository>, QString workId)>;

class DesktopBookAnalysisPanel final : public QWidget {
    Q_OBJECT

public:
    // Without a launcher the button is disabled and the not-available message shows below it.
    DesktopBookAnalysisPanel(std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId,
                             DesktopWholeBookAnalysisLauncher launcher, QWidget* parent = nullptr);

    QPushButton* runButton() const { return run_; }

private:
    std::shared_ptr<story::StoryWorkspaceRepository> repository_;
    QString workId_;
    DesktopWholeBookAnalysisLauncher launcher_;
    QPushButton* run_ = nullptr;
};

}  // namespace quillory::desktop
