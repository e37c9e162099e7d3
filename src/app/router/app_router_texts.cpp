/*
 * Fills both callbacks with l10n calls made at each use, so no text is stored.
 */
#include "app/router/app_router_texts.h"

#include "l10n/app_language.h"
#include "l10n/localized_text.h"

namespace quillory::app {

AppRouterTexts localizedRouterTexts() {
    return {[](const QString& key) { return l10n::textOf(key); }, [] { return l10n::AppLanguage::isChinese(); }};
}

}  // namespace quillory::app
