/*
 * Runs the cover chooser in two steps: a first sheet asks for the way, and the way chosen opens
 * the preset sheet, the file picker or the online search. Each way ends in one result that holds a
 * preset token, an uploaded address or the mark for removal, or in no result at all. The preset
 * sheet closes at once for an item with a token but uploads an item that has just an asset,
 * locking its tiles meanwhile. Waits can outlast the widgets, so the coroutines take their
 * arguments by value and test weak pointers before going on. A failed upload counts as no address,
 * whether the uploader threw or answered blank text.
 */
#include "features/cover/presentation/picker/cover_picker_sheet.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/cover/application/pick_cover_image.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/app_icon.h"
#include "shared/assets/app_asset_store.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/image_picker/picker_grid.h"
#include "shell/app_sheet.h"

#include <QAbstractButton>
#include <QBitmap>
#include <QFrame>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillory::cover {

namespace {

const QString kPickerFailureTag = QStringLiteral("cover-picker-sheet");
constexpr int kPickerGridColumns = 3;
constexpr int kPickerGap = 12;
// Also fixes the height of the swatch strip, which is this side plus 4, so 50 pixels.
constexpr int kPickerSwatchSide = 46;
constexpr double kPickerTileRadius = 12;
constexpr double kPickerCardRadius = 14;
constexpr double kPickerSheetHeightFraction = 0.72;

// A choice of the first sheet: icon tile, bold title, optional second line, chevron.
class CoverPickerChoice final : public QAbstractButton {
public:
    CoverPickerChoice(const QString& name, appearance::AppIconRole icon, const QString& title, const QString& hint,
                      QWidget* parent)
        : QAbstractButton(parent) {
        setObjectName(name);
        // The heading label below draws the title, not the button's own painting; setting it here
        // as well gives the button its text for accessibility.
        setText(title);
        setCursor(Qt::PointingHandCursor);
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        auto* tile = new QLabel(this);
        tile->setFixedSize(40, 40);
        tile->setAlignment(Qt::AlignCenter);
        // Drawn at the screen's pixel ratio so that the icon stays sharp on dense displays.
        tile->setPixmap(appearance::AppIcon::pixmap(icon, 22, scheme.primary, devicePixelRatioF()));
        row->addWidget(tile);
        auto* texts = new QVBoxLayout;
        auto* heading = new QLabel(title, this);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        texts->addWidget(heading);
        // A blank hint gets no label, so that it leaves no empty second line.
        if (!text::isBlank(hint)) {
            auto* second = new QLabel(hint, this);
            second->setWordWrap(true);
            QPalette muted = second->palette();
            muted.setColor(QPalette::WindowText, scheme.onSurfaceVariant);
            second->setPalette(muted);
            texts->addWidget(second);
        }
        row->addLayout(texts, 1);
        auto* chevron = new QLabel(this);
        chevron->setPixmap(appearance::AppIcon::pixmap(appearance::AppIconRole::chevronRight, 18,
                                                       scheme.onSurfaceVariant, devicePixelRatioF()));
        row->addWidget(chevron);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(scheme.outlineVariant, 1));
        painter.setBrush(underMouse() ? scheme.surfaceContainerHigh : scheme.surfaceContainerLow);
        // The half pixel inset puts the 1 pixel line on whole pixels: at a width of 300 it covers
        // 0 to 1 and 299 to 300 and is not cut at the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kPickerCardRadius, kPickerCardRadius);
    }
};

// A preset tile: the caller's preview, clipped, with the selection and upload marks.
class CoverPresetTile final : public QAbstractButton {
public:
    CoverPresetTile(const CoverPickerPresetItem& item, bool round, bool selected, QWidget* parent)
        : QAbstractButton(parent), round_(round), selected_(selected) {
        setObjectName(QStringLiteral("cover-preset-") + item.id);
        setCursor(Qt::PointingHandCursor);
        auto* layout = new QVBoxLayout(this);
        // Leaves 2 pixels around the preview, in which the tile's own border stays visible.
        layout->setContentsMargins(2, 2, 2, 2);
        if (item.preview) {
            // The caller may answer null; the tile can then still be tapped, just without a
            // picture.
            if (QWidget* shown = item.preview(this)) {
                // Without this the preview would take the mouse presses and the button beneath
                // would not be clicked.
                shown->setAttribute(Qt::WA_TransparentForMouseEvents);
                layout->addWidget(shown);
                preview_ = shown;
            }
        }
        // Created after the preview, so it lies above it in the stacking order.
        ring_ = new controls::AppBusyIndicator(20, this);
        ring_->setColour(Qt::white);
        ring_->hide();
        if (round) setFixedSize(kPickerSwatchSide, kPickerSwatchSide);
    }

    void setUploading(bool uploading) {
        uploading_ = uploading;
        ring_->setVisible(uploading);
        // The ring is not in the layout and has to be centred by hand, here and again whenever the
        // tile changes size.
        ring_->move((width() - ring_->width()) / 2, (height() - ring_->height()) / 2);
        update();
    }
    bool hasHeightForWidth() const override { return !round_; }
    // Grid tiles are 4:3, so 120 wide gives 90 high, the same ratio as is handed to the
    // PickerGrid; swatches keep their fixed side.
    int heightForWidth(int width) const override { return round_ ? kPickerSwatchSide : width * 3 / 4; }

protected:
    void paintEvent(QPaintEvent*) override {
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half the thickest pen: the 1.5 pixel selection line then covers 0 to 1.5 and
        // stays within the 2 pixel margin.
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        const double radius = round_ ? box.width() / 2 : kPickerTileRadius;
        if (uploading_) painter.setBrush(QColor(0, 0, 0, 0x61));
        else painter.setBrush(Qt::NoBrush);
        painter.setPen(selected_ ? QPen(scheme.primary, 1.5) : QPen(scheme.outlineVariant, 1));
        painter.drawRoundedRect(box, radius, radius);
        if (selected_ && !round_) {
            const QPixmap check = appearance::AppIcon::pixmap(appearance::AppIconRole::checkCircleOutline, 18,
                                                              Qt::white, devicePixelRatioF());
            painter.drawPixmap(width() - 24, height() - 24, check);
        }
    }
    void resizeEvent(QResizeEvent* event) override {
        QAbstractButton::resizeEvent(event);
        ring_->move((width() - ring_->width()) / 2, (height() - ring_->height()) / 2);
        // The caller's preview takes the tile's shape.
        if (preview_ != nullptr && !preview_->size().isEmpty()) {
            QBitmap shape(preview_->size());
            shape.fill(Qt::color0);
            QPainter painter(&shape);
            // In the mask color1 keeps a pixel and color0 hides it. The outline pen is off so that
            // the shape is filled exactly to its edge.
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::color1);
            // The preview sits 2 pixels inside the tile, hence a radius of 10 for a tile radius of
            // 12. In a 46 pixel swatch the preview is 42 wide, and a radius of 21 makes it a
            // circle.
            const double radius = round_ ? preview_->width() / 2.0 : kPickerTileRadius - 2;
            painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(preview_->size())), radius, radius);
            painter.end();
            preview_->setMask(shape);
        }
    }

private:
    // Weak, because the widget comes from the caller's function and may be destroyed before the
    // tile.
    QPointer<QWidget> preview_;
    bool round_;
    bool selected_;
    bool uploading_ = false;
    controls::AppBusyIndicator* ring_ = nullptr;
};

QWidget* previewRow(const std::function<QWidget*(QWidget*)>& preview, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("cover-picker-preview-row"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(new QLabel(l10n::textOf(QStringLiteral("communityHeaderBackgroundPreview")), row), 1);
    auto* box = new QFrame(row);
    box->setObjectName(QStringLiteral("cover-picker-preview"));
    box->setFixedSize(40, 28);
    box->setFrameShape(QFrame::StyledPanel);
    auto* inside = new QVBoxLayout(box);
    inside->setContentsMargins(0, 0, 0, 0);
    // The caller's function gets the frame as parent; if it answers null, the frame simply stays
    // empty.
    if (QWidget* shown = preview(box)) inside->addWidget(shown);
    layout->addWidget(box);
    return row;
}

// An uploader reports failure with nothing or with blank text; both are refused here, so the
// callers need one test.
bool isGoodAddress(const std::optional<QString>& answer) { return answer && !text::isBlank(*answer); }

// Picks a photo from the disk and uploads it. A missing file picker and a cancelled choice end
// quietly with none; only a failed upload brings a message.
QCoro::Task<std::optional<CoverPickerResult>> pickPhoto(QPointer<QWidget> context, CoverPickerConfig config,
                                                        CoverPickerServices services) {
    if (!services.filePicker) co_return std::nullopt;
    QCoro::Task<std::optional<CoverPickedImage>> picking = pickCoverImage(*services.filePicker);
    const std::optional<CoverPickedImage> picked = co_await picking;
    if (!picked) co_return std::nullopt;
    std::optional<QString> answer;
    try {
        QCoro::Task<std::optional<QString>> uploading = config.uploader(picked->bytes, picked->name, picked->mediaType);
        answer = co_await uploading;
    } catch (const std::exception& failure) {
        qDebug().noquote() << "CoverPicker: upload failed:" << failure.what();
    }
    if (isGoodAddress(answer)) co_return CoverPickerResult{std::nullopt, answer, false};
    // The message is for the screen that asked, so it is left out once that screen is gone. A good
    // address is returned above regardless.
    if (!context.isNull() && services.online.showMessage) {
        services.online.showMessage(l10n::textOf(QStringLiteral("communityHeaderBackgroundSaveFailed")));
    }
    co_return std::nullopt;
}

}  // namespace

// Judges by the ending alone, without regard to case: "Sea.JPG" gives image/jpeg. An ending that
// is not listed here, or none, counts as PNG.
QString coverPresetMimeType(const QString& assetPath) {
    const QString lower = assetPath.toLower();
    if (lower.endsWith(QStringLiteral(".jpg")) || lower.endsWith(QStringLiteral(".jpeg"))) return QStringLiteral("image/jpeg");
    if (lower.endsWith(QStringLiteral(".webp"))) return QStringLiteral("image/webp");
    if (lower.endsWith(QStringLiteral(".gif"))) return QStringLiteral("image/gif");
    return QStringLiteral("image/png");
}

CoverPickerEntry::CoverPickerEntry(const CoverPickerConfig& config, std::function<void(CoverPickerIntent)> choose,
                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("cover-picker-entry"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 16);
    column->setSpacing(10);
    if (!text::isBlank(config.description)) {
        auto* description = new QLabel(config.description, this);
        description->setWordWrap(true);
        column->addWidget(description);
    }
    // Captures by reference, which holds because it is called only within this constructor; the
    // click handler inside copies the callback and the intent, as it runs later.
    const auto add = [&](const char* name, appearance::AppIconRole icon, const QString& title, const QString& hint,
                         CoverPickerIntent intent) {
        auto* choice = new CoverPickerChoice(QString::fromLatin1(name), icon, title, hint, this);
        connect(choice, &QAbstractButton::clicked, this, [choose, intent] { choose(intent); });
        column->addWidget(choice);
    };
    // With no presets there would be an empty second sheet, so that way is not offered.
    if (!config.presetGroups.empty()) {
        add("cover-picker-presets", appearance::AppIconRole::palette,
            l10n::textOf(QStringLiteral("communityHeaderBackgroundPresets")), config.presetsHint,
            CoverPickerIntent::presets);
    }
    add("cover-picker-photo", appearance::AppIconRole::photoLibrary,
        l10n::textOf(QStringLiteral("communityHeaderBackgroundPhoto")),
        l10n::textOf(QStringLiteral("communityHeaderBackgroundPhotoHint")), CoverPickerIntent::photo);
    add("cover-picker-online", appearance::AppIconRole::globe,
        l10n::textOf(QStringLiteral("communityHeaderBackgroundOnline")),
        l10n::textOf(QStringLiteral("communityHeaderBackgroundOnlineHint")), CoverPickerIntent::online);
    if (config.preview) column->addWidget(previewRow(config.preview, this));
}

CoverPresetSheet::CoverPresetSheet(CoverPickerConfig config, CoverPickerServices services,
                                   std::function<void(CoverPickerResult)> close, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), services_(std::move(services)), close_(std::move(close)) {
    setObjectName(QStringLiteral("cover-preset-sheet"));
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    auto* scroller = new QScrollArea(this);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(16, 0, 16, 8);
    column->setSpacing(12);
    // Goes through the member, since the constructor's argument has been moved from.
    for (const CoverPickerPresetGroup& group : config_.presetGroups) {
        auto* card = new QFrame(list);
        card->setObjectName(QStringLiteral("cover-preset-group"));
        auto* cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(12, 12, 12, 12);
        cardColumn->setSpacing(10);
        auto* title = new QLabel(group.title, card);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        cardColumn->addWidget(title);
        const bool swatches = group.layout == CoverPresetLayout::swatches;
        QWidget* holder = nullptr;
        image_picker::PickerGrid* grid = nullptr;
        QHBoxLayout* swatchRow = nullptr;
        // Swatches stand in one row that scrolls sideways by itself, while pictures wrap in a grid
        // of three columns and scroll with the whole list.
        if (swatches) {
            auto* row = new QScrollArea(card);
            row->setFrameShape(QFrame::NoFrame);
            row->setFixedHeight(kPickerSwatchSide + 4);
            row->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            auto* strip = new QWidget;
            swatchRow = new QHBoxLayout(strip);
            swatchRow->setContentsMargins(0, 0, 0, 0);
            swatchRow->setSpacing(kPickerGap);
            row->setWidget(strip);
            row->setWidgetResizable(true);
            holder = strip;
            cardColumn->addWidget(row);
        } else {
            grid = new image_picker::PickerGrid(kPickerGridColumns, kPickerGap, 3.0 / 4.0, card);
            holder = grid;
            cardColumn->addWidget(grid);
        }
        for (const CoverPickerPresetItem& item : group.items) {
            // Both tokens must be present and equal. Items that carry only an asset are therefore
            // never marked as selected.
            const bool selected = item.token && config_.selectedToken && *item.token == *config_.selectedToken;
            auto* tile = new CoverPresetTile(item, swatches, selected, holder);
            // The handler owns a copy of the item, so a click does not depend on where the item is
            // stored.
            connect(tile, &QAbstractButton::clicked, this, [this, item] { select(item); });
            if (swatches) swatchRow->addWidget(tile);
            else grid->addCell(tile);
            tiles_.emplace_back(item.id, tile);
        }
        // Takes up the spare width, so that a short row of swatches stays together on the left.
        if (swatchRow != nullptr) swatchRow->addStretch(1);
        column->addWidget(card);
    }
    column->addStretch(1);
    scroller->setWidget(list);
    outer->addWidget(scroller, 1);
    if (config_.showRemove) {
        auto* divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        QPalette line = divider->palette();
        line.setColor(QPalette::WindowText, scheme.outlineVariant);
        divider->setPalette(line);
        outer->addWidget(divider);
        auto* remove = new QPushButton(
            appearance::AppIcon::icon(appearance::AppIconRole::refresh),
            text::isBlank(config_.removeLabel) ? l10n::textOf(QStringLiteral("communityHeaderBackgroundRemove"))
                                               : config_.removeLabel,
            this);
        remove->setObjectName(QStringLiteral("cover-preset-remove"));
        remove->setFlat(true);
        // Removal is an answer of its own, with neither token nor address, and so differs from a
        // dismissal, which gives no result.
        connect(remove, &QPushButton::clicked, this, [this] { close_(CoverPickerResult{std::nullopt, std::nullopt, true}); });
        outer->addWidget(remove, 0, Qt::AlignHCenter);
    }
}

// A token wins over an asset path: the caller knows the preset by it, so nothing needs uploading.
// An item with neither does nothing, and during an upload every choice is ignored.
void CoverPresetSheet::select(const CoverPickerPresetItem& item) {
    if (uploading_) return;
    if (item.token) {
        close_(CoverPickerResult{item.token, std::nullopt, false});
        return;
    }
    if (item.assetPath) spawnReported(uploadAsset(item), kPickerFailureTag);
}

void CoverPresetSheet::markTiles() {
    for (const auto& [id, tile] : tiles_) {
        // While nothing is uploading the empty optional equals no id, so the same loop also takes
        // the marks away. The cast holds because the constructor stores only preset tiles here.
        if (auto* shown = static_cast<CoverPresetTile*>(tile.data())) shown->setUploading(uploading_ == id);
    }
}

QCoro::Task<void> CoverPresetSheet::uploadAsset(CoverPickerPresetItem item) {
    if (!item.assetPath || uploading_) co_return;
    QPointer<CoverPresetSheet> self(this);
    // Serves both as the lock against a second choice and as the id of the tile that shows the
    // ring. It is set before the first wait, so a second tap already finds it.
    uploading_ = item.id;
    markTiles();
    const QString path = *item.assetPath;
    // The store, the uploader and the message callback are copied, so that the work after a wait
    // does not read them from a sheet that may be gone.
    const std::shared_ptr<assets::AppAssetStore> store = services_.assets;
    const CoverUploader uploader = config_.uploader;
    const std::function<void(const QString&)> tell = services_.online.showMessage;
    std::optional<QString> answer;
    try {
        // Thrown so that a missing store takes the same way as a failed read or upload.
        if (!store) throw StateError(QStringLiteral("no asset store"));
        QCoro::Task<QByteArray> reading = store->readBytes(path);
        const QByteArray bytes = co_await reading;
        // The file name is what follows the last slash: "covers/sea.webp" gives "sea.webp".
        // Without a slash lastIndexOf answers -1, so the text from 0 on, the whole path, is used.
        QCoro::Task<std::optional<QString>> uploading =
            uploader(bytes, path.mid(path.lastIndexOf(u'/') + 1), coverPresetMimeType(path));
        answer = co_await uploading;
    } catch (const std::exception& failure) {
        qDebug().noquote() << "CoverPicker: preset upload failed:" << failure.what();
    }
    // If the sheet went during the upload, its result is dropped without a message, for there is
    // nothing left to close.
    if (self.isNull()) co_return;
    if (isGoodAddress(answer)) {
        uploading_.reset();
        // The callback closes the panel that holds this sheet, so no member is used after it.
        close_(CoverPickerResult{std::nullopt, answer, false});
        co_return;
    }
    if (tell) tell(l10n::textOf(QStringLiteral("communityHeaderBackgroundSaveFailed")));
    uploading_.reset();
    // With the lock released this takes the ring off the tile, and the user can try again or
    // choose another one.
    markTiles();
}

QCoro::Task<std::optional<CoverPickerResult>> showCoverPickerSheet(QWidget* context, CoverPickerConfig config,
                                                                   CoverPickerServices services) {
    // Several sheets follow one another here, and the screen can disappear during the first; the
    // raw pointer is used only before that wait.
    const QPointer<QWidget> screen(context);
    app::AppSheetConfig entryConfig;
    entryConfig.title = config.title;
    entryConfig.contentKey = QStringLiteral("cover-picker-entry");
    const app::AppPanelContent entry = [config](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        // The panel closes with a plain QVariant, so the intent travels as an int and is turned
        // back in the switch below.
        return new CoverPickerEntry(config, [handle](CoverPickerIntent intent) { handle->close(QVariant(int(intent))); });
    };
    QCoro::Task<std::optional<QVariant>> choosing =
        app::AppSheet::show(app::AppSurfaceContext::of(context), entryConfig, entry);
    const std::optional<QVariant> intent = co_await choosing;
    // Ends here on a dismissal, on a closing without a value, and when the screen that would carry
    // the next sheet is gone.
    if (!intent || !intent->isValid() || screen.isNull()) co_return std::nullopt;
    switch (CoverPickerIntent(intent->toInt())) {
    case CoverPickerIntent::presets: {
        app::AppSheetConfig presetsConfig;
        presetsConfig.title = l10n::textOf(QStringLiteral("communityHeaderBackgroundPresets"));
        presetsConfig.maxHeightFraction = kPickerSheetHeightFraction;
        presetsConfig.minHeightFraction = kPickerSheetHeightFraction;
        presetsConfig.contentKey = QStringLiteral("cover-preset-sheet");
        // The result has three fields, so it goes through this shared slot instead of the closing
        // value. The sheet's callback and this coroutine both own it.
        auto result = std::make_shared<std::optional<CoverPickerResult>>();
        const app::AppPanelContent presets = [config, services, result](app::AppPanel& panel) -> QWidget* {
            app::AppPanel* handle = &panel;
            // The slot has to be filled before the panel closes, because closing is what lets the
            // waiting coroutine go on and read it.
            return new CoverPresetSheet(config, services, [handle, result](CoverPickerResult chosen) {
                *result = std::move(chosen);
                handle->close(QVariant(true));
            });
        };
        QCoro::Task<std::optional<QVariant>> showing =
            app::AppSheet::show(app::AppSurfaceContext::of(screen.data()), presetsConfig, presets);
        const std::optional<QVariant> closed = co_await showing;
        // A dismissed preset sheet ends the whole chooser; it does not lead back to the first
        // sheet.
        if (!closed) co_return std::nullopt;
        co_return *result;
    }
    case CoverPickerIntent::photo: {
        QCoro::Task<std::optional<CoverPickerResult>> picking = pickPhoto(screen, config, services);
        co_return co_await picking;
    }
    case CoverPickerIntent::online: {
        QCoro::Task<std::optional<QString>> searching =
            showCoverOnlineSheet(screen.data(), config.uploader, services.online);
        const std::optional<QString> address = co_await searching;
        if (!address) co_return std::nullopt;
        // The online sheet has already uploaded the photo, so its address is the final result.
        co_return CoverPickerResult{std::nullopt, address, false};
    }
    }
    // Reached only by a number that matches none of the three ways.
    co_return std::nullopt;
}

}  // namespace quillory::cover

#include "moc_cover_picker_sheet.cpp"
