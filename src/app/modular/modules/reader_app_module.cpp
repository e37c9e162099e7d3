#include "app/modular/modules/reader_app_module.h"

namespace quillory::app {

ReaderAppModule::ReaderAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("reader"), QStringLiteral("Reader"), QStringLiteral("/reader"),
                      QStringLiteral("Creative and published reading routes.")},
          2,
          {{QStringLiteral("reader-chapter"), QStringLiteral("/reader/work/:workId/chapter/:chapterId")},
           {QStringLiteral("reader-published-revision"),
            QStringLiteral("/reader/published/:workId/revision/:revisionId")},
           {QStringLiteral("reader-online-revision"),
            QStringLiteral("/reader/online/:storeItemId/revision/:revisionId")}}) {}

}  // namespace quillory::app
