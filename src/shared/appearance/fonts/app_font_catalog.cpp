/*
 * Reads the font catalogue from a JSON asset and turns stored font ids into families and display
 * names. load fetches the bytes, has parse build the enabled entries and caches them for later
 * calls. Separately, the normalising functions map old ids to present ones; the theme and
 * fontDisplayNameFor both rely on them, so an alias added to the table reaches both.
 */
#include "shared/appearance/fonts/app_font_catalog.h"

#include "shared/assets/app_asset_store.h"
#include "core/json.h"
#include "core/text.h"

#include <array>

namespace quillory::appearance {
namespace {

using json::Json;

struct Alias {
    const char16_t* from;
    const char16_t* to;
};

// Compared exactly, case included, which is why spellings that differ by one letter have their own
// rows.
constexpr std::array kAliases = {
    Alias{u"lxgwwenkaimedium", kApplicationFontId},
    Alias{u"alibabapuhuiti", kApplicationFontId},
    Alias{u"siyuansongti", kApplicationFontId},
    Alias{u"QingsongShouxie1", kHandwritingFontId},
    Alias{u"QingSongShouxie1", kHandwritingFontId},
    Alias{u"QingSongShouxie1-Regular", kHandwritingFontId},
    Alias{u"QingSongShouxie1.ttf", kHandwritingFontId},
    Alias{u"QingSongShouXieTi1", kHandwritingFontId},
    Alias{u"QingSongShouXieTi1.ttf", kHandwritingFontId},
};

// Text keys that are read but not used.
constexpr std::array kIgnoredTextKeys = {"webAsset", "downloadTtf", "downloadWoff2"};

// A missing key gives an empty string, but a key with any other type, null included, throws.
QString textMember(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return {};
    }
    if (!it->is_string()) {
        throw FontCatalogError(
            QStringLiteral("Font catalogue entry has a non-text \"%1\"").arg(QLatin1StringView(key)));
    }
    return text::trimmed(json::toQString(it->get_ref<const std::string&>()));
}

AppFontCatalogEntry entryOf(const Json& object) {
    for (const char* key : kIgnoredTextKeys) {
        // The result is dropped; the call is there for its type check, so a non-text value under
        // these keys still throws.
        textMember(object, key);
    }
    AppFontCatalogEntry entry;
    entry.id = textMember(object, "id");
    entry.name = textMember(object, "name");
    entry.englishName = textMember(object, "englishName");
    entry.family = textMember(object, "family");
    const auto enabled = object.find("enabled");
    // Only a literal false disables an entry; a missing key, 0 or "false" leaves it enabled.
    // isSystem works the other way round and needs a literal true.
    entry.enabled = !(enabled != object.end() && enabled->is_boolean() && !enabled->get<bool>());
    const auto isSystem = object.find("isSystem");
    entry.isSystem = isSystem != object.end() && isSystem->is_boolean() && isSystem->get<bool>();
    entry.asset = textMember(object, "asset");
    entry.previewSvg = textMember(object, "previewSvg");
    entry.previewSvgZh = textMember(object, "previewSvgZh");
    entry.previewSvgEn = textMember(object, "previewSvgEn");
    return entry;
}

}  // namespace

std::optional<QString> AppFontCatalogEntry::resolvedFamily() const {
    if (isSystem || family.isEmpty() || family == kNoFontId) {
        return std::nullopt;
    }
    return family;
}

// Each language falls back to the other, so the label is empty only when both names are.
QString AppFontCatalogEntry::displayLabel(bool preferEnglish) const {
    if (preferEnglish && !englishName.isEmpty()) {
        return englishName;
    }
    return name.isEmpty() ? englishName : name;
}

AppFontCatalog::AppFontCatalog(const assets::AppAssetStore& assets) : assets_(assets) {}

QCoro::Task<QList<AppFontCatalogEntry>> AppFontCatalog::load() {
    if (cache_) {
        // A copy: returning the member itself would move the cache out.
        QList<AppFontCatalogEntry> cached = *cache_;
        co_return cached;
    }
    const QString path = QString::fromLatin1(kFontCatalogAsset);
    const QByteArray document = co_await assets_.readBytes(path);
    QList<AppFontCatalogEntry> entries = parse(document);
    // Set only after parse has succeeded, so after a failure the next call reads the asset again.
    cache_ = entries;
    co_return entries;
}

// Elements that are not objects are skipped, but one wrongly typed text value fails the whole
// catalogue, even in a disabled entry, because entries are read before enabled is checked.
QList<AppFontCatalogEntry> AppFontCatalog::parse(const QByteArray& document) {
    const std::optional<Json> root = json::parse(QByteArrayView(document));
    if (!root || !root->is_array()) {
        throw FontCatalogError(QStringLiteral("The font catalogue is not a JSON array"));
    }
    QList<AppFontCatalogEntry> entries;
    for (const Json& element : *root) {
        if (!element.is_object()) {
            continue;
        }
        AppFontCatalogEntry entry = entryOf(element);
        if (entry.enabled) {
            entries.append(std::move(entry));
        }
    }
    return entries;
}

// A blank id counts as none. An id without an alias comes back trimmed, not rejected, so "
// QingSongShouxie1.ttf " gives the handwriting id and an unknown name stays as it is.
std::optional<QString> AppFontCatalog::normalizeFontId(QStringView id) {
    const QStringView trimmed = text::trimmedView(id);
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    for (const Alias& alias : kAliases) {
        if (trimmed == QStringView(alias.from)) {
            return QString::fromUtf16(alias.to);
        }
    }
    return trimmed.toString();
}

std::optional<QString> AppFontCatalog::normalizeFontId(const std::optional<QString>& id) {
    // The explicit view selects the overload above; a plain QString could convert to either
    // parameter type.
    return id ? normalizeFontId(QStringView(*id)) : std::nullopt;
}

// The system default and the no-font id both end as no family, which makes AppTheme::font return
// its base unchanged.
std::optional<QString> AppFontCatalog::normalizeFontFamily(const std::optional<QString>& id) {
    std::optional<QString> normalized = normalizeFontId(id);
    if (!normalized || *normalized == kSystemDefaultFontId || *normalized == kNoFontId) {
        return std::nullopt;
    }
    return normalized;
}

// An absent id equals none of the reserved ids and goes on to the fallback text, as an unknown id
// does. If that text is blank, the system font's name is shown.
QString fontDisplayNameFor(const std::optional<QString>& id, QStringView fallback,
                           const ReservedFontNames& names) {
    const std::optional<QString> normalized = AppFontCatalog::normalizeFontId(id);
    if (normalized == kSystemDefaultFontId) {
        return names.systemFont;
    }
    if (normalized == kApplicationFontId) {
        return names.applicationFont;
    }
    if (normalized == kHandwritingFontId) {
        return names.handwritingFont;
    }
    const QString label = text::trimmed(fallback);
    return label.isEmpty() ? names.systemFont : label;
}

}  // namespace quillory::appearance
