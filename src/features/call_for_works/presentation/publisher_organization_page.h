#pragma once
// The user's application to have a publisher organisation verified: the
// current standing, the form with a logo and a proof image, and the past
// review requests. It follows the sign-in state: signed out it asks for a
// sign-in, and each new account loads afresh. An answer that arrives after
// the account changed is dropped, and a change of account clears the form,
// so one account's details are never sent under another.

#include "features/call_for_works/data/publisher_organization_repository.h"
#include "features/call_for_works/presentation/call_record_model.h"
#include "shell/app_confirm_dialog.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace quillory::app {
class AppNavigator;
}
namespace quillory::images {
class ImageLoader;
}
namespace quillory::user {
class UserAvatarServices;
class UserSessionController;
}

namespace quillory::calls {

class PublisherOrganizationImageField;
class PublisherOrganizationStatusCard;

struct PublisherOrganizationServices {
    std::shared_ptr<PublisherOrganizationRepository> repository;
    std::shared_ptr<user::UserSessionController> session;
    // Picking, cropping and uploading images; none: no upload.
    std::shared_ptr<user::UserAvatarServices> avatars;
    std::shared_ptr<images::ImageLoader> images;
    std::function<void(const QString& text)> snack;
    std::function<app::AppNavigator*()> navigator;
    std::function<QCoro::Task<bool>(QWidget* anchor, app::AppConfirmation confirmation)> confirm;
    // The storage-full dialog; the shell's when none.
    std::function<QCoro::Task<void>(QWidget* anchor)> showStorageFull;
};

class PublisherOrganizationPage final : public QWidget {
    Q_OBJECT

public:
    PublisherOrganizationPage(PublisherOrganizationServices services, QWidget* parent = nullptr);

    bool isSignedIn() const;
    bool isLoading() const { return loading_; }
    bool isSubmitting() const { return submitting_; }
    bool canSubmit() const;
    const std::optional<QString>& selectedCategory() const { return category_; }
    const std::optional<QString>& logoUrl() const { return logoUrl_; }
    const std::optional<QString>& proofUrl() const { return proofUrl_; }
    const std::optional<QString>& loadedUserId() const { return loadedUserId_; }
    PublisherOrganizationStatusCard* statusCard() const { return status_; }

    void submit();
    void pickLogo();
    void pickProof();

Q_SIGNALS:
    // A load, a submission or an upload has ended.
    void settled();

private:
    enum class Image { logo, proof };
    QWidget* buildForm();
    void sessionChanged();
    void clearForm();
    QCoro::Task<void> load();
    QCoro::Task<void> runSubmit();
    QCoro::Task<void> pickAndUpload(Image image);
    void applyValues();
    void refresh();
    std::optional<QString> currentUserId() const;

    PublisherOrganizationServices services_;
    QStackedWidget* stack_;
    PublisherOrganizationStatusCard* status_;
    QWidget* draftNotice_;
    QLineEdit* name_;
    QComboBox* categories_;
    QLineEdit* roleTitle_;
    QLineEdit* contactName_;
    QLineEdit* contactPhone_;
    QLineEdit* contactEmail_;
    PublisherOrganizationImageField* logo_;
    PublisherOrganizationImageField* proof_;
    QPushButton* submit_;
    QLabel* submitHint_;
    QWidget* history_;
    CallRecordModel<PublisherOrganizationRequest>* requests_;

    QList<PublisherCategoryOption> categoryOptions_;
    std::optional<PublisherOrganization> organization_;
    std::optional<PublisherOrganizationDraft> draft_;
    std::optional<QString> category_;
    std::optional<QString> logoUrl_;
    std::optional<QString> proofUrl_;
    std::optional<QString> loadedUserId_;
    // Whose form it is: a change of account clears it.
    std::optional<QString> formUserId_;
    bool loading_ = false;
    bool submitting_ = false;
    bool uploadingLogo_ = false;
    bool uploadingProof_ = false;
};

}  // namespace quillory::calls
