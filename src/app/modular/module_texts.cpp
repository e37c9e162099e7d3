#include "app/modular/module_texts.h"

namespace quillory::app {

AppText moduleText(QString key) {
    // Until the text tables are wired in, an entry shows its key.
    return [key = std::move(key)] { return key; };
}

}  // namespace quillory::app
