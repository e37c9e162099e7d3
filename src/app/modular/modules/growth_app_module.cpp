#include "app/modular/modules/growth_app_module.h"

namespace quillory::app {

GrowthAppModule::GrowthAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("growth"), QStringLiteral("Growth"), QStringLiteral("/growth"),
                      QStringLiteral("Growth levels and experience.")},
          4,
          {
         {QStringLiteral("growth-home"), QStringLiteral("/growth")}
          }) {}

}  // namespace quillory::app
