/*
 * Shows an invitation poster with buttons to share it as a picture and to copy the code or link.
 * setContent() supplies texts and callbacks and starts the avatar load; until then the copy
 * buttons stay disabled. Sharing renders the poster to a PNG file in a private folder and offers
 * it to the share service, or saves it to the gallery if sharing is unavailable. busy_ covers that
 * whole run and blocks a second one. Both coroutines can outlive the card, so they check a
 * QPointer after waiting.
 */
#include "features/invite/presentation/invite_qr_card.h"

#include "core/spawn_logged.h"
#include "l10n/app_localizations.h"
#include "platform/photos/picture_gallery_saver.h"
#include "shared/appearance/app_icon.h"
#include "shared/images/image_loader.h"
#include "shell/app_share_service.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::invite {
namespace {

constexpr qreal kCaptureRatio = 3;

// A folder only this user may enter; false when it cannot be made so.
bool ensurePrivateFolder(const QString& folder) {
    // mkpath also succeeds for a folder that exists, so the permissions are set again on each
    // share.
    if (!QDir().mkpath(folder)) return false;
    return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Pictures of earlier shares older than a day go.
void removeOldPictures(const QString& folder) {
    const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addDays(-1);
    // The pattern must match the file name built in runShare(). Other files in the folder are left
    // alone, which matters when the caller supplies pictureFolder.
    QDirIterator entries(folder, {QStringLiteral("invite_qr_*.png")}, QDir::Files);
    while (entries.hasNext()) {
        entries.next();
        if (entries.fileInfo().lastModified().toUTC() < dayAgo) QFile::remove(entries.filePath());
    }
}

}  // namespace

QString InviteQrCard::defaultPictureFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/invite-posters");
}

InviteQrCard::InviteQrCard(InviteQrCardServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("invite-qr-card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    poster_ = new InviteSharePoster(services_.assetFolder);
    column->addWidget(poster_, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    description_ = new QLabel;
    description_->setObjectName(QStringLiteral("invite-qr-description"));
    description_->setTextFormat(Qt::PlainText);
    description_->setWordWrap(true);
    description_->setProperty("appText", QStringLiteral("bodySmall"));
    description_->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(description_);
    column->addSpacing(12);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    shareButton_ = new QPushButton;
    shareButton_->setObjectName(QStringLiteral("invite-qr-share"));
    shareButton_->setProperty("appButton", QStringLiteral("outlined"));
    shareButton_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::share));
    shareButton_->setIconSize(QSize(18, 18));
    connect(shareButton_, &QPushButton::clicked, this, [this] { shareImage(); });
    row->addWidget(shareButton_, 2);
    const auto iconButton = [](const QString& name, appearance::AppIconRole role) {
        auto* button = new QToolButton;
        button->setObjectName(name);
        button->setIcon(appearance::AppIcon::icon(role));
        button->setIconSize(QSize(18, 18));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(36);
        return button;
    };
    copyCode_ = iconButton(QStringLiteral("invite-qr-copy-code"), appearance::AppIconRole::copy);
    // The callback is looked up at the click, so a later setContent() can replace it without a new
    // connection.
    connect(copyCode_, &QToolButton::clicked, this, [this] {
        if (onCopyCode_) onCopyCode_();
    });
    row->addWidget(copyCode_, 1);
    copyLink_ = iconButton(QStringLiteral("invite-qr-copy-link"), appearance::AppIconRole::link);
    connect(copyLink_, &QToolButton::clicked, this, [this] {
        if (onCopyLink_) onCopyLink_();
    });
    row->addWidget(copyLink_, 1);
    column->addLayout(row);
    // No callbacks are set yet, so this enables sharing and leaves both copy buttons disabled.
    setBusy(false);
}

void InviteQrCard::setContent(InvitePosterContent poster, InviteQrCardTexts texts, std::function<void()> onCopyCode,
                              std::function<void()> onCopyLink) {
    texts_ = std::move(texts);
    onCopyCode_ = std::move(onCopyCode);
    onCopyLink_ = std::move(onCopyLink);
    // Read before poster is moved from below; afterwards its address could no longer be relied on.
    const QString avatar = poster.avatarUrl.value_or(QString()).trimmed();
    poster_->setContent(std::move(poster));
    if (poster_->showsAvatar() && services_.images) {
        spawnLogged(loadAvatar(avatar), QStringLiteral("[InviteQrCard] avatar failed: "));
    }
    description_->setText(texts_.description);
    shareButton_->setText(texts_.shareLabel);
    copyCode_->setToolTip(texts_.copyCodeLabel.value_or(QString()));
    copyCode_->setAccessibleName(texts_.copyCodeLabel.value_or(QString()));
    copyLink_->setToolTip(texts_.copyLinkLabel.value_or(QString()));
    copyLink_->setAccessibleName(texts_.copyLinkLabel.value_or(QString()));
    // Keeps the busy state as it is and only works out the copy buttons again for the new
    // callbacks.
    setBusy(busy_);
}

// Takes the address by value, as the coroutine needs it after the caller's string is gone. If the
// content changes from picture A to B while A loads, A's late answer no longer matches and is
// dropped.
QCoro::Task<void> InviteQrCard::loadAvatar(QString address) {
    QPointer<InviteQrCard> self(this);
    // This copy keeps the loader alive until the load ends, even if the card is destroyed first.
    const std::shared_ptr<images::ImageLoader> images = services_.images;
    QImage picture;
    try {
        QCoro::Task<QImage> loading = images->load(address);
        picture = co_await loading;
    } catch (const images::ImageLoadError&) {
        // The circle stays empty.
        co_return;
    }
    // Only for the content it was asked for.
    if (self.isNull() || poster_->content().avatarUrl.value_or(QString()).trimmed() != address) co_return;
    poster_->setAvatar(std::move(picture));
}

// A copy button needs both an idle card and a callback, so this is the one place that decides what
// is enabled.
void InviteQrCard::setBusy(bool busy) {
    busy_ = busy;
    shareButton_->setEnabled(!busy);
    copyCode_->setEnabled(!busy && bool(onCopyCode_));
    copyLink_->setEnabled(!busy && bool(onCopyLink_));
}

void InviteQrCard::fail() {
    if (services_.snack) services_.snack(texts_.failureMessage);
}

void InviteQrCard::shareImage() {
    if (busy_) return;
    // The task runs at once up to its first wait, so busy_ is already set when this call returns
    // and a second click is ignored.
    spawnLogged(runShare(), QStringLiteral("[InviteQrCard] share failed: "));
}

QCoro::Task<void> InviteQrCard::runShare() {
    QPointer<InviteQrCard> self(this);
    setBusy(true);
    // A copy, because saving to the gallery can still go on after the card and its services_ are
    // gone.
    const InviteQrCardServices services = services_;
    bool failed = false;
    try {
        // Capture, file writing and the use of texts_ come before the first wait, while the card
        // is sure to exist.
        const QImage picture = poster_->capture(kCaptureRatio);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The thrown words only tell the steps apart in the code; the handler below drops them,
        // and the user sees failureMessage.
        if (picture.isNull() || !picture.save(&buffer, "PNG")) throw std::runtime_error("capture");
        const QString folder = services.pictureFolder.isEmpty() ? defaultPictureFolder() : services.pictureFolder;
        if (!ensurePrivateFolder(folder)) throw std::runtime_error("folder");
        removeOldPictures(folder);
        const QString path = QDir(folder).filePath(
            QStringLiteral("invite_qr_%1.png").arg(QDateTime::currentMSecsSinceEpoch()));
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and puts it at path on commit(), so a short or
        // failed write leaves no partial picture there.
        if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) {
            throw std::runtime_error("write");
        }
        app::SharePayload payload;
        payload.type = app::SharePayloadType::File;
        payload.subject = texts_.shareSubject;
        payload.filePaths = QStringList{path};
        // The starting value matters: without a share service it stays Unavailable and leads to
        // the gallery. Other results end the run without saving.
        app::ShareResult result = app::ShareResult::Unavailable;
        if (services.share) {
            QCoro::Task<app::ShareResult> sharing = services.share->share(std::move(payload));
            result = co_await sharing;
        }
        if (result == app::ShareResult::Unavailable) {
            // No share sheet for files here: the picture is kept in the user's pictures.
            if (!services.gallery) throw std::runtime_error("gallery");
            QCoro::Task<QVariantMap> saving = services.gallery->saveFile(path);
            const QVariantMap saved = co_await saving;
            if (!saved.value(QStringLiteral("isSuccess")).toBool()) throw std::runtime_error("save");
            if (!self.isNull() && services.snack) {
                services.snack(l10n::AppLocalizations::of().inviteSharePosterSaved(
                    QDir::toNativeSeparators(saved.value(QStringLiteral("filePath")).toString())));
            }
        }
    } catch (...) {
        // Only noted here, because the card may be gone and self has to be tested before fail()
        // uses it.
        failed = true;
    }
    if (self.isNull()) co_return;
    if (failed) fail();
    setBusy(false);
    // Sent after a failure as well, so it marks the end of an attempt and not its success. The
    // buttons are enabled again by then.
    Q_EMIT shared();
}

}  // namespace quillory::invite

#include "moc_invite_qr_card.cpp"
