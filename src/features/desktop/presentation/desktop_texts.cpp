/*
 * Compares the lower-cased language with "en", asking the installed localization scope first and
 * Qt's default locale when there is no scope or its locale is empty.
 */
#include "features/desktop/presentation/desktop_texts.h"

#include "l10n/localization_scope.h"

#include <QLocale>

namespace quillory::desktop {

bool desktopTextsInEnglish() {
    if (const l10n::LocalizationScope* scope = l10n::LocalizationScope::installed();
        scope != nullptr && !scope->currentLocale().isEmpty()) {
        return scope->currentLocale().toLower() == u"en";
    }
    // Only the part before the underscore counts, so en_GB gives en.
    return QLocale().name().section(u'_', 0, 0).toLower() == u"en";
}

}  // namespace quillory::desktop
