/*
 * Reads and writes the reader's style settings as one JSON document. Reading builds a fresh state
 * member by member, taking most missing or unusable values from a second state of defaults. A text
 * member of the wrong type abandons the document instead: a private exception leaves the member
 * readers and ends as none in readerStyleStateFromDocument. Reader and writer share their keys
 * only by spelling, so a key changed on one side reads as missing.
 */
#include "features/reader/domain/reader_style_document.h"

#include "core/json.h"
#include "shared/appearance/fonts/app_font_catalog.h"

#include <algorithm>
#include <limits>

namespace quillory::reader {
namespace {

using json::Json;

// Thrown inside the reader only: the document is ignored as a whole.
struct ReaderStyleDocumentUnreadable {};

const Json* readerStyleDocumentMember(const Json& document, std::string_view key) {
    const auto it = document.find(key);
    return it == document.end() ? nullptr : &*it;
}

// Accepts whole numbers as well as fractions and applies no range; a value that needs limits has
// to get them from the caller, as paragraphSpacing does.
double readerStyleDocumentReal(const Json& document, std::string_view key, double fallback) {
    const Json* value = readerStyleDocumentMember(document, key);
    return value != nullptr && value->is_number() ? value->get<double>() : fallback;
}

// Only true and false count; a stored 1 or "true" gives the fallback.
bool readerStyleDocumentBool(const Json& document, std::string_view key, bool fallback) {
    const Json* value = readerStyleDocumentMember(document, key);
    return value != nullptr && value->is_boolean() ? value->get<bool>() : fallback;
}

int readerStyleDocumentInt(const Json& document, std::string_view key, int fallback) {
    const Json* value = readerStyleDocumentMember(document, key);
    // A fraction gives the fallback, even 2.0, while an integer out of range is moved to the
    // nearest int.
    if (value == nullptr || !value->is_number_integer()) {
        return fallback;
    }
    // Handled apart because a large unsigned value read as signed could turn negative and be
    // clamped to the smallest int. Here 5000000000 becomes 2147483647.
    if (value->is_number_unsigned()) {
        return static_cast<int>(
            std::min<std::uint64_t>(value->get<std::uint64_t>(), std::numeric_limits<int>::max()));
    }
    const qint64 number = value->get<qint64>();
    return static_cast<int>(
        std::clamp<qint64>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Text or null (or missing); another type makes the document unreadable.
std::optional<QString> readerStyleDocumentText(const Json& document, std::string_view key) {
    const Json* value = readerStyleDocumentMember(document, key);
    if (value == nullptr || value->is_null()) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        throw ReaderStyleDocumentUnreadable{};
    }
    return json::toQString(value->get_ref<const std::string&>());
}

// An unknown name gives the fallback, but a value that is neither text nor null throws by way of
// readerStyleDocumentText. The lookup is passed as a function pointer, so each enum needs a byName
// function with this signature.
template <typename Enum>
Enum readerStyleDocumentEnum(const Json& document, std::string_view key,
                             std::optional<Enum> (*byName)(QStringView), Enum fallback) {
    const std::optional<QString> name = readerStyleDocumentText(document, key);
    if (!name) {
        return fallback;
    }
    return byName(*name).value_or(fallback);
}

// Tells missing from null: a missing member means the application font, while null or another type
// means no custom font. It never throws for a wrong type, unlike the other text members.
std::optional<QString> readerStyleDocumentCustomFont(const Json& document) {
    const Json* value = readerStyleDocumentMember(document, "customFontFamily");
    if (value == nullptr) {
        return QString::fromUtf16(appearance::kApplicationFontId);
    }
    if (!value->is_string()) {
        return std::nullopt;
    }
    return appearance::AppFontCatalog::normalizeFontFamily(
        json::toQString(value->get_ref<const std::string&>()));
}

// Writes an explicit null for no text. For customFontFamily this matters, since leaving the member
// out would read back as the application font.
Json readerStyleDocumentTextJson(const std::optional<QString>& text) {
    return text ? Json(json::toUtf8(*text)) : Json(nullptr);
}

// m supplies the values of missing members except for customFontFamily, backgroundImagePath and
// ttsVoiceName, which do not look at it. A throw part way leaves no half-read state behind, as s
// is returned only at the end.
ReaderStyleState readerStyleDocumentRead(const Json& d, const ReaderStyleState& m) {
    ReaderStyleState s;
    // The optional name goes straight to the lookup along with the fallback, so this member skips
    // the enum helper; a wrong type still throws.
    s.themePreset = readerThemePresetByName(readerStyleDocumentText(d, "themePreset"), m.themePreset);
    s.fontFamilyPreset = readerStyleDocumentEnum(d, "fontFamilyPreset", &readerFontFamilyPresetByName,
                                                 m.fontFamilyPreset);
    s.customFontFamily = readerStyleDocumentCustomFont(d);
    s.fontSize = readerStyleDocumentReal(d, "fontSize", m.fontSize);
    s.lineHeight = readerStyleDocumentReal(d, "lineHeight", m.lineHeight);
    s.paragraphSpacing =
        normalizeReaderParagraphSpacingEm(readerStyleDocumentReal(d, "paragraphSpacing", m.paragraphSpacing));
    s.horizontalPadding = readerStyleDocumentReal(d, "horizontalPadding", m.horizontalPadding);
    s.immersive = readerStyleDocumentBool(d, "immersive", m.immersive);
    s.marginTop = readerStyleDocumentReal(d, "marginTop", m.marginTop);
    s.marginBottom = readerStyleDocumentReal(d, "marginBottom", m.marginBottom);
    s.marginLeft = readerStyleDocumentReal(d, "marginLeft", m.marginLeft);
    s.marginRight = readerStyleDocumentReal(d, "marginRight", m.marginRight);
    s.letterSpacing = readerStyleDocumentReal(d, "letterSpacing", m.letterSpacing);
    s.wordSpacing = readerStyleDocumentReal(d, "wordSpacing", m.wordSpacing);
    s.fontWeight = readerStyleDocumentReal(d, "fontWeight", m.fontWeight);
    s.textAlign = readerStyleDocumentEnum(d, "textAlign", &readerTextAlignByName, m.textAlign);
    s.textIndent = readerStyleDocumentReal(d, "textIndent", m.textIndent);
    s.textIndentEnabled = readerStyleDocumentBool(d, "textIndentEnabled", m.textIndentEnabled);
    s.maxColumnCount = readerStyleDocumentInt(d, "maxColumnCount", m.maxColumnCount);
    s.backgroundTexture = readerStyleDocumentEnum(d, "backgroundTexture", &readerBackgroundTextureByName,
                                                  m.backgroundTexture);
    // A missing path reads as none, even when the defaults hold one.
    s.backgroundImagePath = readerStyleDocumentText(d, "backgroundImagePath");
    s.backgroundOpacity = readerStyleDocumentReal(d, "backgroundOpacity", m.backgroundOpacity);
    s.pageBrightness = readerStyleDocumentReal(d, "pageBrightness", m.pageBrightness);
    s.showHeader = readerStyleDocumentBool(d, "showHeader", m.showHeader);
    s.showFooter = readerStyleDocumentBool(d, "showFooter", m.showFooter);
    s.progressMode = readerStyleDocumentEnum(d, "progressMode", &readerProgressModeByName, m.progressMode);
    s.ttsRate = readerStyleDocumentReal(d, "ttsRate", m.ttsRate);
    s.ttsVoiceName = readerStyleDocumentText(d, "ttsVoiceName");
    s.ttsHighlightEnabled = readerStyleDocumentBool(d, "ttsHighlightEnabled", m.ttsHighlightEnabled);
    s.headerFontSize = readerStyleDocumentReal(d, "headerFontSize", m.headerFontSize);
    s.footerFontSize = readerStyleDocumentReal(d, "footerFontSize", m.footerFontSize);
    return s;
}

}  // namespace

// Every member is written, also those equal to the defaults, so a document written here does not
// change its meaning when the defaults change. Enums go out as the names their byName functions
// read back.
Json readerStyleDocumentToJson(const ReaderStyleState& s) {
    Json d = Json::object();
    d["themePreset"] = json::toUtf8(readerThemePresetName(s.themePreset));
    d["fontFamilyPreset"] = json::toUtf8(readerFontFamilyPresetName(s.fontFamilyPreset));
    d["customFontFamily"] = readerStyleDocumentTextJson(s.customFontFamily);
    d["fontSize"] = s.fontSize;
    d["lineHeight"] = s.lineHeight;
    d["paragraphSpacing"] = s.paragraphSpacing;
    d["horizontalPadding"] = s.horizontalPadding;
    d["immersive"] = s.immersive;
    d["marginTop"] = s.marginTop;
    d["marginBottom"] = s.marginBottom;
    d["marginLeft"] = s.marginLeft;
    d["marginRight"] = s.marginRight;
    d["letterSpacing"] = s.letterSpacing;
    d["wordSpacing"] = s.wordSpacing;
    d["fontWeight"] = s.fontWeight;
    d["textAlign"] = json::toUtf8(readerTextAlignName(s.textAlign));
    d["textIndent"] = s.textIndent;
    d["textIndentEnabled"] = s.textIndentEnabled;
    d["maxColumnCount"] = s.maxColumnCount;
    d["backgroundTexture"] = json::toUtf8(readerBackgroundTextureName(s.backgroundTexture));
    d["backgroundImagePath"] = readerStyleDocumentTextJson(s.backgroundImagePath);
    d["backgroundOpacity"] = s.backgroundOpacity;
    d["pageBrightness"] = s.pageBrightness;
    d["showHeader"] = s.showHeader;
    d["showFooter"] = s.showFooter;
    d["progressMode"] = json::toUtf8(readerProgressModeName(s.progressMode));
    d["ttsRate"] = s.ttsRate;
    d["ttsVoiceName"] = readerStyleDocumentTextJson(s.ttsVoiceName);
    d["ttsHighlightEnabled"] = s.ttsHighlightEnabled;
    d["headerFontSize"] = s.headerFontSize;
    d["footerFontSize"] = s.footerFontSize;
    return d;
}

// Fields not set here keep the initial values of ReaderStyleState. A change to any value here
// alters how documents lacking that member are read.
ReaderStyleState readerStoredStyleDefaults() {
    ReaderStyleState m;
    m.themePreset = ReaderThemePreset::freshMorning;
    m.fontFamilyPreset = ReaderFontFamilyPreset::readingSerif;
    m.fontSize = 18.0;
    m.lineHeight = 1.72;
    m.marginTop = 96.0;
    m.marginBottom = 132.0;
    m.letterSpacing = 0.0;
    m.maxColumnCount = 1;
    return m;
}

std::optional<ReaderStyleState> readerStyleStateFromDocument(const Json& document) {
    return readerStyleStateFromDocument(document, readerStoredStyleDefaults());
}

std::optional<ReaderStyleState> readerStyleStateFromDocument(const Json& document, const ReaderStyleState& missing) {
    // An array, a number or null gives none, but an empty object is a valid document and yields
    // the defaults.
    if (!document.is_object()) {
        return std::nullopt;
    }
    try {
        return readerStyleDocumentRead(document, missing);
    } catch (const ReaderStyleDocumentUnreadable&) {
        return std::nullopt;
    } catch (const Json::exception&) {
        // JSON library errors end the same way, so the caller sees either a complete state or
        // none.
        return std::nullopt;
    }
}

}  // namespace quillory::reader
