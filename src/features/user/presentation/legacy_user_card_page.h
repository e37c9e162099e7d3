#pragma once
// The user card of the signed-in author's legacy-edition account, kept by
// the server: a portrait picture with a short summary, shown as a preview
// and edited below it. A load belongs to the user it was started for.

#include "features/user/domain/legacy_ambrel_account.h"
#include "features/user/presentation/user_auth_navigation.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace quillory::app {
class AppToastService;
}
namespace quillory::controls {
class AppBusyIndicator;
}
namespace quillory::images {
class ImageLoader;
}

namespace quillory::user {

class LegacyCardImage;
class UserAuthRepository;
class UserAvatarServices;
class UserFormField;
class UserSessionNotifier;

struct LegacyUserCardPageServices {
    UserSessionNotifier* session = nullptr;
    // The account client with the card operations; none: nothing loads or saves.
    std::shared_ptr<UserAuthRepository> account;
    // None: no image button.
    std::shared_ptr<UserAvatarServices> avatars;
    std::shared_ptr<app::AppToastService> toast;
    std::shared_ptr<images::ImageLoader> imageLoader;
    UserAuthNavigation navigation;
};

class LegacyUserCardPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kImageWidthShare = 0.46;
    static constexpr int kImageMinWidth = 120;
    static constexpr int kImageMaxWidth = 260;

    // The picture's frame for a preview area of the given width: a 2:3 portrait.
    static QSize previewImageSize(int availableWidth);

    explicit LegacyUserCardPage(LegacyUserCardPageServices services, QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    bool isSaving() const { return saving_; }
    bool isUploadingImage() const { return uploadingImage_; }
    const std::optional<QString>& cardImageUrl() const { return imageUrl_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadFor();
    void applyCard(const LegacyAmbrelUserCard& card);
    void refresh();
    void showForm(QWidget* form);
    void showMessage(const QString& text) const;

    QCoro::Task<void> fetch(QString userId, QString token);
    QCoro::Task<void> save();
    QCoro::Task<void> replaceImage();

    LegacyUserCardPageServices services_;
    std::optional<QString> imageUrl_;
    std::optional<QString> loadedUserId_;
    QString writingPreference_;
    QString organization_;
    bool loading_ = false;
    bool saving_ = false;
    bool uploadingImage_ = false;

    QWidget* forms_ = nullptr;
    QWidget* signIn_ = nullptr;
    QWidget* progress_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* preview_ = nullptr;
    LegacyCardImage* image_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* productId_ = nullptr;
    QPushButton* imageButton_ = nullptr;
    controls::AppBusyIndicator* imageBusy_ = nullptr;
    QWidget* imageBlock_ = nullptr;
    UserFormField* age_ = nullptr;
    UserFormField* occupation_ = nullptr;
    UserFormField* location_ = nullptr;
    UserFormField* genre_ = nullptr;
    UserFormField* style_ = nullptr;
    UserFormField* quilloryId_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace quillory::user
