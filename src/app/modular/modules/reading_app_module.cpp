#include "app/modular/modules/reading_app_module.h"

namespace quillory::app {

ReadingAppModule::ReadingAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("reading"), QStringLiteral("Reading"), QStringLiteral("/reading-home"),
                      QStringLiteral("Reading hub for online community works.")},
          0,
          {{QStringLiteral("reading-home"), QStringLiteral("/reading-home")},
           {QStringLiteral("reading-search"), QStringLiteral("/reading-search")}}) {}

}  // namespace quillory::app
