#include "app/modular/module_texts.h"

#include "l10n/localized_text.h"

namespace quillory::app {

AppText moduleText(QString key) {
    return [key = std::move(key)] { return l10n::textOf(key); };
}

}  // namespace quillory::app
