#pragma once
// The invitation poster: the theme's background picture under a darkening
// gradient, the heading with its shadows, the QR plate of the link and the
// footer with the code and the inviter (or the app's title). At most 360
// wide at 4:5 with rounded corners. Every text is plain text. The poster
// draws itself in logical units, so a capture at any pixel ratio is sharp.

#include "features/invite/domain/invite_share_poster_theme.h"
#include "shared/images/qr_code_image.h"

#include <QImage>
#include <QTransform>
#include <QWidget>

#include <optional>

namespace quillory::invite {

struct InvitePosterContent {
    QString link;
    QString inviteCode;
    QString appTitle;
    InviteSharePosterType type = InviteSharePosterType::friendInvite;
    QString title;
    QString subtitle;
    std::optional<QString> inviterLabel;
    std::optional<QString> avatarUrl;
    std::optional<QString> codeLabel;
};

class InviteSharePoster final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 360;
    static constexpr int kMinWidth = 300;

    // assetFolder: the folder behind "assets/..." paths.
    explicit InviteSharePoster(QString assetFolder, QWidget* parent = nullptr);

    void setContent(InvitePosterContent content);
    // The inviter's picture once loaded; until then its circle is empty.
    void setAvatar(QImage avatar);
    bool hasAvatarPicture() const { return !avatar_.isNull(); }
    const InvitePosterContent& content() const { return content_; }
    // The background's asset path.
    QString backgroundAsset() const;
    bool showsCodeLine() const;
    bool showsAvatar() const;
    // The room for the code's modules, in logical units; empty without a code.
    QRectF qrArea() const;
    // The square the modules are painted in under a painter's device transform: centred in
    // qrArea, each module a whole number of device pixels from a device-pixel corner, so the
    // code scans at every width and scale. Empty without a code.
    QRectF qrSquare(const QTransform& toDevice) const;
    const std::optional<images::QrModules>& qrModules() const { return modules_; }

    // The poster as laid out, at that many device pixels per logical pixel;
    // a null image when it is not laid out.
    QImage capture(qreal pixelRatio) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF posterRect() const;
    QRectF plateRect() const;
    void paintPoster(QPainter& painter) const;

    QString assetFolder_;
    InvitePosterContent content_;
    std::optional<images::QrModules> modules_;
    QImage background_;
    QImage avatar_;
};

}  // namespace quillory::invite
