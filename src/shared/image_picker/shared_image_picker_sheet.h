#pragma once
// The picture chooser of the cover designer: the built-in pictures and the
// photo search of the two outside services as three tabs over one
// ImagePickerController. It stays open after a pick; the caller closes it.

#include "shared/image_picker/image_picker_controller.h"
#include "shared/image_picker/preset_picture_source.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QTimer;

namespace quillory::assets {
class AppAssetStore;
}
namespace quillory::images {
class ImageLoader;
}
namespace quillory::cards {
class ElidedLabel;
}
namespace quillory::image_picker {

class PickerGrid;
class PickerImageCell;

// Everything the sheet reads through; all must outlive it.
struct SharedImagePickerServices {
    platform::OnlinePhotoSearchClient& photos;
    images::ImageLoader& images;
    const assets::AppAssetStore& assets;
    PresetPictureSource& presets;
};

class SharedImagePickerSheet : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 420;
    static constexpr int kGap = 8;
    static constexpr int kPresetColumns = 4;
    static constexpr int kOnlineColumns = 3;
    // Scrolling this close to the end of the results asks for the next page.
    static constexpr int kLoadMoreDistance = 100;

    SharedImagePickerSheet(SharedImagePickerServices services, ImagePickerController::PickedFn onPicked,
                           ImagePickerController::PersistFn persist, QString initialSource,
                           QWidget* parent = nullptr);
    ~SharedImagePickerSheet() override;

    const ImagePickerController& controller() const { return *controller_; }
    // The preset grid holds catalogue entries once they arrived.
    bool presetsLoaded() const { return presetsLoaded_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTabs();
    QWidget* buildSearchRow();
    QWidget* buildPresetPage();
    QWidget* buildOnlinePage();
    QScrollArea* scrollOver(PickerGrid* grid);

    void chooseTab(const QString& filter);
    void startSearch();
    void refresh();
    void refreshOnlineGrid();
    void showSnackBar(const QString& text);
    void maybeLoadMore();

    QCoro::Task<> loadPresets();
    void fillPresets(const QList<PresetPicture>& items);
    QCoro::Task<> loadPreview(QPointer<PickerImageCell> cell, QString assetPath);
    QCoro::Task<> loadThumbnail(QPointer<PickerImageCell> cell, QString address);

    SharedImagePickerServices services_;
    ImagePickerController* controller_;
    QString initialSource_;
    bool opened_ = false;
    bool presetsLoaded_ = false;

    QButtonGroup* tabs_ = nullptr;
    cards::ElidedLabel* credit_ = nullptr;
    QWidget* searchRow_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* presetPage_ = nullptr;
    QStackedWidget* presetStates_ = nullptr;
    PickerGrid* presetGrid_ = nullptr;
    QWidget* onlinePage_ = nullptr;
    QStackedWidget* onlineStates_ = nullptr;
    QLabel* onlineMessage_ = nullptr;
    QWidget* onlineBusy_ = nullptr;
    QScrollArea* onlineScroll_ = nullptr;
    PickerGrid* onlineGrid_ = nullptr;
    QLabel* snackBar_ = nullptr;
    QTimer* snackBarTimer_ = nullptr;

    // What the online grid's result cells show, in order.
    QList<SharedOnlinePicture> shown_;
    QList<PickerImageCell*> resultCells_;
    QWidget* moreCell_ = nullptr;
};

}  // namespace quillory::image_picker
