#include "app/modular/modules/library_app_module.h"

namespace quillory::app {

LibraryAppModule::LibraryAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("library"), QStringLiteral("Library"), QStringLiteral("/home"),
                      QStringLiteral("Works, chapters, the chapter editor and the story design pages.")},
          2,
          {
         {QStringLiteral("library"), QStringLiteral("/home")},
         {QStringLiteral("library-search"), QStringLiteral("/search")},
         {QStringLiteral("library-genre"), QStringLiteral("/library/genre/:genre")},
         {QStringLiteral("library-work"), QStringLiteral("/library/work/:workId")},
         {QStringLiteral("library-chapter"), QStringLiteral("/library/work/:workId/chapter/:chapterId")},
         {QStringLiteral("library-archive"), QStringLiteral("/library/archive")},
         {QStringLiteral("library-trash"), QStringLiteral("/library/trash")},
         {QStringLiteral("library-model-essays"), QStringLiteral("/library/model-essays")},
         {QStringLiteral("library-new-work"), QStringLiteral("/new-work/:genre")},
         {QStringLiteral("library-edit-work"), QStringLiteral("/edit-work/:workId")},
         {QStringLiteral("library-graph"), QStringLiteral("/library/work/:workId/graph/:graphId")},
         {QStringLiteral("library-foreshadowing"), QStringLiteral("/library/work/:workId/foreshadowing")},
         {QStringLiteral("library-bond-relationship"), QStringLiteral("/library/work/:workId/graph/:graphId/relationship/:laneId")},
         {QStringLiteral("library-bond-relationship-edit"), QStringLiteral("/library/work/:workId/graph/:graphId/relationship/:laneId/edit")},
         {QStringLiteral("library-bond-event-edit"), QStringLiteral("/library/work/:workId/graph/:graphId/relationship/:laneId/event/:eventId")},
         {QStringLiteral("library-character-library"), QStringLiteral("/library/work/:workId/characters")},
         {QStringLiteral("library-character-create"), QStringLiteral("/library/work/:workId/characters/new")},
         {QStringLiteral("library-character-edit"), QStringLiteral("/library/work/:workId/characters/:characterId/edit")},
         {QStringLiteral("library-character-batch-create"), QStringLiteral("/library/work/:workId/characters/batch-new")}
          }) {}

}  // namespace quillory::app
