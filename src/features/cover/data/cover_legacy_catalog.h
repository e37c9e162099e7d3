#pragma once
// The built-in cover catalogues shipped as JSON lists in
// "assets/cover/legacy/data": pictures, gradients, fonts, icons, layouts,
// novel layouts and gradient presets. Stateless; every loader rereads its
// file through the asset store.

#include "features/cover/domain/cover_legacy_catalog_item.h"
#include "features/cover/domain/gradient_preset.h"
#include "core/app_error.h"

#include <QCoroTask>
#include <QList>

namespace quillory::assets {
class AppAssetStore;
}

namespace quillory::cover {

// A catalogue file that is not JSON, or a gradient preset list that breaks
// its shape.
class CoverCatalogError : public AppError {
public:
    CoverCatalogError(QString fileName, QString reason);
};

class CoverLegacyCatalog {
public:
    static inline const QString kDataFolder = QStringLiteral("assets/cover/legacy/data");

    // assets must outlive the catalogue.
    explicit CoverLegacyCatalog(const assets::AppAssetStore& assets);

    // Each in file order. A missing or unreadable file fails with the asset
    // store's AssetError, text that is not JSON with CoverCatalogError; a
    // top-level value that is not a list gives an empty list.
    QCoro::Task<QList<CoverLegacyCatalogItem>> loadPictures() const;
    QCoro::Task<QList<CoverLegacyCatalogItem>> loadGradients() const;
    // "zhfonts.json" first, then "gfonts.json".
    QCoro::Task<QList<CoverLegacyCatalogItem>> loadFonts() const;
    QCoro::Task<QList<CoverLegacyCatalogItem>> loadIcons() const;
    QCoro::Task<QList<CoverLegacyCatalogItem>> loadLayouts() const;
    QCoro::Task<QList<CoverLegacyCatalogItem>> loadNovelLayouts() const;
    // Read strictly: one malformed entry fails the whole load (CoverCatalogError).
    QCoro::Task<QList<GradientPreset>> loadGradientPresets() const;

private:
    // Touches nothing of the catalogue after it started, so a load may outlive it.
    static QCoro::Task<json::Json> readList(const assets::AppAssetStore& assets, QString fileName);

    const assets::AppAssetStore& assets_;
};

}  // namespace quillory::cover
