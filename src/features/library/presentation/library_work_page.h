#pragma once
// The home of one work in the library: its hero and chapters (for writing
// or reading) or its design, switched from the title bar; adding chapters,
// opening them, the cover chooser and the automatic cover, the draft import
// and the work menu (cloud backup, edit, archive, trash). Sample works of
// the model-essay collection open read-only. The location's "tab" follows
// the section shown.

#include "features/story/domain/chapter_number_style.h"
#include "features/story/domain/nouvra_genre.h"
#include "features/story/domain/nouvra_work.h"
#include "features/library/presentation/library_ai_workbench.h"
#include "features/library/presentation/library_work_cover.h"
#include "features/library/presentation/library_work_detail_content.h"
#include "features/library/presentation/library_work_section.h"
#include "shell/app_route.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QToolButton;

namespace quillory::app {
class AppClipboardService;
class AppFilePicker;
class AppNavigator;
}
namespace quillory::cloud_backup {
class CloudBackupStateStore;
}
namespace quillory::settings {
class AppSettingsNotifier;
}
namespace quillory::user {
class UserSessionController;
}

namespace quillory::chapter_page {
class WritingSessionStore;
}

namespace quillory::library {

class LibraryWorkAutoCover;
class LibraryWorkCoverGenerator;
class LibraryWorkTitleSwitch;

struct LibraryWorkPageRoutes {
    std::function<app::AppNavigator*()> navigator;
    // Opens a route above the page and completes when that page has closed.
    std::function<QCoro::Task<void>(QString name, QHash<QString, QString> pathParameters, LibraryWorkRouteQuery query)>
        pushAndWait;
    std::function<void(const QString& name, const QHash<QString, QString>& pathParameters,
                       const LibraryWorkRouteQuery& query)>
        push;
    // Puts the location in place of the page's own, without a history entry.
    std::function<void(const QString& name, const QHash<QString, QString>& pathParameters,
                       const LibraryWorkRouteQuery& query)>
        replace;
    // Replaces the whole stack with the named route (no parameters).
    std::function<void(const QString& name)> go;
};

struct LibraryWorkPageInputs {
    // covers.repository is the workspace repository.
    LibraryCoverServices covers;
    QString workId;
    std::optional<QString> tab;
    // Any of these may be null.
    std::shared_ptr<cloud_backup::CloudBackupStateStore> backupStates;
    std::shared_ptr<user::UserSessionController> session;
    std::shared_ptr<settings::AppSettingsNotifier> settings;
    std::shared_ptr<chapter_page::WritingSessionStore> writingSessions;
    // Without it a work gets no automatic cover.
    std::shared_ptr<LibraryWorkCoverGenerator> coverGenerator;
    std::shared_ptr<app::AppFilePicker> filePicker;
    std::shared_ptr<app::AppClipboardService> clipboard;
    // The chooser's AI and upload entries need the cover workbench's coordinator.
    bool coverAiAndUpload = false;
    // Runs the chooser's "ai" or "upload" for the work; completes when that is done.
    std::function<QCoro::Task<void>(QWidget* context, QString workId, QString source)> coverFromOutside;
    LibraryAiWorkbenchServices aiWorkbench;
    // The whole-book analysis of the work over the page; completes when it ends.
    // Without it the AI toolbar offers none.
    std::function<QCoro::Task<void>(QWidget* context, QString workId)> analyzeBook;
    LibraryWorkPageRoutes routes;
    // A short message at the bottom of the window, in place of the one shown.
    std::function<void(const QString& message)> showMessage;
};

class LibraryWorkPage final : public QWidget, public app::AppRouteLocationListener {
    Q_OBJECT

public:
    explicit LibraryWorkPage(LibraryWorkPageInputs inputs, QWidget* parent = nullptr);
    ~LibraryWorkPage() override;

    LibraryWorkSection currentSection() const { return currentSection_; }
    NouvraGenre genre() const { return genre_; }
    bool readOnly() const { return readOnly_; }
    bool flagsLoaded() const { return flagsLoaded_; }
    int reloadCount() const { return reloadCount_; }
    LibraryWorkDetailContent* content() const { return content_; }
    // Null when the genre offers no switch.
    LibraryWorkTitleSwitch* titleSwitch() const { return titleSwitch_; }
    QToolButton* floatingButton() const { return fab_; }
    QToolButton* menuButton() const { return menuButton_; }
    QMenu* workMenu() const { return menu_; }
    // Shown in the plot section of a work that is not read-only.
    QWidget* aiToolbar() const { return aiToolbar_; }

    // Another "tab" of the same work: the section follows, the page stays.
    void applyLocation(const app::AppRouteState& state) override;

    void setSection(LibraryWorkSection section);
    // A refresh: the work loaded anew, the body reloaded.
    void refresh();
    QCoro::Task<void> handleAddChapter(QWidget* anchor = nullptr);
    QCoro::Task<void> openChapter(QString chapterId);
    QCoro::Task<void> handleMenuAction(QString value);
    QCoro::Task<void> importDraft();
    QCoro::Task<void> openCover();
    QCoro::Task<void> analyzeBook();
    void goBack();

Q_SIGNALS:
    // The genre, numbering and read-only flag were read.
    void workFlagsLoaded();
    // A load of the work was applied to the title, the button and the body.
    void workApplied();
    // An automatic cover attempt ended; stored tells whether one was stored.
    void autoCoverFinished(bool stored);

private:
    QCoro::Task<void> loadWorkFlags();
    QCoro::Task<void> loadWork();
    QCoro::Task<void> ensureAutoGeneratedCover();
    QCoro::Task<bool> confirmMoveToTrash();
    void applyWork();
    void scheduleSectionNormalization(LibraryWorkSection section);
    void syncSection(LibraryWorkSection section);
    void rebuildTitle(LibraryWorkSection section);
    void updateFab(LibraryWorkSection section);
    QToolButton* buildWorkMenu();
    QWidget* buildAiToolbar();
    QWidget* buildCloudBackupBadge();
    void showMessage(const QString& message) const;

    LibraryWorkPageInputs inputs_;
    LibraryWorkSection currentSection_;
    std::optional<LibraryWorkSection> pendingSection_;
    std::optional<NouvraWork> work_;
    NouvraGenre genre_ = NouvraGenre::LongNovel;
    bool autoChapterNumbering_ = false;
    ChapterNumberStyle chapterNumberStyle_ = ChapterNumberStyle::ChapterArabic;
    bool readOnly_ = false;
    bool flagsLoaded_ = false;
    int reloadCount_ = 0;
    quint64 loadGeneration_ = 0;
    LibraryWorkAutoCover* autoCover_ = nullptr;
    LibraryWorkDetailContent* content_ = nullptr;
    QWidget* titleHolder_ = nullptr;
    LibraryWorkTitleSwitch* titleSwitch_ = nullptr;
    QToolButton* fab_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    QMenu* menu_ = nullptr;
    QWidget* aiToolbar_ = nullptr;
};

}  // namespace quillory::library
