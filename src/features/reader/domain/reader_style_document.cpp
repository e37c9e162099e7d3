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

double readerStyleDocumentReal(const Json& document, std::string_view key, double fallback) {
    const Json* value = readerStyleDocumentMember(document, key);
    return value != nullptr && value->is_number() ? value->get<double>() : fallback;
}

bool readerStyleDocumentBool(const Json& document, std::string_view key, bool fallback) {
    const Json* value = readerStyleDocumentMember(document, key);
    return value != nullptr && value->is_boolean() ? value->get<bool>() : fallback;
}

int readerStyleDocumentInt(const Json& document, std::string_view key, int fallback) {
    const Json* value = readerStyleDocumentMember(document, key);
    if (value == nullptr || !value->is_number_integer()) {
        return fallback;
    }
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

template <typename Enum>
Enum readerStyleDocumentEnum(const Json& document, std::string_view key,
                             std::optional<Enum> (*byName)(QStringView), Enum fallback) {
    const std::optional<QString> name = readerStyleDocumentText(document, key);
    if (!name) {
        return fallback;
    }
    return byName(*name).value_or(fallback);
}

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

Json readerStyleDocumentTextJson(const std::optional<QString>& text) {
    return text ? Json(json::toUtf8(*text)) : Json(nullptr);
}

ReaderStyleState readerStyleDocumentRead(const Json& d) {
    ReaderStyleState s;
    s.themePreset =
        readerThemePresetByName(readerStyleDocumentText(d, "themePreset"), ReaderThemePreset::freshMorning);
    s.fontFamilyPreset = readerStyleDocumentEnum(d, "fontFamilyPreset", &readerFontFamilyPresetByName,
                                                 ReaderFontFamilyPreset::readingSerif);
    s.customFontFamily = readerStyleDocumentCustomFont(d);
    s.fontSize = readerStyleDocumentReal(d, "fontSize", 18.0);
    s.lineHeight = readerStyleDocumentReal(d, "lineHeight", 1.72);
    s.paragraphSpacing =
        normalizeReaderParagraphSpacingEm(readerStyleDocumentReal(d, "paragraphSpacing", 1.0));
    s.horizontalPadding = readerStyleDocumentReal(d, "horizontalPadding", 28.0);
    s.immersive = readerStyleDocumentBool(d, "immersive", true);
    s.marginTop = readerStyleDocumentReal(d, "marginTop", 96.0);
    s.marginBottom = readerStyleDocumentReal(d, "marginBottom", 132.0);
    s.marginLeft = readerStyleDocumentReal(d, "marginLeft", 28.0);
    s.marginRight = readerStyleDocumentReal(d, "marginRight", 28.0);
    s.letterSpacing = readerStyleDocumentReal(d, "letterSpacing", 0.0);
    s.wordSpacing = readerStyleDocumentReal(d, "wordSpacing", 0.0);
    s.fontWeight = readerStyleDocumentReal(d, "fontWeight", 400.0);
    s.textAlign = readerStyleDocumentEnum(d, "textAlign", &readerTextAlignByName, ReaderTextAlign::justify);
    s.textIndent = readerStyleDocumentReal(d, "textIndent", 2.0);
    s.textIndentEnabled = readerStyleDocumentBool(d, "textIndentEnabled", false);
    s.maxColumnCount = readerStyleDocumentInt(d, "maxColumnCount", 1);
    s.backgroundTexture = readerStyleDocumentEnum(d, "backgroundTexture", &readerBackgroundTextureByName,
                                                  ReaderBackgroundTexture::none);
    s.backgroundImagePath = readerStyleDocumentText(d, "backgroundImagePath");
    s.backgroundOpacity = readerStyleDocumentReal(d, "backgroundOpacity", 0.15);
    s.pageBrightness = readerStyleDocumentReal(d, "pageBrightness", 1.0);
    s.showHeader = readerStyleDocumentBool(d, "showHeader", true);
    s.showFooter = readerStyleDocumentBool(d, "showFooter", true);
    s.progressMode =
        readerStyleDocumentEnum(d, "progressMode", &readerProgressModeByName, ReaderProgressMode::percentage);
    s.ttsRate = readerStyleDocumentReal(d, "ttsRate", 0.5);
    s.ttsVoiceName = readerStyleDocumentText(d, "ttsVoiceName");
    s.ttsHighlightEnabled = readerStyleDocumentBool(d, "ttsHighlightEnabled", false);
    s.headerFontSize = readerStyleDocumentReal(d, "headerFontSize", 13.0);
    s.footerFontSize = readerStyleDocumentReal(d, "footerFontSize", 11.0);
    return s;
}

}  // namespace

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

std::optional<ReaderStyleState> readerStyleStateFromDocument(const Json& document) {
    if (!document.is_object()) {
        return std::nullopt;
    }
    try {
        return readerStyleDocumentRead(document);
    } catch (const ReaderStyleDocumentUnreadable&) {
        return std::nullopt;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

}  // namespace quillory::reader
