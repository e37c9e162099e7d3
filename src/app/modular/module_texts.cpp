/*
 * Binds a key and its arguments into a function that looks the text up at each call.
 */
#include "app/modular/module_texts.h"

#include "l10n/localized_text.h"

namespace quillory::app {

AppText moduleText(QString key, l10n::TextArgs args) {
    return [key = std::move(key), args = std::move(args)] { return l10n::textOf(key, args); };
}

}  // namespace quillory::app
