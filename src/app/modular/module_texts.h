#pragma once
// The texts of the modules' settings and account-security entries, named by
// their localisation keys and read when the entry is drawn.

#include "app/modular/app_module.h"
#include "l10n/text_args.h"

namespace quillory::app {

AppText moduleText(QString key, l10n::TextArgs args = {});

}  // namespace quillory::app
