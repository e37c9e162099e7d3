#pragma once
// The screen on which a work is read, one chapter at a time: page by page,
// or scrolled for document chapters. It shows the loading, failed and
// reading states of its controller, turns pages on taps in the page's
// halves, the arrow, page and space keys and the wheel (one notch, one
// page), and saves the place when the application goes inactive or quits,
// and when the reader is left; its back action waits for that save. The
// screen is kept awake only while the book is read aloud.

#include "features/reader/application/reader_device_services.h"
#include "features/reader/application/reader_page_controller.h"
#include "features/reader/application/reader_wake_lock.h"
#include "platform/system/screen_keep_awake.h"
#include "shell/app_route.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QStackedLayout;

namespace quillory::images {
class ImageLoader;
}
namespace quillory::assets {
class FolderAppAssetStore;
}
namespace quillory::appearance {
class AppBackgroundImages;
}
namespace quillory::app {
class AppNavigator;
class AppToastService;
class AppUrlLauncher;
}  // namespace quillory::app

namespace quillory::reader {

class ReaderBackgroundLayer;
class ReaderChrome;
class ReaderContentView;
class ReaderTapOverlay;

struct ReaderPageDependencies {
    ReaderPageServices controller;
    // Each may be null: images show their placeholder, pictures and toasts
    // are left out, links stay unopened, back does nothing.
    images::ImageLoader* imageLoader = nullptr;
    const assets::FolderAppAssetStore* assets = nullptr;
    std::shared_ptr<appearance::AppBackgroundImages> backgroundImages;
    std::shared_ptr<const app::AppToastService> toast;
    std::shared_ptr<const app::AppUrlLauncher> links;
    std::function<app::AppNavigator*()> navigator;
    // Makes a custom reading font available; its family, or none.
    std::function<QCoro::Task<std::optional<QString>>(QString code)> loadFontFamily;
    // Never null.
    std::shared_ptr<platform::ScreenKeepAwake> keepAwake = std::make_shared<platform::NoopScreenKeepAwake>();
};

class ReaderPage : public QWidget, public app::AppRoutePopGuard {
    Q_OBJECT

public:
    ReaderPage(ReaderPageInputs inputs, ReaderPageDependencies dependencies, QWidget* parent = nullptr);
    ~ReaderPage() override;

    ReaderPageController& controller() { return *controller_; }
    ReaderContentView& contentView() { return *content_; }
    ReaderChrome& chrome() { return *chrome_; }
    // The back action: saves, then leaves through the exit handler or the route.
    QCoro::Task<void> requestExit();
    // The shell's back runs the same exit; it pops once the place is saved.
    bool allowsPop() override;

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

    std::unique_ptr<ReaderPageController> controller_;
    ReaderPageDependencies dependencies_;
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
    ReaderWakeLock wakeLock_;
    bool shown_ = false;
    std::optional<ReaderBatterySnapshot> battery_;
    int wheelRemainder_ = 0;
    bool leaveApproved_ = false;
    QString fontRequested_;
    std::shared_ptr<bool> alive_;
};

}  // namespace quillory::reader
