#include "app/modular/modules/cloud_backup_app_module.h"

namespace quillory::app {

CloudBackupAppModule::CloudBackupAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("cloud-backup"), QStringLiteral("Cloud backup"), QStringLiteral("/home"),
                      QStringLiteral("Per-work cloud backup and the writing hand-off.")},
          4,
          {
         {QStringLiteral("writing-handoff-wait"), QStringLiteral("/writing-handoff/:token")},
         {QStringLiteral("cloud-space"), QStringLiteral("/cloud-space")}
          }) {}

}  // namespace quillory::app
