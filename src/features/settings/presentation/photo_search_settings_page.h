#pragma once
// The access keys of the photo services: read from the secure store when the
// page opens, checked and saved in one press, and handed to the app's photo
// search at once.

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quillory::app {
class AppNavigator;
class AppToastService;
}  // namespace quillory::app

namespace quillory::platform {
class OnlinePhotoSearchClient;
}

namespace quillory::settings {

class PhotoSearchKeyStore;

struct PhotoSearchSettingsPageServices {
    std::shared_ptr<PhotoSearchKeyStore> keys;
    // The app's one photo search; none in a bare host.
    std::shared_ptr<platform::OnlinePhotoSearchClient> photoSearch;
    std::shared_ptr<const app::AppToastService> toasts;
    std::function<app::AppNavigator*()> navigator;
};

class PhotoSearchSettingsPage final : public QWidget {
    Q_OBJECT

public:
    explicit PhotoSearchSettingsPage(PhotoSearchSettingsPageServices services, QWidget* parent = nullptr);

    QCoro::Task<void> load();
    QCoro::Task<void> save();

Q_SIGNALS:
    // A load or a save finished and the page shows its outcome.
    void settled();

private:
    QWidget* buildAppBar();
    void setBusy(bool busy);

    PhotoSearchSettingsPageServices services_;
    QLineEdit* unsplash_;
    QLineEdit* pixabay_;
    QCheckBox* show_;
    QLabel* error_;
    QPushButton* saveButton_;
};

}  // namespace quillory::settings
