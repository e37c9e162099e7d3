#pragma once
// The texts of the modules' settings and account-security entries, named by
// their localisation keys and read when the entry is drawn.

#include "app/modular/app_module.h"

namespace quillory::app {

AppText moduleText(QString key);

}  // namespace quillory::app
