/*
 * Splits locale names into tags and reduces any tag to one of the two supported languages, with
 * Chinese as the fallback.
 */
#include "l10n/locale_tag.h"

#include <QLocale>
#include <QStringList>

#include <array>
#include <utility>

namespace quillory::l10n {
namespace {

// Deprecated two-letter subtags with their preferred values (IANA language
// subtag registry). Only the match against "en" and "zh" depends on them.
constexpr std::array<std::pair<const char16_t*, const char16_t*>, 5> kLanguageAliases{{
    {u"in", u"id"}, {u"iw", u"he"}, {u"ji", u"yi"}, {u"jw", u"jv"}, {u"mo", u"ro"},
}};

// The comparison is exact and the table is lower case, so callers must lower the code first, as
// canonicalLanguage does.
QString preferredLanguage(const QString& code) {
    for (const auto& [from, to] : kLanguageAliases) {
        if (code == QStringView(from)) {
            return QString::fromUtf16(to);
        }
    }
    return code;
}

}  // namespace

LocaleTag LocaleTag::parse(const QString& name) {
    QString normalized = name.trimmed();
    normalized.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QStringList parts = normalized.split(QLatin1Char('_'));
    LocaleTag tag;
    tag.language = parts.value(0);
    // "zh-Hant" sets the script and "zh_TW" the region. A name with four or more parts matches
    // neither branch and keeps only its language.
    if (parts.size() == 2) {
        (parts[1].size() == 4 ? tag.script : tag.region) = parts[1];
    } else if (parts.size() == 3) {
        tag.script = parts[1];
        tag.region = parts[2];
    }
    return tag;
}

QString LocaleTag::canonicalLanguage() const { return preferredLanguage(language.toLower()); }

QString matchSupportedLanguage(const LocaleTag& locale) {
    const QString language = locale.canonicalLanguage();
    for (const char16_t* supported : {kEnglish, kChinese}) {
        if (language == QStringView(supported)) {
            return QString::fromUtf16(supported);
        }
    }
    // Reached by every other language: "mo" becomes "ro", matches neither entry and ends as "zh".
    return QString::fromUtf16(kChinese);
}

// Qt names the C locale "C", which parses as a language of its own and so also matches as "zh".
LocaleTag systemLocaleTag() { return LocaleTag::parse(QLocale::system().name()); }

}  // namespace quillory::l10n
