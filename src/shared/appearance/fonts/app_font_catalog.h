#pragma once
// The fonts a user can pick, listed in the asset "assets/cover/legacy/data/font.json",
// and the normalisation of stored font ids.

#include "core/app_error.h"

#include <QCoroTask>

#include <QList>
#include <QString>

#include <optional>

namespace quillory::assets {
class AppAssetStore;
}

namespace quillory::appearance {

inline constexpr const char* kFontCatalogAsset = "assets/cover/legacy/data/font.json";
inline constexpr const char16_t* kSystemDefaultFontId = u"system-default";
inline constexpr const char16_t* kNoFontId = u"none";
// Always registered at start-up; never loaded on demand.
inline constexpr const char16_t* kApplicationFontId = u"lxgwwenkai";
inline constexpr const char16_t* kHandwritingFontId = u"qingsongshouxietiyi";

class FontCatalogError : public AppError {
public:
    explicit FontCatalogError(QString message)
        : AppError(QStringLiteral("font_catalog_unreadable"), std::move(message)) {}
};

struct AppFontCatalogEntry {
    QString id;
    QString name;
    QString englishName;
    QString family;
    bool enabled = true;
    bool isSystem = false;
    QString asset;
    QString previewSvg;
    QString previewSvgZh;
    QString previewSvgEn;

    // Absent for the system entry and for an empty or "none" family.
    std::optional<QString> resolvedFamily() const;
    QString displayLabel(bool preferEnglish) const;
    bool operator==(const AppFontCatalogEntry&) const = default;
};

// The localised names of the reserved fonts ("settingsSystemFont",
// "writerFontLxgwWenkaiReading", "fontQingsongHandwriting"), from the caller.
struct ReservedFontNames {
    QString systemFont;
    QString applicationFont;
    QString handwritingFont;
};

// The name shown for a stored font id: the reserved fonts by their own names,
// any other id by the trimmed fallback (the catalogue label), else the system font's.
QString fontDisplayNameFor(const std::optional<QString>& id, QStringView fallback, const ReservedFontNames& names);

class AppFontCatalog {
public:
    explicit AppFontCatalog(const assets::AppAssetStore& assets);

    // The enabled entries in file order; cached after the first success.
    // Fails with FontCatalogError or the asset store's error.
    QCoro::Task<QList<AppFontCatalogEntry>> load();
    // Parses the catalogue document; fails with FontCatalogError.
    static QList<AppFontCatalogEntry> parse(const QByteArray& document);

    // Trimmed, with the old ids mapped to current ones; absent for blank input.
    static std::optional<QString> normalizeFontId(QStringView id);
    static std::optional<QString> normalizeFontId(const std::optional<QString>& id);
    // The family to draw with; absent means the platform default.
    static std::optional<QString> normalizeFontFamily(const std::optional<QString>& id);

private:
    const assets::AppAssetStore& assets_;
    std::optional<QList<AppFontCatalogEntry>> cache_;
};

}  // namespace quillory::appearance
