/*
 * Builds the card for one picked screenshot from the file's bytes, name, path and size. The
 * constructor does all the work once: it renders the thumbnail, formats the size, lays the three
 * text lines beside the picture and wires the remove button to the caller's callback. Nothing is
 * read from the file afterwards, so a different picture needs a new card. The card does not remove
 * itself; a click only runs the callback.
 */
#include "features/settings/presentation/feedback_screenshot_preview_card.h"

#include "features/settings/presentation/about_page_blocks.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/panels/panel_text.h"
#include "shell/app_file_picker.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::settings {

namespace {

// The decimal goes once the number reaches 100: 1.5 gives "1.5", 200 gives "200".
QString oneDecimalBelowHundred(double value) {
    return value < 100 ? QString::number(value, 'f', 1) : QString::number(value, 'f', 0);
}

// The picked bytes scaled to cover the square; a broken-image glyph without them.
QPixmap previewThumbnail(const app::PickedFile& file, const controls::SharedPanelColors& colours) {
    const int side = FeedbackScreenshotPreviewCard::kThumbnailSide;
    QImage picture;
    // Bytes that cannot be decoded leave the picture null, so they end in the same glyph branch
    // below as bytes that are absent or empty.
    if (file.bytes && !file.bytes->isEmpty()) picture.loadFromData(*file.bytes);
    QPixmap tile(side, side);
    // A new pixmap holds undefined pixels; the fill also keeps the corners outside the rounded
    // clip see-through.
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), 10, 10);
    painter.setClipPath(clip);
    if (picture.isNull()) {
        painter.fillRect(tile.rect(), colours.outline);
        const QIcon glyph =
            appearance::AppIcon::icon(appearance::AppIconRole::imageNotSupported, colours.mutedText, 32);
        glyph.paint(&painter, QRect((side - 32) / 2, (side - 32) / 2, 32, 32));
        return tile;
    }
    // The shorter side becomes 84 and the longer one overhangs. A 1920 x 1080 picture becomes 149
    // x 84 and is drawn at x = (84 - 149) / 2 = -32, so its middle shows and the clip cuts both
    // ends.
    const QImage covered = picture.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawImage(QPoint((side - covered.width()) / 2, (side - covered.height()) / 2), covered);
    return tile;
}

QLabel* previewLine(const QString& text, int pixelSize, const QColor& colour) {
    QLabel* label = panels::panelLabel(text, pixelSize, 400, colour, nullptr);
    label->setWordWrap(true);
    // Room for two wrapped lines and 2 px to spare; a longer name or path is cut off there instead
    // of making the card taller.
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
    return label;
}

}  // namespace

// Units step by 1024. 1536 bytes give "1.5 KB"; 5242880 bytes are 5120 KB, which is past the KB
// range, so they become "5.0 MB". MB is the largest unit, and zero or a negative size gives "0 B".
QString formatFileSize(qint64 bytes) {
    if (bytes <= 0) return QStringLiteral("0 B");
    if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" B");
    const double kb = double(bytes) / 1024;
    if (kb < 1024) return oneDecimalBelowHundred(kb) + QStringLiteral(" KB");
    return oneDecimalBelowHundred(kb / 1024) + QStringLiteral(" MB");
}

FeedbackScreenshotPreviewCard::FeedbackScreenshotPreviewCard(const app::PickedFile& file,
                                                             std::function<void()> onRemove, QWidget* parent)
    : PanelBox(14, buildPanelColors().surface, buildPanelColors().outline, parent) {
    setObjectName(QStringLiteral("feedback-screenshot-preview"));
    const controls::SharedPanelColors colours = buildPanelColors();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 6, 10);
    row->setSpacing(12);
    auto* thumbnail = new QLabel;
    thumbnail->setObjectName(QStringLiteral("feedback-screenshot-thumbnail"));
    thumbnail->setFixedSize(kThumbnailSide, kThumbnailSide);
    thumbnail->setPixmap(previewThumbnail(file, colours));
    row->addWidget(thumbnail, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    QLabel* name = previewLine(file.name, 14, colours.text);
    name->setObjectName(QStringLiteral("feedback-screenshot-name"));
    column->addWidget(name);
    column->addWidget(previewLine(file.path, 12, colours.mutedText));
    QLabel* size = previewLine(formatFileSize(file.size), 12, colours.mutedText);
    size->setObjectName(QStringLiteral("feedback-screenshot-size"));
    column->addWidget(size);
    column->addStretch(1);
    row->addLayout(column, 1);
    remove_ = new QToolButton;
    remove_->setObjectName(QStringLiteral("feedback-remove-screenshot"));
    remove_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::close, colours.mutedText, 18));
    remove_->setAutoRaise(true);
    remove_->setToolTip(l10n::AppLocalizations::of().settingsReportIssueRemoveScreenshot());
    // The callback moves into the connection and lives as long as it does; an empty callback makes
    // the click do nothing.
    connect(remove_, &QToolButton::clicked, this, [onRemove = std::move(onRemove)] {
        if (onRemove) onRemove();
    });
    row->addWidget(remove_, 0, Qt::AlignTop);
}

void FeedbackScreenshotPreviewCard::setRemoveEnabled(bool enabled) { remove_->setEnabled(enabled); }

}  // namespace quillory::settings

#include "moc_feedback_screenshot_preview_card.cpp"
