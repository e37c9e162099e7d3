#include "app/modular/modules/cover_app_module.h"

namespace quillory::app {

CoverAppModule::CoverAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("cover"), QStringLiteral("Cover"), QStringLiteral("/cover-settings"),
                      QStringLiteral("Cover design and the cover collections.")},
          2,
          {
         {QStringLiteral("cover-home"), QStringLiteral("/cover/:workId")},
         {QStringLiteral("cover-designer"), QStringLiteral("/cover/:workId/designer")},
         {QStringLiteral("cover-collection-picture"), QStringLiteral("/collection-picture")},
         {QStringLiteral("cover-collection-color"), QStringLiteral("/collection-color")},
         {QStringLiteral("cover-collection-font"), QStringLiteral("/collection-font")},
         {QStringLiteral("cover-collection-icon"), QStringLiteral("/collection-icon")},
         {QStringLiteral("cover-collection-layout"), QStringLiteral("/collection-layout")},
         {QStringLiteral("cover-settings"), QStringLiteral("/cover-settings")},
         {QStringLiteral("cover-settings-simple"), QStringLiteral("/cover-settings-simple")}
          }) {}

}  // namespace quillory::app
