#include "app/modular/modules/desktop_app_module.h"

namespace quillory::app {

DesktopAppModule::DesktopAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("desktop"), QStringLiteral("Desktop"), QStringLiteral("/desktop"),
                      QStringLiteral("The desktop window, hot keys and workspace.")},
          4,
          {}) {}

}  // namespace quillory::app
