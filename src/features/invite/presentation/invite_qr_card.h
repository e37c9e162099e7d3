#pragma once
// The poster block of the invitation share page: the poster, a line under it
// and three buttons (share the poster as a picture, copy the code, copy the
// link). The card knows nothing of invitations: the page gives every text,
// the link, the code and both copy actions. Sharing captures the poster at
// three device pixels per logical pixel into a PNG in a folder of the
// application's own; where the system cannot share files the picture is
// kept in the user's pictures instead and the snack bar says where.

#include "features/invite/presentation/invite_share_poster.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

namespace quillory::app {
class AppShareService;
}
namespace quillory::images {
class ImageLoader;
}
namespace quillory::platform {
class PictureGallerySaver;
}

namespace quillory::invite {

struct InviteQrCardServices {
    std::shared_ptr<app::AppShareService> share;
    std::shared_ptr<platform::PictureGallerySaver> gallery;
    std::function<void(const QString&)> snack;
    // The folder the card writes its pictures into; under the cache location when empty.
    QString pictureFolder;
    QString assetFolder;
    // Loads the inviter's picture; none leaves its circle empty.
    std::shared_ptr<images::ImageLoader> images;
};

struct InviteQrCardTexts {
    QString description;
    QString shareLabel;
    QString shareSubject;
    QString failureMessage;
    std::optional<QString> copyCodeLabel;
    std::optional<QString> copyLinkLabel;
};

class InviteQrCard final : public QWidget {
    Q_OBJECT

public:
    InviteQrCard(InviteQrCardServices services, QWidget* parent = nullptr);

    void setContent(InvitePosterContent poster, InviteQrCardTexts texts, std::function<void()> onCopyCode,
                    std::function<void()> onCopyLink);
    InviteSharePoster* poster() const { return poster_; }
    bool isBusy() const { return busy_; }
    void shareImage();

    // The folder under the cache location, made 0700.
    static QString defaultPictureFolder();

Q_SIGNALS:
    // An image share finished, either way.
    void shared();

private:
    QCoro::Task<void> runShare();
    QCoro::Task<void> loadAvatar(QString address);
    void setBusy(bool busy);
    void fail();

    InviteQrCardServices services_;
    InviteQrCardTexts texts_;
    std::function<void()> onCopyCode_;
    std::function<void()> onCopyLink_;
    bool busy_ = false;
    InviteSharePoster* poster_ = nullptr;
    QLabel* description_ = nullptr;
    QPushButton* shareButton_ = nullptr;
    QToolButton* copyCode_ = nullptr;
    QToolButton* copyLink_ = nullptr;
};

}  // namespace quillory::invite
