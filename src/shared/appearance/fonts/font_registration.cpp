/*
 * Turns font data or a font file into families the text engine can draw with, and makes the
 * catalogue's name for a font work even when the file calls itself something else. The asset and
 * application functions are the ways in from the catalogue; both end in familiesOf, which checks
 * the engine's answer and throws on failure.
 */
#include "shared/appearance/fonts/font_registration.h"

#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/assets/app_asset_store.h"

#include <QFont>
#include <QFileInfo>
#include <QFontDatabase>

namespace quillory::appearance {

namespace {

QStringList familiesOf(int fontId, const QString& family) {
    // Qt reports rejected font data as id -1.
    if (fontId < 0) {
        throw FontRegistrationError(QStringLiteral("The font data for %1 was rejected").arg(family));
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
    if (families.isEmpty()) {
        // Unloads the font before throwing, since the caller never learns its id.
        QFontDatabase::removeApplicationFont(fontId);
        throw FontRegistrationError(QStringLiteral("The font data for %1 names no family").arg(family));
    }
    // Without the substitution a QFont asking for the catalogue name would miss this font. If the
    // entry says "foo" and the file registers "Foo Text", "foo" now leads to "Foo Text"; "FOO"
    // would count as a match and need none.
    if (!families.contains(family, Qt::CaseInsensitive)) {
        QFont::insertSubstitutions(family, families);
    }
    return families;
}

}  // namespace

QStringList FontRegistration::registerFont(const QByteArray& data, const QString& family) {
    return familiesOf(QFontDatabase::addApplicationFontFromData(data), family);
}

QStringList FontRegistration::registerFontFile(const QString& file, const QString& family) {
    return familiesOf(QFontDatabase::addApplicationFont(file), family);
}

QCoro::Task<QStringList> registerAssetFont(const assets::AppAssetStore& assets, QString asset, QString family) {
    const QString file = assets.filePathOf(asset);
    // An empty path or one that is not a regular file falls through to reading the bytes.
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        co_return FontRegistration::registerFontFile(file, family);
    }
    const QByteArray data = co_await assets.readBytes(asset);
    co_return FontRegistration::registerFont(data, family);
}

QCoro::Task<QStringList> registerApplicationFont(AppFontCatalog& catalog, const assets::AppAssetStore& assets) {
    const QString id = QString::fromUtf16(kApplicationFontId);
    const QList<AppFontCatalogEntry> entries = co_await catalog.load();
    for (const AppFontCatalogEntry& entry : entries) {
        const std::optional<QString> family = entry.resolvedFamily();
        if (entry.id != id || entry.asset.isEmpty() || !family) {
            continue;
        }
        QCoro::Task<QStringList> registering = registerAssetFont(assets, entry.asset, *family);
        const QStringList families = co_await registering;
        co_return families;
    }
    throw FontCatalogError(QStringLiteral("The font catalogue has no usable entry for %1").arg(id));
}

}  // namespace quillory::appearance
