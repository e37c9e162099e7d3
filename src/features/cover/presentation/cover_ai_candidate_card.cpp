/*
 * Shows one AI cover candidate as a framed card with a label, a preview, buttons to apply or
 * export it and a notice about its last export. The constructor builds the widgets and starts
 * loadPreview, which fills in the preview on its own. The rest follows the sheet's state through
 * showState, which must run once before the card is complete, since it alone sets the button texts
 * and hides the busy rings and the notice. It also sets applying_, which paintEvent reads to
 * choose the outline.
 */
#include "features/cover/presentation/cover_ai_candidate_card.h"

#include "core/thread_pool_future.h"
#include "core/uncaught_failure.h"
#include "features/cover/data/cover_picture_decoding.h"
#include "features/cover/presentation/cover_ai_options_sheet.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/images/image_loader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoroFuture>

namespace quillory::cover {

namespace {

constexpr double kCandidateCardRadius = 12;
constexpr int kCandidateRingSide = 14;

bool isHttpsThumbnail(const QByteArray& address) { return address.startsWith("https://"); }

// Makes a widget's object name from the zero-based index: "cover-ai-apply-" and 2 give
// "cover-ai-apply-2".
QString candidateKey(const char* prefix, int index) { return QString::fromLatin1(prefix) + QString::number(index); }

}  // namespace

// The index counts from zero in object names and from one in the visible label, so index 0 is
// "cover-ai-candidate-0" but shows number 1. Both callbacks must be callable, because the clicks
// invoke them without a check.
CoverAiCandidateCard::CoverAiCandidateCard(ai::CoverImageCandidate candidate, int index,
                                           std::shared_ptr<images::ImageLoader> loader, std::function<void()> onApply,
                                           std::function<void()> onSaveOriginal, QWidget* parent)
    : QFrame(parent), candidate_(std::move(candidate)), loader_(std::move(loader)) {
    setObjectName(candidateKey("cover-ai-candidate-", index));
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto* labelRow = new QHBoxLayout;
    label_ = new QLabel(l10n::textOf(QStringLiteral("i18nCoverCandidateLabel"),
                                     {{QStringLiteral("number"), QString::number(index + 1)}}),
                        this);
    label_->setObjectName(candidateKey("cover-ai-candidate-label-", index));
    QFont bold = label_->font();
    bold.setBold(true);
    label_->setFont(bold);
    labelRow->addWidget(label_);
    savingRing_ = new controls::AppBusyIndicator(kCandidateRingSide, this);
    savingLabel_ = new QLabel(l10n::textOf(QStringLiteral("i18nCoverSaving")), this);
    labelRow->addWidget(savingRing_);
    labelRow->addWidget(savingLabel_);
    labelRow->addStretch(1);
    column->addLayout(labelRow);

    preview_ = new QLabel(this);
    preview_->setObjectName(candidateKey("cover-ai-preview-", index));
    // The fixed size keeps the card from changing its height when the empty preview turns into a
    // picture or a message.
    preview_->setFixedSize(kPreviewWidth, kPreviewHeight);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setWordWrap(true);
    QPalette previewPalette = preview_->palette();
    previewPalette.setColor(QPalette::Window, scheme.surfaceContainerHigh);
    previewPalette.setColor(QPalette::WindowText, scheme.onSurfaceVariant);
    preview_->setPalette(previewPalette);
    preview_->setAutoFillBackground(true);
    column->addWidget(preview_, 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout;
    applyButton_ = new QPushButton(this);
    applyButton_->setObjectName(candidateKey("cover-ai-apply-", index));
    connect(applyButton_, &QPushButton::clicked, this, [onApply] { onApply(); });
    exportRing_ = new controls::AppBusyIndicator(kCandidateRingSide, this);
    exportButton_ = new QPushButton(this);
    exportButton_->setObjectName(candidateKey("cover-ai-save-original-", index));
    connect(exportButton_, &QPushButton::clicked, this, [onSaveOriginal] { onSaveOriginal(); });
    buttons->addWidget(applyButton_, 1);
    buttons->addWidget(exportRing_);
    buttons->addWidget(exportButton_, 1);
    column->addLayout(buttons);

    exportNotice_ = new QLabel(this);
    exportNotice_->setObjectName(candidateKey("cover-ai-save-original-notice-", index));
    exportNotice_->setWordWrap(true);
    column->addWidget(exportNotice_);

    // Comes last because the coroutine starts running at once and uses preview_, candidate_ and
    // loader_. Nobody awaits it here.
    spawnReported(loadPreview(), QStringLiteral("cover-ai-candidate"));
}

// A QLabel holds either a text or a pixmap, so a picture means no text. An empty result can also
// mean that the preview is still loading.
QString CoverAiCandidateCard::previewText() const { return preview_->pixmap().isNull() ? preview_->text() : QString(); }

bool CoverAiCandidateCard::hasPreviewPicture() const { return !preview_->pixmap().isNull(); }

// Scales to device pixels and then sets the ratio, so the picture is sharp and still has its
// logical size. At ratio 2 it is fitted into twice the preview's width and height in pixels and
// drawn at half that. The aspect ratio is kept, so a picture of another shape leaves the preview's
// background showing beside it.
void CoverAiCandidateCard::showPicture(const QImage& picture) {
    const QPixmap fitted = QPixmap::fromImage(picture).scaled(kPreviewWidth * devicePixelRatioF(),
                                                               kPreviewHeight * devicePixelRatioF(),
                                                               Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap shown = fitted;
    shown.setDevicePixelRatio(devicePixelRatioF());
    preview_->setPixmap(shown);
}

// Tries the candidate's own bytes first and its thumbnail address only when there are none. The
// two messages differ: "unavailable" means there was nothing to load, "failed" that something was
// there but could not be shown.
QCoro::Task<void> CoverAiCandidateCard::loadPreview() {
    // The card may be deleted during any await below, so self is checked after each one before a
    // member is touched.
    QPointer<CoverAiCandidateCard> self(this);
    QFuture<std::optional<QByteArray>> decoding = candidate_.previewBytes();
    const std::optional<QByteArray> bytes = co_await decoding;
    if (self.isNull()) co_return;
    if (bytes && !bytes->isEmpty()) {
        const QByteArray data = *bytes;
        // Decoding runs on a pool thread with its own copy of the bytes, so it does not hold up
        // the interface or depend on the card.
        QFuture<QImage> reading = runOnThreadPool<QImage>([data] { return decodeOutsideCoverPicture(data); });
        const QImage picture = co_await reading;
        if (self.isNull()) co_return;
        if (!picture.isNull()) {
            showPicture(picture);
        } else {
            // Bytes that do not decode end the attempt; the thumbnail is not tried after them.
            preview_->setText(l10n::textOf(QStringLiteral("i18nCoverPreviewFailed")));
        }
        co_return;
    }
    if (!isHttpsThumbnail(candidate_.thumbnailUri) || !loader_) {
        preview_->setText(l10n::textOf(QStringLiteral("i18nCoverPreviewUnavailable")));
        co_return;
    }
    // A local share keeps the loader alive during the load even if the card, and loader_ with it,
    // is deleted.
    const std::shared_ptr<images::ImageLoader> loader = loader_;
    try {
        QCoro::Task<QImage> loading = loader->load(QString::fromUtf8(candidate_.thumbnailUri));
        const QImage picture = co_await loading;
        if (!self.isNull()) showPicture(picture);
    } catch (const std::exception&) {
        if (!self.isNull()) preview_->setText(l10n::textOf(QStringLiteral("i18nCoverPreviewFailed")));
    }
}

// Sets every changing part from the given state alone, so it can be called again with any state
// and in any order.
void CoverAiCandidateCard::showState(const CoverAiSheetState& state) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    const bool anyApplying = state.applyingCandidate.has_value();
    const bool anyExporting = state.exportingCandidate.has_value();
    // An empty optional equals no id, so both flags are false while nothing runs. If "b" is being
    // applied, the card of "a" shows no ring, yet its buttons are disabled through anyApplying.
    applying_ = state.applyingCandidate == candidate_.candidateId;
    const bool exporting = state.exportingCandidate == candidate_.candidateId;
    savingRing_->setVisible(applying_);
    savingLabel_->setVisible(applying_);
    applyButton_->setText(l10n::textOf(state.applyError ? QStringLiteral("i18nCoverRetrySave")
                                                        : QStringLiteral("i18nCoverUseThis")));
    applyButton_->setEnabled(!anyApplying);
    exportButton_->setText(l10n::textOf(exporting ? QStringLiteral("coverAiSaveOriginalBusy")
                                                  : QStringLiteral("coverAiSaveOriginal")));
    // Exporting waits for both kinds of work, while applying above is blocked only by another
    // apply. A candidate can therefore be applied while an export is still running.
    exportButton_->setEnabled(!anyApplying && !anyExporting);
    exportRing_->setVisible(exporting);
    exportButton_->setIcon(exporting ? QIcon() : appearance::AppIcon::icon(appearance::AppIconRole::download));
    // The notice belongs to the latest export only, so it leaves this card once another
    // candidate's result replaces it.
    const bool noticed = state.lastExport && state.lastExport->candidateId == candidate_.candidateId;
    exportNotice_->setVisible(noticed);
    if (noticed) {
        const bool ok = state.lastExport->succeeded;
        exportNotice_->setText(l10n::textOf(ok ? QStringLiteral("coverAiSaveOriginalDone")
                                               : QStringLiteral("coverAiSaveOriginalFailed")));
        QPalette palette = exportNotice_->palette();
        palette.setColor(QPalette::WindowText, ok ? scheme.primary : scheme.error);
        exportNotice_->setPalette(palette);
    }
    // The outline depends on applying_, which no child widget shows, so the card has to ask for
    // its own repaint.
    update();
}

void CoverAiCandidateCard::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = applying_ ? 2 : 1;
    QPen pen(applying_ ? scheme.primary : scheme.outlineVariant, width);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the frame moves in by half the pen's width to keep the
    // whole stroke inside the widget. With width 2 on a 100 by 200 card the path starts at 1,1 and
    // measures 98 by 198, and the stroke reaches exactly to the edge.
    const QRectF frame = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.drawRoundedRect(frame, kCandidateCardRadius, kCandidateCardRadius);
}

}  // namespace quillory::cover

#include "moc_cover_ai_candidate_card.cpp"
