#pragma once
// The invitation share page: the QR poster of a public link that carries an
// invite code, with its copy and share actions. Personal mode shares the
// user's own code; academy mode (an academy id given) the academy's share
// code; with a share context it shares a community page instead of the
// plain invitation. Signed out it offers the site link and the sign-in.

#include "features/invite/domain/invite_models.h"
#include "features/invite/domain/invite_share_links.h"
#include "features/invite/presentation/invite_page_parts.h"

#include <QCoroTask>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace quillory::app {
class AppClipboardService;
class AppShareService;
}
namespace quillory::images {
class ImageLoader;
}
namespace quillory::platform {
class PictureGallerySaver;
}

namespace quillory::invite {

class InviteQrCard;

struct InviteShareServices {
    InvitePageServices page;
    std::shared_ptr<app::AppClipboardService> clipboard;
    std::shared_ptr<app::AppShareService> share;
    std::shared_ptr<platform::PictureGallerySaver> gallery;
    // The product's web site: the links' base.
    QUrl webSite;
    QString assetFolder;
    // Where the poster pictures are written; the card's own folder when empty.
    QString pictureFolder;
    // Loads the inviter's picture on the poster.
    std::shared_ptr<images::ImageLoader> images;
};

struct InviteShareOptions {
    std::optional<QString> communityId;
    std::optional<QString> communityInviteCode;
    std::optional<QString> communityName;
    std::optional<ShareContext> context;
};

class InviteSharePage final : public QWidget {
    Q_OBJECT

public:
    InviteSharePage(InviteShareServices services, InviteShareOptions options, QWidget* parent = nullptr);
    ~InviteSharePage() override;

    bool isCommunityMode() const;
    QString targetPath() const;
    QString effectiveLink() const;
    QString shownCode() const;
    QString posterInviterLabel() const;
    QString posterCommunityName() const;
    // The poster card shown now, none without a poster.
    InviteQrCard* card() const;
    const std::optional<QString>& shareCodeError() const { return shareCodeError_; }
    bool isLoading() const { return loading_; }
    // Loads finished so far.
    int finishedLoads() const { return finishedLoads_; }

    // "你还不是该书院成员…" for "not_a_member", the disabled text for
    // "share_code_disabled", else the load error.
    static QString mapShareCodeError(const QString& failureText);

Q_SIGNALS:
    // A load finished.
    void settled();

private:
    ShareContext shareContextFor(const QString& code) const;
    QString publicLink(const QString& code) const;
    void rebuild();
    QWidget* signedOutBody();
    QWidget* signedInBody();
    QWidget* posterSection(bool signedIn);
    void loadData();
    QCoro::Task<void> load();
    void copyInviteCode(const QString& code);
    void copyDownloadLink();
    void copyText(const QString& text, const QString& notice);
    QCoro::Task<void> shareToWeChat(QString link);

    InviteShareServices services_;
    InviteShareOptions options_;
    std::optional<InviteMeData> me_;
    std::optional<CommunityShareCodeData> shareCode_;
    std::optional<QString> shareCodeError_;
    bool loading_ = false;
    int finishedLoads_ = 0;
    std::optional<QString> loadError_;
    int listener_ = 0;
    QVBoxLayout* column_ = nullptr;
    QWidget* body_ = nullptr;
};

// The entity share route's page: the share page of a community entity's link.
// A path the links do not lead to shows the error line instead.
class EntitySharePage final : public QWidget {
    Q_OBJECT

public:
    struct Arguments {
        QString title;
        QString path;
        std::optional<QString> subtitle;
        std::optional<QString> communityId;
        std::optional<QString> communityName;
    };

    EntitySharePage(InviteShareServices services, Arguments arguments, QWidget* parent = nullptr);

    // "unified-share-" + path + "-" + academy id: the inner page's name.
    static QString innerKey(const Arguments& arguments);
    InviteSharePage* inner() const { return inner_; }

private:
    InviteSharePage* inner_ = nullptr;
};

}  // namespace quillory::invite
