/*
 * Lets authors change their profile cover by feeding the shared cover picker with built-in
 * pictures. The presets are gathered first, one item for each usable catalogue entry, and only
 * then does the picker open with them as a single grid group. The items carry an asset path and no
 * token, so choosing one makes the picker upload the file and answer with an address. The widget
 * that asked is held weakly, since it may be destroyed while the catalogue is being read.
 */
#include "features/cover/presentation/picker/community_author_cover_sheet.h"

#include "core/uncaught_failure.h"
#include "features/cover/data/cover_legacy_catalog.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/assets/app_asset_store.h"

#include <QImage>
#include <QPainter>
#include <QPointer>

namespace quillory::cover {
namespace {

// A built-in picture scaled to cover its tile, read once it is shown.
class AuthorCoverPresetTile final : public QWidget {
public:
    AuthorCoverPresetTile(std::shared_ptr<assets::AppAssetStore> assets, QString assetPath, QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("community-author-cover-preset"));
        // The reading gets a weak pointer instead of this, because the tile can be destroyed
        // before the bytes arrive.
        spawnReported(load(QPointer<AuthorCoverPresetTile>(this), std::move(assets), std::move(assetPath)),
                      QStringLiteral("community-author-cover"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Covers the wait for the bytes as well as a file that does not decode, for which
        // QImage::fromData answers a null image.
        if (picture_.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture fills the tile and its overhang is centred: 1600x900 in a 120x90 tile scales
        // to 160x90 and starts at x = -20, so 20 pixels are cut off on either side.
        const QSize filled = picture_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(
            QRect(QPoint((width() - filled.width()) / 2, (height() - filled.height()) / 2), filled),
            picture_);
    }

private:
    static QCoro::Task<void> load(QPointer<AuthorCoverPresetTile> tile,
                                  std::shared_ptr<assets::AppAssetStore> assets, QString assetPath) {
        QImage picture;
        try {
            QCoro::Task<QByteArray> reading = assets->readBytes(assetPath);
            const QByteArray bytes = co_await reading;
            picture = QImage::fromData(bytes);
        } catch (...) {
            // The tile stays blank.
            co_return;
        }
        if (!tile) co_return;
        tile->picture_ = picture;
        tile->update();
    }

    QImage picture_;
};

}  // namespace

QCoro::Task<std::vector<CoverPickerPresetItem>> loadCommunityAuthorCoverPresets(
    std::shared_ptr<assets::AppAssetStore> assets) {
    std::vector<CoverPickerPresetItem> presets;
    if (!assets) co_return presets;
    QList<CoverLegacyCatalogItem> pictures;
    try {
        const CoverLegacyCatalog catalog(*assets);
        QCoro::Task<QList<CoverLegacyCatalogItem>> loading = catalog.loadPictures();
        pictures = co_await loading;
    } catch (...) {
        co_return presets;
    }
    // The index is signed and starts at 1, so a catalogue of one entry or none gives no presets.
    for (qsizetype i = 1; i < pictures.size(); ++i) {
        const CoverLegacyCatalogItem& picture = pictures[i];
        if (!picture.previewAssetPath || picture.previewAssetPath->isEmpty()) continue;
        CoverPickerPresetItem item;
        item.id = picture.id;
        item.assetPath = picture.previewAssetPath;
        // The closure shares ownership of the store, because the picker calls it after this
        // coroutine has ended.
        item.preview = [assets, path = *picture.previewAssetPath](QWidget* parent) -> QWidget* {
            return new AuthorCoverPresetTile(assets, path, parent);
        };
        presets.push_back(std::move(item));
    }
    co_return presets;
}

QCoro::Task<std::optional<QString>> showCommunityAuthorCoverSheet(QWidget* context, CoverUploader upload,
                                                                  CoverPickerServices services) {
    const QPointer<QWidget> screen(context);
    QCoro::Task<std::vector<CoverPickerPresetItem>> loading =
        loadCommunityAuthorCoverPresets(services.assets);
    std::vector<CoverPickerPresetItem> presets = co_await loading;
    if (!screen) co_return std::nullopt;
    CoverPickerConfig config;
    config.title = l10n::AppLocalizations::of().communityAuthorProfileChangeCover();
    config.uploader = std::move(upload);
    // Without a group the picker's first sheet leaves out its presets choice; a photo or an online
    // picture can still be chosen.
    if (!presets.empty()) {
        config.presetGroups.push_back(CoverPickerPresetGroup{
            l10n::textOf(QStringLiteral("coverWorkPresetTab")), CoverPresetLayout::grid, std::move(presets)});
    }
    QCoro::Task<std::optional<CoverPickerResult>> picking =
        showCoverPickerSheet(screen.data(), config, services);
    const std::optional<CoverPickerResult> result = co_await picking;
    if (!result || !result->imageUrl) co_return std::nullopt;
    co_return *result->imageUrl;
}

}  // namespace quillory::cover
