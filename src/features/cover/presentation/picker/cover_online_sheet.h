#pragma once
// The online road of the cover chooser: a landscape photo found on one of
// the two photo services, downloaded and handed to the caller's uploader;
// the sheet closes with the address the uploader answered.
//
//     const std::optional<QString> address = co_await showCoverOnlineSheet(page, uploader, services);

#include "platform/photos/online_photo_search.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace quillory::images {
class ImageLoader;
}
namespace quillory::image_picker {
class PickerGrid;
class PickerImageCell;
}

namespace quillory::cover {

// Uploads one image; its address, or nothing or blank text when it failed.
using CoverUploader =
    std::function<QCoro::Task<std::optional<QString>>(QByteArray bytes, QString fileName, QString mimeType)>;

struct CoverOnlineServices {
    // None: every search fails as the service without a key does.
    std::shared_ptr<platform::OnlinePhotoSearchClient> photos;
    std::shared_ptr<images::ImageLoader> thumbnails;
    // The snack bar; none: failures of a download are silent.
    std::function<void(const QString&)> showMessage;
};

struct CoverOnlineSheetState {
    QString provider = QStringLiteral("unsplash");
    std::vector<platform::CoverPhotoHit> pictures;
    bool loading = true;
    std::optional<QString> error;
    // fullUrl of the photo being downloaded and uploaded.
    std::optional<QString> downloading;
};

class CoverOnlineSheet final : public QWidget {
    Q_OBJECT

public:
    CoverOnlineSheet(CoverUploader uploader, CoverOnlineServices services, QWidget* parent = nullptr);

    const CoverOnlineSheetState& state() const { return state_; }
    // A search of the current provider; the pictures on show stay until the hits come.
    QCoro::Task<void> load(QString query = {});
    // Another provider empties the pictures and searches without a query.
    void selectProvider(const QString& provider);
    QCoro::Task<void> downloadAndApply(platform::CoverPhotoHit picture);
    // The tiles on show, in order.
    QList<image_picker::PickerImageCell*> tiles() const;

Q_SIGNALS:
    // The uploader answered this address for the chosen photo.
    void chosen(const QString& address);

private:
    void showBody();
    void rebuildTiles();
    QCoro::Task<void> loadThumbnail(QPointer<image_picker::PickerImageCell> cell, QString address);

    CoverUploader uploader_;
    CoverOnlineServices services_;
    CoverOnlineSheetState state_;
    QLineEdit* search_ = nullptr;
    QToolButton* providerButton_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QLabel* bodyText_ = nullptr;
    QWidget* spinnerPage_ = nullptr;
    image_picker::PickerGrid* grid_ = nullptr;
};

QCoro::Task<std::optional<QString>> showCoverOnlineSheet(QWidget* context, CoverUploader uploader,
                                                         CoverOnlineServices services);

}  // namespace quillory::cover
