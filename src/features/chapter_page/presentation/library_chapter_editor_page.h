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
#include "features/reader/domain/reader_state_records.h"
#include "features/chapter_page/data/reader_editor_style_store.h"
#include "features/chapter_page/presentation/chapter_editor_content.h"
#include "features/chapter_page/presentation/reader_editor_chrome.h"
#include "features/chapter_page/presentation/reader_editor_more_menu.h"
#include "features/chapter_page/presentation/reader_editor_panel_sheet.h"
#include "shell/app_route.h"

#include <QDateTime>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QStackedLayout;
class QTimer;
class QHBoxLayout;
class QVBoxLayout;

namespace quillory {
class Clock;
class SingleShotTimer;
}

namespace quillory::app {
class AppClipboardService;
class AppNavigator;
class AppFilePicker;
class AppPanel;
class AppToastService;
}  // namespace quillory::app

namespace quillory::database {
struct StoryChapter;
}

namespace quillory::reader {
struct ReaderAnnotationComposerInput;
struct ReaderAnnotationComposerResult;
class ReaderLocalStateRepository;
class ReaderStyleController;
}

namespace quillory::settings {
class AppSettingsNotifier;
}

namespace quillory::desktop {
class DesktopTypingSoundEngine;
class DesktopTypingSoundListener;
}

namespace quillory::platform {
class OnlinePhotoSearchClient;
class PreferenceStore;
}

namespace quillory::images {
class ImageLoader;
}

namespace quillory::cover {
class CoverFontService;
}

namespace quillory::assets {
class AppAssetStore;
}

namespace quillory::appearance {
class AppBackgroundImages;
class RuntimeFontLoader;
}  // namespace quillory::appearance

namespace quillory::chapter_page {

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

// What the page asks of the chapter detail sheet it opens.
struct ChapterDetailSheetRequest {
    QWidget* context = nullptr;
    std::shared_ptr<const database::StoryChapter> chapter;
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    QString workId;
    // Each time the sheet reloaded the chapter after a change.
    std::function<void()> onChanged;
    // The sheet closed itself to have the chapter's prose drafted; none
    // while the page has no prose sheet.
    std::function<void(QString chapterId)> onOpenProseGeneration;
    // The sheet closed itself to propose titles; none hides that action.
    std::function<void()> onGenerateTitle;
    // The AI panel's chapter analysis; completes when it closes. None while
    // the page has no AI panel.
    std::function<QCoro::Task<void>(QString chapterId)> openAiPanel;
    bool showEditProseAction = true;
};

// The sheets of other features that the page opens; none leaves them out.
struct ChapterEditorSheetOpeners {
    // Completes when the sheet closes.
    std::function<QCoro::Task<void>(ChapterDetailSheetRequest)> chapterDetail;
    std::function<QCoro::Task<void>(QWidget* context, QString chapterId, QString workId)> chapterProse;
    // The content of the title sheet; it stores an applied title itself and
    // reports it through onApplied before it closes.
    std::function<QWidget*(QString workId, QString chapterId, std::function<void(QString)> onApplied,
                           app::AppPanel& panel)>
        chapterTitleContent;
};

// The title sheet over the context in the app's sheet container, as the
// page and the desktop's chapter detail open it; completes when it closes.
QCoro::Task<void> showChapterTitleSheet(QWidget* context, decltype(ChapterEditorSheetOpeners::chapterTitleContent) content,
                                        QString workId, QString chapterId, std::function<void(QString)> onApplied);

struct LibraryChapterEditorPageServices {
    std::shared_ptr<settings::AppSettingsNotifier> settings;
    std::shared_ptr<WritingSessionStore> sessions;
    // Reads the AI switch (true when unreadable); none leaves it on.
    std::function<QCoro::Task<bool>()> loadAiEnabled;
    std::shared_ptr<const app::AppToastService> toast;
    // The router that shows the page; asked when the page leaves.
    std::function<app::AppNavigator*()> navigator;
    // Opens the AI writing panel for the editor's AI actions; while none is
    // given the AI switch reads off.
    ai::AiPanelLauncher aiPanel;
    // Injectable time for the body and the save barrier (tests).
    ChapterEditorTimers timers;
    SingleShotTimer* barrierTimer = nullptr;
    ChapterEditorSheetOpeners sheets;
    // The reading state the reader shares: bookmarks and annotations.
    std::shared_ptr<reader::ReaderLocalStateRepository> readerState;
    // Injectable time of bookmarks and annotations (tests).
    const Clock* clock = nullptr;
    // Where the page keeps its reading style; none keeps the starting style.
    std::shared_ptr<platform::PreferenceStore> preferences;
    // Loads a custom font's family before the text is drawn in it.
    std::shared_ptr<appearance::RuntimeFontLoader> fontLoader;
    // Background pictures; none shows no picture.
    std::shared_ptr<appearance::AppBackgroundImages> backgroundImages;
    // Pictures of document chapters and the file dialog of their image actions.
    std::shared_ptr<images::ImageLoader> imageLoader;
    std::shared_ptr<app::AppFilePicker> filePicker;
    std::shared_ptr<platform::OnlinePhotoSearchClient> photoSearch;
    // The toolbar's character menu for the chapter (work id, chapter id, the
    // chapter's mention counts); a pick calls back with the name. None leaves
    // the "@" menu empty.
    std::function<QWidget*(const QString& workId, const QString& chapterId, QMap<QString, qint64> mentions,
                           std::function<void(const QString& name)> onPicked, QWidget* parent)>
        characterMenu;
    // The copied "assets" folder that "assets/..." paths point into.
    QString assetFolder;
    // The fonts the typesetting sheet offers, with the assets their cards preview.
    std::shared_ptr<cover::CoverFontService> fonts;
    std::shared_ptr<assets::AppAssetStore> assetStore;
};

// How the author answered the composer of an existing annotation.
struct ReaderAnnotationEditResult {
    enum class Action { save, remove };
    Action action = Action::save;
    reader::ReaderAnnotationType type = reader::ReaderAnnotationType::note;
    QString text;
};

inline constexpr QStringView kEditorHighlightColor = u"#FFF1A8";

class DesktopChapterEditorHeader;
class ReaderEditorBackground;
class ReaderEditorDrawerPanel;
class ReaderEditorModalDrawer;
struct ChapterWorkSearchHit;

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
    // The AI writing entries: never on a read-only sample chapter, whose text a result could not change.
    bool aiEnabled() const { return aiEnabled_ && !isReadOnly_ && static_cast<bool>(services_.aiPanel); }
    bool isEditorFocused() const { return chrome_.editorFocused; }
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
    // Drops the keyboard focus before a sheet or drawer opens over the page,
    // and brings the full reader chrome back.
    void dismissEditorFocusForOverlay();

    // ---- reader-style chrome (kept out of view in desktop mode)
    const ReaderEditorChromeState& chromeState() const { return chrome_; }
    void handleEditorFocusChanged(bool focused);
    void handleEditorMenuVisibilityChanged(bool visible);
    // Whether an on-screen keyboard covers the page; none does on desktop systems.
    void handleKeyboardVisibilityChanged(bool visible);
    // The body reports that its input was dismissed.
    void handleEditorInputDismissed();
    void restoreFullEditorChrome();

    // ---- desktop header and chapter tools
    // Null outside desktop mode.
    DesktopChapterEditorHeader* desktopHeader() const { return header_; }
    // True when the chapter was renamed: flushes, renames, shows the new title.
    QCoro::Task<bool> renameDesktopChapterTitle(QString title);
    // Lends the desktop workspace the chapter tools, or takes them back
    // outside desktop mode.
    void registerDesktopChapterTools();
    // The more-actions menu at anchor (screen coordinates); desktop only.
    QCoro::Task<void> openDesktopChapterMoreActions(std::optional<QRect> anchor);
    std::vector<ReaderEditorMoreMenuItem> moreMenuItems() const;
    bool offersMoreAction(ReaderEditorMoreAction action) const;
    QCoro::Task<void> handleEditorMoreAction(ReaderEditorMoreAction action);
    bool isChapterBookmarked() const { return bookmarked_; }

    // ---- bookmarks and annotations, shared with the reader
    // "<work>::<chapter>".
    QString chapterBookmarkId() const;
    const std::vector<reader::ReaderBookmarkSnapshot>& readerBookmarks() const { return bookmarks_; }
    // The open chapter's stored annotations, then its foreshadowing marks.
    const std::vector<reader::ReaderAnnotationSnapshot>& chapterAnnotations() const { return chapterAnnotations_; }
    QCoro::Task<void> loadReaderBookmarks();
    // Adds the chapter's bookmark, or removes every bookmark of the chapter.
    QCoro::Task<void> toggleChapterBookmark();
    QCoro::Task<void> loadReaderAnnotations();
    QCoro::Task<void> loadForeshadowings();
    QCoro::Task<void> saveReaderAnnotationDraft(EditorReaderAnnotationDraft draft);
    QCoro::Task<std::optional<EditorAnnotationComposerAnswer>> showReaderAnnotationComposerForEditorSelection(
        EditorAnnotationComposerRequest request);
    // A tap on annotated text: a mark shows what it marks, others open the composer.
    QCoro::Task<void> openReaderAnnotationEditorFromText(reader::ReaderAnnotationSnapshot annotation);
    QCoro::Task<std::optional<ReaderAnnotationEditResult>> showSharedAnnotationComposer(
        reader::ReaderAnnotationSnapshot annotation);
    QCoro::Task<void> applyReaderAnnotationEditResult(reader::ReaderAnnotationSnapshot annotation,
                                                      ReaderAnnotationEditResult result);
    static reader::ReaderAnnotationSnapshot copyReaderAnnotationWithEditResult(
        const reader::ReaderAnnotationSnapshot& annotation, const ReaderAnnotationEditResult& result, qint64 now);
    static QString readerAnnotationTypeLabel(reader::ReaderAnnotationType type);
    void revealBookmarkFromDrawer(const reader::ReaderBookmarkSnapshot& bookmark);
    void revealReaderAnnotationFromDrawer(const reader::ReaderAnnotationSnapshot& annotation);

    // ---- the drawer: contents, bookmarks, annotations, search
    // The panel for the tab (0 contents .. 3 search); embedded beside the page
    // or in the desktop workspace, else for the modal drawer.
    ReaderEditorDrawerPanel* buildReaderEditorDrawer(bool embedded, int tab, bool showContentsTab, QWidget* parent);
    // Saves, drops the focus, then docks the drawer on that tab or opens it modally.
    void openReaderEditorDrawer(int tab);
    // The workspace rail's annotations and search: the drawer over the page.
    void openDesktopToolDrawer(int tab);
    void showModalDrawer(int tab);
    void toggleDrawerMode();
    bool isDrawerPinned() const { return drawerPinned_; }
    int drawerTab() const { return drawerTab_; }
    // Null unless docked / open.
    ReaderEditorDrawerPanel* dockedDrawer() const;
    ReaderEditorModalDrawer* modalDrawer() const;
    void closeDrawerIfNeeded();
    // Replaces the location with the chapter, carrying what to reveal there.
    void openChapter(const QString& chapterId, const QList<QPair<QString, QString>>& query = {});
    QCoro::Task<void> revealSearchResultFromDrawer(ChapterWorkSearchHit hit);

    // ---- targets given in the route: each waits for the editor, a while
    static constexpr int kInitialRevealAttempts = 24;
    static constexpr std::chrono::milliseconds kInitialRevealPause{100};
    QCoro::Task<void> revealInitialAnnotationWhenReady();
    QCoro::Task<void> revealInitialBookmarkWhenReady();
    QCoro::Task<void> revealInitialSearchQueryWhenReady();
    // The hit at the route's offset in the chapter's stored text; none without
    // an offset or when the text there no longer matches.
    QCoro::Task<std::optional<reader::ReaderTextLocator>> buildInitialSearchLocator(QString searchText);

    // ---- sheets
    reader::ReaderThemePalette resolvePalette() const;
    // The stored style, read once at the start; a usable one replaces the starting style.
    void loadReaderStyle();
    QCoro::Task<void> ensureCustomFontReady(std::optional<QString> family);
    void handleReaderStyleChanged();
    // The page theme and the background from the current style.
    void applyPageLook();
    // The style sheets; each change goes to the style controller at once.
    QCoro::Task<void> showTypesetSheet();
    QCoro::Task<void> showBrightnessSheet();
    QCoro::Task<void> showEditorSettingsSheet();
    // A picked picture stored in the workspace; blank when it could not be stored.
    QCoro::Task<std::optional<QString>> pickWriterBackgroundImage();
    // Every option sheet of the page opens here; none when dismissed.
    QCoro::Task<std::optional<QVariant>> showReaderEditorPanelSheet(app::AppPanelContent content,
                                                                    ReaderEditorPanelSheetOptions options = {});
    QCoro::Task<void> showHistoryVersionsSheet();
    bool offersChapterSummary() const { return bool(services_.sheets.chapterDetail); }
    QCoro::Task<void> openChapterSummarySheet();
    QCoro::Task<void> openTitleGenerationSheet();
    // A fresh body that loads the chapter again from storage.
    void reloadEditorContent();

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
    void resizeEvent(QResizeEvent* event) override;

private:
    LibraryChapterEditorBody makeBody() const;
    void refresh();
    void ensureContent();
    void dropContent();
    void connectContent();
    void registerWithRegistry();
    void unregisterFromRegistry();
    void updateWritingModeController();
    // Key sounds follow the body's settings; desktop editing only.
    void syncTypingSounds();
    // The process-wide engine over the copied assets; none without them.
    desktop::DesktopTypingSoundEngine* keySoundEngine() const;
    void loadWorkSettings();
    QCoro::Task<void> runLoadWorkSettings(int generation);
    QCoro::Task<void> runLoadAiEnabled(int generation);
    void applySaveState(bool saving, bool dirty, bool failed);
    QCoro::Task<bool> flushOrRecover();
    void leave();
    void notifyRegistry();
    void changed();
    void syncDesktopHeader();
    void loadReadingState();
    void syncDrawerPlacement();
    void startInitialReveals(bool annotation, bool bookmark, bool search);
    // The body has a document to reveal in.
    bool isEditorReady() const;
    SingleShotTimer& delays() const;
    QCoro::Task<std::optional<reader::ReaderAnnotationComposerResult>> showAnnotationComposer(
        reader::ReaderAnnotationComposerInput input);
    qint64 nowMs() const;
    // Unique within the page: a second annotation in the same millisecond takes the next one.
    qint64 nextAnnotationMs();
    // True when task ran through; a failure is logged and shown.
    QCoro::Task<bool> reportFailure(QCoro::Task<void> task, QString what);
    void showErrorToast(const QString& message);
    QString desktopHeaderName() const;
    void buildReaderChrome();
    // Places the chrome views for the state and gives the body its inset.
    void syncReaderChrome();
    void chromeChanged(bool changedState);
    QCoro::Task<void> openReaderEditorMoreMenu(QPointer<QWidget> anchor);

    LibraryChapterEditorPageArguments arguments_;
    LibraryChapterEditorPageServices services_;
    std::unique_ptr<reader::ReaderStyleController> styleController_;
    ReaderEditorStyleStore styleStore_;
    ReaderEditorBackground* background_ = nullptr;
    QPointer<desktop::DesktopWritingModeController> writingModeController_;
    // The controller that holds the page's chapter tools, if any.
    QPointer<desktop::DesktopWritingModeController> toolsController_;
    desktop::DesktopTypingSoundListener* typingSounds_ = nullptr;
    QStackedLayout* layout_;
    QVBoxLayout* column_;
    QHBoxLayout* bodyRow_ = nullptr;
    QPointer<ReaderEditorDrawerPanel> dockedDrawer_;
    QWidget* dockDivider_ = nullptr;
    QPointer<ReaderEditorModalDrawer> modalDrawer_;
    bool drawerPinned_ = false;
    int drawerTab_ = 0;
    DesktopChapterEditorHeader* header_ = nullptr;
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
    library::ChapterNumberStyle chapterNumberStyle_ = library::ChapterNumberStyle::ChapterArabic;
    QString genreStorage_;
    bool isSaving_ = false;
    bool hasUnsavedChanges_ = false;
    bool saveFailed_ = false;
    bool isReadOnly_ = false;
    bool aiEnabled_ = true;
    ReaderEditorChromeState chrome_;
    ReaderEditorTopBar* topBar_ = nullptr;
    ReaderEditorEditingHeader* editingHeader_ = nullptr;
    ReaderEditorBottomBar* bottomBar_ = nullptr;
    QPointer<ReaderEditorFloatingChromeButton> floatingButton_;
    std::vector<reader::ReaderBookmarkSnapshot> bookmarks_;
    bool bookmarked_ = false;
    std::vector<reader::ReaderAnnotationSnapshot> chapterAnnotations_;
    qint64 lastAnnotationMs_ = 0;
    int readingStateGeneration_ = 0;
    QList<QPair<QString, int>> characterMentionCounts_;
    QList<QPair<QString, int>> sceneTagCounts_;
    QDateTime now_ = QDateTime::currentDateTime();
};

}  // namespace quillory::chapter_page
