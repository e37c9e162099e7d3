#pragma once
// The published revision of a work on its page: the entry card with its
// reader, export and submit actions, the dialog that shows the revision as
// Markdown for copying, and the slot that loads the work's current revision
// and shows the card, or nothing when there is none or it cannot be read.

#include "features/story/domain/story_records.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace quillory::app {
class AppClipboardService;
}
namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::library {

class PublishedPreviewEntry final : public QWidget {
public:
    struct Actions {
        std::function<void()> openReader;
        std::function<void()> exportMarkdown;
        std::function<void()> submit;
    };

    PublishedPreviewEntry(story::StoryPublishedRevisionRecord revision, Actions actions, QWidget* parent = nullptr);

    const story::StoryPublishedRevisionRecord& revision() const { return revision_; }

    // The creation time in local time as "yyyy/MM/dd".
    static QString formatPublishedDate(qint64 createdAtMs);
    // "第 N 版 · date" in Chinese, else "Revision N · date".
    static QString revisionLine(const story::StoryPublishedRevisionRecord& revision, bool chinese);

private:
    story::StoryPublishedRevisionRecord revision_;
};

// The content of the export dialog: the text, selectable, in a scrolling
// area, with done and copy. Copying leaves the dialog open.
class LibraryPublishedMarkdownExportDialog final : public QWidget {
public:
    static constexpr int kTextWidth = 620;

    LibraryPublishedMarkdownExportDialog(QString markdown, std::shared_ptr<app::AppClipboardService> clipboard,
                                         std::function<void(const QString&)> showMessage,
                                         std::function<void()> close, QWidget* parent = nullptr);

    // Opens the dialog over anchor's window and completes when it closes.
    static QCoro::Task<void> show(QWidget* anchor, QString markdown,
                                  std::shared_ptr<app::AppClipboardService> clipboard,
                                  std::function<void(const QString&)> showMessage);

private:
    // The message only while the dialog is still shown.
    static QCoro::Task<void> copy(QPointer<LibraryPublishedMarkdownExportDialog> self, QString markdown,
                                  std::shared_ptr<app::AppClipboardService> clipboard,
                                  std::function<void(const QString&)> showMessage);

    QString markdown_;
    std::shared_ptr<app::AppClipboardService> clipboard_;
    std::function<void(const QString&)> showMessage_;
};

struct LibraryPublishedPreviewActions {
    // The caller opens the revision's reader.
    std::function<void(const QString& revisionId)> openReader;
    std::function<void()> submit;
    // A snack bar.
    std::function<void(const QString&)> showMessage;
    std::shared_ptr<app::AppClipboardService> clipboard;
};

class LibraryPublishedPreviewSlot final : public QWidget {
    Q_OBJECT

public:
    LibraryPublishedPreviewSlot(std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId,
                                LibraryPublishedPreviewActions actions, QWidget* parent = nullptr);

    // The card once loaded; nullptr while loading, without a revision or after a failed load.
    PublishedPreviewEntry* entry() const { return entry_; }
    bool isSettled() const { return settled_; }

Q_SIGNALS:
    void settled();

private:
    static QCoro::Task<void> load(QPointer<LibraryPublishedPreviewSlot> self,
                                  std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId);
    // A failed export reaches the uncaught-failure handler.
    static QCoro::Task<void> exportRevision(QPointer<LibraryPublishedPreviewSlot> self,
                                            std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                            QString revisionId);
    void present(const std::optional<story::StoryPublishedRevisionRecord>& revision);

    std::shared_ptr<story::StoryWorkspaceRepository> repository_;
    LibraryPublishedPreviewActions actions_;
    PublishedPreviewEntry* entry_ = nullptr;
    bool settled_ = false;
};

}  // namespace quillory::library
