#pragma once
// The screen on which a work is read, one chapter at a time: page by page,
// or scrolled for document chapters. It shows the loading, failed and
// reading states of its controller, turns pages on taps in the page's
// halves, the arrow, page and space keys and the wheel (one notch, one
// page), and saves the place when the application goes inactive or quits,
// and when the reader is left; its back action waits for that save. The
// screen is kept awake only while the book is read aloud.

#include "features/comments/domain/comment_repository.h"
#include "features/online_store/domain/online_store_work_item.h"
#include "features/reader/application/reader_device_services.h"
#include "features/reader/application/reader_page_controller.h"
#include "features/reader/application/reader_page_marks.h"
#include "features/reader/application/reader_wake_lock.h"
#include "features/reader/presentation/reader_page_selection.h"
#include "platform/system/screen_keep_awake.h"
#include "shell/app_route.h"

#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QStackedLayout;

namespace quillory::images {
class ImageLoader;
}
namespace quillory::platform {
class PreferenceStore;
}
namespace quillory::assets {
class FolderAppAssetStore;
}
namespace quillory::appearance {
class AppBackgroundImages;
}
namespace quillory::appearance {
class RuntimeFontLoader;
}
namespace quillory::cover {
class CoverFontService;
}
namespace quillory::app {
class AppClipboardService;
class AppFilePicker;
class AppNavigator;
class AppPanel;
class AppToastService;
class AppUrlLauncher;
}  // namespace quillory::app

namespace quillory::reader {

class ReaderBackgroundLayer;
class ReaderChrome;
class ReaderDrawer;
enum class ReaderDrawerTab;
class ReaderSlideDrawer;
struct ReaderBookSnapshot;
class ReaderSettingsSheet;
enum class ReaderSettingsTab;
class ReaderContentView;
class ReaderTapOverlay;
class ReaderSelectionToolbar;

class ReaderExitFlush;

struct ReaderPageDependencies {
    ReaderPageServices controller;
    // Each may be null: images show their placeholder, pictures and toasts
    // are left out, links stay unopened, back does nothing.
    images::ImageLoader* imageLoader = nullptr;
    const assets::FolderAppAssetStore* assets = nullptr;
    std::shared_ptr<appearance::AppBackgroundImages> backgroundImages;
    std::shared_ptr<const app::AppToastService> toast;
    std::shared_ptr<const app::AppUrlLauncher> links;
    // Copies of a selection; none: the system clipboard.
    std::shared_ptr<app::AppClipboardService> clipboard;
    std::function<app::AppNavigator*()> navigator;
    // Makes a custom reading font available; its family, or none.
    std::function<QCoro::Task<std::optional<QString>>(QString code)> loadFontFamily;
    // The typesetting sheet's fonts; without them it does not open.
    std::shared_ptr<cover::CoverFontService> fonts;
    appearance::RuntimeFontLoader* fontLoader = nullptr;
    // Picks a background picture; none: the sheet's pick gives nothing.
    std::shared_ptr<const app::AppFilePicker> filePicker;
    // Where a picked background picture is copied to.
    QString imageFolder;
    // The search history and each work's last query; none: kept for this run.
    std::shared_ptr<platform::PreferenceStore> preferences;
    // Never null.
    std::shared_ptr<platform::ScreenKeepAwake> keepAwake = std::make_shared<platform::NoopScreenKeepAwake>();
    // The exit's wait for the open readers' last place; none: the quit's own save only.
    std::shared_ptr<ReaderExitFlush> exitFlush;
    // A comment panel's sheet over the page, done when it closes; none: no comments at all.
    std::function<QCoro::Task<void>(QWidget* anchor, std::shared_ptr<comments::CommentRepository> source,
                                    comments::CommentTarget target)>
        openComments;
    // Pushes a route above the reader by name with its path parameters.
    std::function<void(const QString& name, const QHash<QString, QString>& path)> push;
    // A refused favourite or follow: sign-in for a signed-out user, the retry notice otherwise.
    std::function<void()> loginRequired;
};

class ReaderPage : public QWidget, public app::AppRoutePopGuard {
    Q_OBJECT

public:
    ReaderPage(ReaderPageInputs inputs, ReaderPageDependencies dependencies, QWidget* parent = nullptr);
    ~ReaderPage() override;

    ReaderPageController& controller() { return *controller_; }
    // The store's view of the book on screen; none without a store or for a
    // book without store item or author id.
    std::optional<online_store::OnlineStoreWorkItem> buildRemoteStoreWorkItem() const;
    ReaderContentView& contentView() { return *content_; }
    ReaderChrome& chrome() { return *chrome_; }
    // The back action: saves, then leaves through the exit handler or the route.
    QCoro::Task<void> requestExit();
    // The shell's back runs the same exit; it pops once the place is saved.
    bool allowsPop() override;

    // The sheets of the bars; each change is applied and saved at once.
    QCoro::Task<void> showTypesetSheet();
    QCoro::Task<void> showBrightnessSheet();
    QCoro::Task<void> showSettings(ReaderSettingsTab initialTab);
    // The stored copy of a picked picture; none when cancelled or not stored.
    QCoro::Task<std::optional<QString>> pickReaderBackgroundImage();

    // The drawer: docked beside the page (the flag on and a window at least
    // 900 wide) it only switches its tab, else it slides in on that tab.
    void openDrawer(ReaderDrawerTab tab);
    void showToc();
    void showAnnotations();
    void toggleDrawerMode();
    bool drawerDocks() const;
    // Null until the book is in.
    ReaderDrawer* drawer() const { return drawer_; }
    // Null while the sliding drawer is closed.
    ReaderSlideDrawer* slideDrawer() const;
    // Bookmarks and annotations made while reading.
    ReaderPageMarks& marks() { return *marks_; }
    // Null while no selection offers it.
    ReaderSelectionToolbar* selectionToolbar() const;
    // The reader's own composer, in its colours.
    QCoro::Task<std::optional<ReaderAnnotationDraft>> openAnnotationComposer(ReaderAnnotationComposerRequest request);

    // The comment source of the book on screen: the device's annotations for
    // the author's own works, the given source for store books, none for a
    // published preview or a book without a comment target.
    std::shared_ptr<comments::CommentRepository> activeCommentRepository();
    bool commentsAvailable();
    // The comments of a chapter, or of one of its paragraphs (counted from 0).
    QCoro::Task<void> showRemoteComments(QString chapterId, std::optional<qint64> paragraphIndex = std::nullopt);

    // A store book's favourite and author follow; a failure sends a signed-out
    // user to sign-in and shows others the retry notice (loginRequired).
    QCoro::Task<void> toggleRemoteFavorite();
    QCoro::Task<void> toggleRemoteAuthorFollow();
    void openRemoteCommunity();

    // Seeks within the chapter and steps to its neighbours.
    QCoro::Task<void> showReadingControls();
    // Moves the paged view to the page at progress (0..1) through the chapter.
    void jumpToCurrentChapterProgress(double progress);
    int jumpTarget() const { return jumpTarget_; }
    int jumpCounter() const { return jumpCounter_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void showReading();
    void ensureCustomFont(const std::optional<QString>& family);
    void flushInBackground();
    void syncWakeLock();
    void layoutReadingLayers();
    void updateChrome();
    void showMessage(const QString& text);
    void applyStyleChange();
    void settingsChanged();
    // A centred dialog on the desktop, in the reader's sheet colours.
    QCoro::Task<std::optional<QVariant>> openSheet(std::function<QWidget*()> content, QString name, bool dragHandle,
                                                   std::optional<double> maxHeightFraction = std::nullopt);
    QCoro::Task<std::optional<QVariant>> openPanelSheet(std::function<QWidget*(app::AppPanel&)> content, QString name,
                                                        bool dragHandle,
                                                        std::optional<double> maxHeightFraction = std::nullopt);
    void showSelectionToolbar(const ReaderPageSelection& selection);
    void hideSelectionToolbar();
    void runSelectionAction(const ReaderPageSelection& selection, const QString& action);
    void updateDrawer();
    ReaderDrawer& ensureDrawer();
    void closeSlideDrawer();
    void layoutDrawer();
    void toggleTts();
    void testTtsVoice();
    void stopTts();
    // Builds the read-aloud tab again after the read-aloud state moved.
    void bumpTtsUiTick();
    QString ttsChapterTitle() const;
    QString ttsProgressLabel() const;
    QCoro::Task<void> sendStoreChange(bool favorite);

    std::unique_ptr<ReaderPageController> controller_;
    ReaderPageDependencies dependencies_;
    std::shared_ptr<comments::CommentRepository> localComments_;
    std::unique_ptr<ReaderPageMarks> marks_;
    QPointer<ReaderSelectionToolbar> toolbar_;
    QStackedLayout* states_;
    QWidget* loading_;
    QLabel* message_;
    QWidget* reading_;
    ReaderBackgroundLayer* background_;
    ReaderContentView* content_;
    ReaderChrome* chrome_;
    ReaderTapOverlay* taps_;
    ReaderBatteryService batteryService_;
    ReaderTtsService tts_;
    ReaderScreenBrightnessService screenBrightness_;
    QPointer<ReaderSettingsSheet> settingsSheet_;
    ReaderWakeLock wakeLock_;
    bool shown_ = false;
    std::optional<ReaderBatterySnapshot> battery_;
    int wheelRemainder_ = 0;
    bool leaveApproved_ = false;
    QString fontRequested_;
    ReaderDrawer* drawer_ = nullptr;
    QWidget* drawerDivider_ = nullptr;
    QPointer<ReaderSlideDrawer> slide_;
    bool drawerDockedFlag_ = false;
    std::shared_ptr<const ReaderBookSnapshot> drawerBook_;
    QString drawerBookSignature_;
    int jumpTarget_ = 0;
    int jumpCounter_ = 0;
    std::shared_ptr<bool> alive_;
    quint64 exitFlushId_ = 0;
};

}  // namespace quillory::reader
