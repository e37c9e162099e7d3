#pragma once
// Gives a work a cover without the cover workbench: after an edit its stored
// design is retitled (or the default design is made), after an import of a
// book without a cover a random picture template of the built-in catalogue
// is used; once the design's pictures are loaded the page is rendered at
// 300 x 400 and stored, as picture and thumbnail, with the design through the
// workspace repository.

#include "features/cover/domain/cover_design_draft.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace quillory::cover {
class CoverLegacyCatalog;
}
namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::library {

class LibraryWorkCoverGenerator {
public:
    // catalog may be null: the random template then falls back to the default
    // design. anonymousAuthor gives the author line of a default design.
    LibraryWorkCoverGenerator(std::shared_ptr<story::StoryWorkspaceRepository> repository,
                              std::shared_ptr<const cover::CoverLegacyCatalog> catalog,
                              std::function<QString()> anonymousAuthor);

    // Renders and stores the work's cover for the title. Only a failure to
    // read the stored design reaches the caller; later failures are logged
    // and leave the previous cover as it was.
    QCoro::Task<void> generateCover(QString workId, QString title, bool useRandomImageTemplate = false);

    QCoro::Task<cover::CoverDesignDraft> buildCoverDraftForTitle(QString workId, QString title,
                                                                 bool useRandomImageTemplate);
    // The stored design, or the default one when the text cannot be read.
    cover::CoverDesignDraft parseExistingCoverDraft(const QString& designJson, const QString& title) const;
    QCoro::Task<cover::CoverDesignDraft> buildRandomImageTemplateCoverDraft(QString title);
    cover::CoverDesignDraft defaultCoverDraft(const QString& title) const;

    // The work id, "_" and the time in microseconds since the epoch.
    static QString newCoverId(const QString& workId);

private:
    std::shared_ptr<story::StoryWorkspaceRepository> repository_;
    std::shared_ptr<const cover::CoverLegacyCatalog> catalog_;
    std::function<QString()> anonymousAuthor_;
    // Lives as long as the generator: the picture waits end with it, and a
    // render checks it after every wait so it writes nothing once it is gone.
    std::unique_ptr<QObject> lifetime_ = std::make_unique<QObject>();
};

}  // namespace quillory::library
