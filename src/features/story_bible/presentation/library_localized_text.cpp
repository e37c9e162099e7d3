/*
 * Looks a text up by key and falls back to the caller's own wording, picked by the context's
 * language code.
 */
#include "features/story_bible/presentation/library_localized_text.h"

#include "l10n/localized_text.h"
#include "l10n/placeholders.h"

namespace quillory::library {

LibraryTextContext LibraryTextContext::current() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    return {texts.languageCode(), texts};
}

QString libraryLocalizedText(const LibraryTextContext& context, const QString& key, const QString& english,
                             const QString& chinese, const l10n::TextArgs& namedArgs) {
    // Filled before any lookup, because both the missing-tables return and the missing-key return
    // hand it out.
    const QString fallback =
        l10n::fillPlaceholders(context.languageCode == u"zh" ? chinese : english, namedArgs);
    if (!context.localizations) return fallback;
    const QString translated = l10n::textOf(key, namedArgs);
    return translated != key ? translated : fallback;
}

}  // namespace quillory::library
