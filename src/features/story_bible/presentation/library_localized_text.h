#pragma once
// Texts of the library screens that carry their own English and Chinese
// wording for keys the text tables may lack.

#include "l10n/app_localizations.h"
#include "l10n/text_args.h"

#include <QString>

#include <optional>

namespace quillory::library {

struct LibraryTextContext {
    // The app's language code; the Chinese wording is chosen exactly for "zh".
    QString languageCode;
    // Without it the built-in wording is always used.
    std::optional<l10n::AppLocalizations> localizations;

    // The installed localisation and its language.
    static LibraryTextContext current();
};

// The translation of key when the tables have one (a translation equal to
// the key counts as missing), else the built-in wording of the language with
// its "{name}" placeholders filled in one pass.
QString libraryLocalizedText(const LibraryTextContext& context, const QString& key, const QString& english,
                             const QString& chinese, const l10n::TextArgs& namedArgs = {});

}  // namespace quillory::library
