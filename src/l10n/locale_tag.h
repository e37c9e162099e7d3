#pragma once
// Locale names as the layer reads them ("zh", "zh_TW", "zh_Hant_TW") and the
// match against the two supported languages.

#include <QString>

namespace quillory::l10n {

struct LocaleTag {
    QString language;
    QString script;
    QString region;

    // Split at "_" (a "-" counts the same): with two parts the second is the
    // script when it has four characters, else the region; with three they
    // are language, script and region; otherwise only the first part counts.
    static LocaleTag parse(const QString& name);

    // The language code with a deprecated code replaced by its current one
    // ("iw" is "he"), lower case.
    QString canonicalLanguage() const;

    bool operator==(const LocaleTag&) const = default;
};

// The supported languages, in matching order, and the fallback.
inline constexpr const char16_t* kEnglish = u"en";
inline constexpr const char16_t* kChinese = u"zh";

// "en" for every English locale, "zh" for every Chinese one (any script or
// region) and for every other language.
QString matchSupportedLanguage(const LocaleTag& locale);

// The operating system's locale, read through Qt.
LocaleTag systemLocaleTag();

}  // namespace quillory::l10n
