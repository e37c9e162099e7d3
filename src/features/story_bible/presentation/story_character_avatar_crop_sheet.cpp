/*
 * Lets the user frame part of a picture and converts that region to PNG off the event loop.
 * Confirming locks the buttons through setBusy, takes the picture and region from the crop area
 * and runs convertCrop on the thread pool; the view then emits cropped, or shows a failure text
 * and unlocks. The sheet's show function opens the view in a panel, closes it on either signal and
 * returns the bytes that came with the close.
 */
#include "features/story_bible/presentation/story_character_avatar_crop_sheet.h"

#include "core/thread_pool_future.h"
#include "features/story_bible/presentation/avatar_crop_area.h"
#include "features/story/presentation/story_character_strings.h"
#include "shell/app_sheet.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillory::story_bible {

namespace {

// Caps the sheet and also enters the width computed for the content, so both must use the same
// value.
constexpr double kCropSheetMaxWidth = 480;

QByteArray encodeCropPng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // This constructor copies the data, so the result is independent of the array the buffer still
    // points to.
    return QByteArray(bytes.constData(), bytes.size());
}

}  // namespace

StoryCharacterAvatarCropView::StoryCharacterAvatarCropView(const QByteArray& bytes,
                                                           StoryCharacterAvatarCropOptions options, QSizeF available,
                                                           QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    const StoryCharacterStrings strings = StoryCharacterStrings::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* hint = new QLabel(options_.hintOverride.value_or(strings.cropAvatarHint()), this);
    hint->setObjectName(QStringLiteral("cropHint"));
    hint->setWordWrap(true);
    hint->setProperty("appText", QStringLiteral("bodyMedium"));
    column->addWidget(hint);

    area_ = new AvatarCropArea(AvatarCropPicture(bytes), options_.aspectRatio, this);
    // The size is fixed here from the room passed in, so the layout does not stretch the area
    // later.
    area_->setFixedSize(cropAreaSize(available, options_.aspectRatio));
    column->addWidget(area_, 0, Qt::AlignHCenter);

    failure_ = new QLabel(this);
    failure_->setObjectName(QStringLiteral("cropFailure"));
    failure_->setProperty("appText", QStringLiteral("bodySmall"));
    failure_->setAlignment(Qt::AlignCenter);
    failure_->hide();
    column->addWidget(failure_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancel_ = new QPushButton(strings.cancel(), this);
    cancel_->setObjectName(QStringLiteral("cropCancel"));
    cancel_->setProperty("appButton", QStringLiteral("outlined"));
    confirm_ = new QPushButton(strings.confirmCrop(), this);
    confirm_->setObjectName(QStringLiteral("cropConfirm"));
    confirm_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    column->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, [this] { Q_EMIT cancelled(); });
    connect(confirm_, &QPushButton::clicked, this, [this] { [[maybe_unused]] QCoro::Task<void> running = confirm(); });
}

// Tells a confirm still waiting for its conversion that the view no longer exists.
StoryCharacterAvatarCropView::~StoryCharacterAvatarCropView() {
    *alive_ = false;
}

QSize StoryCharacterAvatarCropView::cropAreaSize(QSizeF available, double aspectRatio) {
    const double cap = aspectRatio >= 1 ? 320 : 420;
    // With 600 available, 504 remains and the cap cuts it to 320 or 420; with 250, 154 remains and
    // is raised to 200.
    const double height = std::min(cap, std::max(available.height() - 96, 200.0));
    // Wide and square ratios take the full width, so the area need not have the crop's shape. A
    // tall ratio of 0.5 at height 420 gives a width of 210, or less if the room is narrower.
    const double width = aspectRatio >= 1 ? available.width() : std::min(available.width(), aspectRatio * height);
    return QSize(int(std::floor(width)), int(std::floor(height)));
}

// Runs on a pool thread, so it is static and works only on its arguments, never on the view's
// widgets.
QByteArray StoryCharacterAvatarCropView::convertCrop(const AvatarCropPicture& picture, const QRect& region,
                                                     QSize output) {
    const QImage cropped = picture.crop(region, output);
    if (cropped.isNull()) return QByteArray();
    return encodeCropPng(cropped);
}

// "Cancel" is locked too, so neither button can end the view while a conversion runs.
void StoryCharacterAvatarCropView::setBusy(bool busy) {
    busy_ = busy;
    cancel_->setEnabled(!busy);
    confirm_->setEnabled(!busy);
    confirm_->setText(busy ? QStringLiteral("…") : StoryCharacterStrings::of().confirmCrop());
}

QCoro::Task<void> StoryCharacterAvatarCropView::confirm() {
    // Keeps a second call from starting another conversion beside the running one.
    if (busy_) co_return;
    setBusy(true);
    failure_->hide();
    // Picture and region are taken before the await and captured by value, so the pool thread
    // never reads the crop area.
    const AvatarCropPicture picture = area_->picture();
    const QRect region = area_->cropRegion();
    QByteArray png;
    // An empty region skips the conversion and leaves png empty, which leads to the same failure
    // text as a picture that does not decode.
    if (!region.isEmpty()) {
        const QSize output(options_.outputWidth, options_.outputHeight);
        const std::shared_ptr<bool> alive = alive_;
        // The decode and resize of a large picture run off the event loop.
        QFuture<QByteArray> converting =
            runOnThreadPool<QByteArray>([picture, region, output] { return convertCrop(picture, region, output); });
        png = co_await converting;
        // The conversion finishes even if the view is closed meanwhile; its result is then dropped
        // before any member is touched.
        if (!*alive) co_return;
    }
    if (png.isEmpty()) {
        // Unlocks the buttons so the user can move the frame and try again, or cancel.
        setBusy(false);
        failure_->setText(StoryCharacterStrings::of().cropFailed());
        failure_->show();
        co_return;
    }
    // The view stays busy after success, so the crop is not delivered twice while the receiver
    // closes the panel.
    Q_EMIT this->cropped(png);
}

namespace StoryCharacterAvatarCropSheet {

QCoro::Task<std::optional<QByteArray>> show(app::AppSurfaceContext context, QByteArray bytes,
                                            StoryCharacterAvatarCropOptions options) {
    const StoryCharacterStrings strings = StoryCharacterStrings::of();
    app::AppSheetConfig config;
    config.title = options.titleOverride.value_or(strings.cropAvatarTitle());
    config.maxWidth = kCropSheetMaxWidth;
    const double fraction = app::appSheetContentHeightFraction(context);
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    config.enableDrag = context.isPhone();
    // For a screen 1000 wide and 800 high at a fraction of 0.9, the content gets 432 by 648; on a
    // 400 wide screen the width is 352.
    const QSizeF screen = context.screenSize();
    // The room left to the content beside the header and the padding.
    const QSizeF available(std::min(screen.width(), kCropSheetMaxWidth) - 48, screen.height() * fraction - 72);
    QCoro::Task<std::optional<QVariant>> showing =
        app::AppSheet::show(context, config, [bytes, options, available](app::AppPanel& panel) -> QWidget* {
            auto* view = new StoryCharacterAvatarCropView(bytes, options, available);
            // The view is the connection's context, so the lambda holding the panel reference is
            // disconnected when the view is destroyed.
            QObject::connect(view, &StoryCharacterAvatarCropView::cancelled, view, [&panel] { panel.close(); });
            QObject::connect(view, &StoryCharacterAvatarCropView::cropped, view,
                             [&panel](const QByteArray& png) { panel.close(QVariant(png)); });
            return view;
        });
    const std::optional<QVariant> answer = co_await showing;
    // Any answer other than a byte array counts as no crop.
    if (!answer || !answer->isValid() || answer->typeId() != QMetaType::QByteArray) co_return std::nullopt;
    co_return answer->toByteArray();
}

}  // namespace StoryCharacterAvatarCropSheet

}  // namespace quillory::story_bible

#include "moc_story_character_avatar_crop_sheet.cpp"
