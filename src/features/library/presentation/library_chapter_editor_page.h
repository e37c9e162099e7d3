#pragma once
// The writing screen of one chapter: the frame around the chapter editor
// body. It loads what the body needs besides the chapter (the work's
// numbering, genre and sample flag, the AI switch, the settings), hands it
// to the body and mirrors what the body reports (title, number label, word
// count, save state, mention counts). It registers the open editor with the
// cloud-backup editor registry, so backups, restores and the desktop
// workspace can make it save, and it never lets the author leave before the
// chapter is saved or its draft is copied.

#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/library/presentation/chapter_editor_content.h"
#include "shell/app_route.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QStackedLayout;
class QTimer;

namespace quillory {
class SingleShotTimer;
}

namespace quillory::app {
class AppClipboardService;
class AppNavigator;
class AppToastService;
}  // namespace quillory::app

namespace quillory::reader {
class ReaderStyleController;
}

namespace quillory::settings {
class AppSettingsNotifier;
}

namespace quillory::library {

struct LibraryChapterEditorPageArguments {
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    std::shared_ptr<app::AppClipboardService> clipboard;
    QString workId;
    QString chapterId;
    // None: nothing registers, restores are not watched, the page flushes itself.
    std::shared_ptr<cloud_backup::CloudBackupEditorRegistry> cloudBackupRegistry;
    bool desktopMode = true;
    std::optional<QString> initialAnnotationId;
    std::optional<QString> initialBookmarkId;
    std::optional<QString> initialSearchQuery;
    std::optional<qint64> initialSearchOffset;

    // Without a reveal target the body puts the caret back where the author
    // last wrote; an empty text counts as a target.
    bool restoresWritingPosition() const {
        return !initialAnnotationId && !initialBookmarkId && !initialSearchQuery;
    }
};

struct LibraryChapterEditorPageServices {
    std::shared_ptr<settings::AppSettingsNotifier> settings;
    std::shared_ptr<WritingSessionStore> sessions;
    // Reads the AI switch (true when unreadable); none leaves it on.
    std::function<QCoro::Task<bool>()> loadAiEnabled;
    std::shared_ptr<const app::AppToastService> toast;
    // The router that shows the page; asked when the page leaves.
    std::function<app::AppNavigator*()> navigator;
    // Set once an AI panel can run the editor's AI actions.
    bool aiPanelAvailable = false;
    // Injectable time for the body and the save barrier (tests).
    ChapterEditorTimers timers;
    SingleShotTimer* barrierTimer = nullptr;
};

class LibraryChapterEditorPage : public QWidget, public app::AppRoutePopGuard {
    Q_OBJECT

public:
    static constexpr int kClockIntervalMs = 60'000;

    LibraryChapterEditorPage(LibraryChapterEditorPageArguments arguments, LibraryChapterEditorPageServices services,
                             QWidget* parent = nullptr);
    ~LibraryChapterEditorPage() override;

    // The route gives the page another chapter or work, or new reveal targets.
    void setArguments(LibraryChapterEditorPageArguments arguments);
    const LibraryChapterEditorPageArguments& arguments() const { return arguments_; }

    // Null while nothing is shown (a restore of the work runs).
    ChapterEditorContent* content() const { return content_; }
    const LibraryChapterEditorBody& currentBody() const { return body_; }

    const QString& chapterTitle() const { return chapterTitle_; }
    const QString& chapterNumberLabel() const { return chapterNumberLabel_; }
    qint64 wordCount() const { return wordCount_; }
    bool isSaving() const { return isSaving_; }
    bool hasUnsavedChanges() const { return hasUnsavedChanges_; }
    bool saveFailed() const { return saveFailed_; }
    bool isReadOnly() const { return isReadOnly_; }
    bool aiEnabled() const { return aiEnabled_ && services_.aiPanelAvailable; }
    bool isEditorFocused() const { return editorFocused_; }
    bool isShowingRestoreIndicator() const;
    const QDateTime& now() const { return now_; }
    const QList<QPair<QString, int>>& characterMentionCounts() const { return characterMentionCounts_; }
    const QList<QPair<QString, int>>& sceneTagCounts() const { return sceneTagCounts_; }
    reader::ReaderStyleController& styleController() const { return *styleController_; }

    // The title shown for the chapter: the number label before a title that
    // does not start with it; a blank title shows the current-chapter text.
    QString buildCurrentDisplayChapterTitle() const;
    static QString displayChapterTitle(const QString& title, const QString& numberLabel);
    // Profile, builders, shortcuts and toolbar of the work's genre.
    static ChapterEditorProfileConfig resolveEditorConfig(const QString& genreStorage);

    // Leaves once the chapter is saved or its draft copied; stays otherwise.
    QCoro::Task<void> goBack();
    // A transient message over the page, after the next frame, if still shown.
    void showEditorSnackBar(const QString& message);
    // Drops the keyboard focus before a sheet or drawer opens over the page.
    void dismissEditorFocusForOverlay();

    // AppRoutePopGuard: a back gesture leaves only through goBack.
    bool allowsPop() override;

    // What the registry runs before a backup, a restore or a tab switch:
    // saves the body, then fails with "cloud_backup_editor_save_pending"
    // when the page still counts a save as running or the text as dirty.
    QCoro::Task<void> flushForCloudBackup();

Q_SIGNALS:
    // Anything the page shows changed.
    void pageStateChanged();

protected:
    bool event(QEvent* event) override;

private:
    LibraryChapterEditorBody makeBody() const;
    void refresh();
    void ensureContent();
    void dropContent();
    void connectContent();
    void registerWithRegistry();
    void unregisterFromRegistry();
    void updateWritingModeController();
    void loadWorkSettings();
    QCoro::Task<void> runLoadWorkSettings(int generation);
    QCoro::Task<void> runLoadAiEnabled(int generation);
    void applySaveState(bool saving, bool dirty, bool failed);
    QCoro::Task<bool> flushOrRecover();
    void leave();
    void notifyRegistry();
    void changed();

    LibraryChapterEditorPageArguments arguments_;
    LibraryChapterEditorPageServices services_;
    std::unique_ptr<reader::ReaderStyleController> styleController_;
    QPointer<desktop::DesktopWritingModeController> writingModeController_;
    QStackedLayout* layout_;
    QWidget* restoringView_;
    QWidget* bodyHost_;
    QPointer<ChapterEditorContent> content_;
    LibraryChapterEditorBody body_;
    // The registration the page holds, under the registry and work it was made with.
    std::shared_ptr<cloud_backup::CloudBackupEditorRegistry> registeredRegistry_;
    QString registeredWorkId_;
    cloud_backup::CloudBackupEditorHandle registration_;
    QMetaObject::Connection registryChanges_;
    QTimer* clockTimer_;
    int settingsGeneration_ = 0;
    bool leaving_ = false;

    QString chapterTitle_;
    QString chapterNumberLabel_;
    qint64 wordCount_ = 0;
    bool autoChapterNumbering_ = false;
    ChapterNumberStyle chapterNumberStyle_ = ChapterNumberStyle::ChapterArabic;
    QString genreStorage_;
    bool isSaving_ = false;
    bool hasUnsavedChanges_ = false;
    bool saveFailed_ = false;
    bool isReadOnly_ = false;
    bool aiEnabled_ = true;
    bool editorFocused_ = false;
    QList<QPair<QString, int>> characterMentionCounts_;
    QList<QPair<QString, int>> sceneTagCounts_;
    QDateTime now_ = QDateTime::currentDateTime();
};

}  // namespace quillory::library
