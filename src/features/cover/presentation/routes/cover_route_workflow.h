#pragma once
// Loads and stores one work's cover design for the pages a route opens with
// only a work id: the stored design or the default cover, and a chosen
// design saved with its 512 x 768 image, 256 x 384 thumbnail and metadata.

#include "features/cover/domain/cover_design_draft.h"

#include <QCoroTask>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::cover {

class CoverRouteWorkflow {
public:
    static constexpr QSize kImageSize{512, 768};
    static constexpr QSize kThumbnailSize{256, 384};
    static inline const QString kNoRepository = QStringLiteral("StoryWorkspaceRepository unavailable");

    // The id of a first cover; version-4 UUIDs unless a test gives its own.
    using IdGenerator = std::function<QString()>;

    // repository may be null: loads and saves then fail with StateError.
    CoverRouteWorkflow(std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId,
                       IdGenerator newId = newUuid);

    const QString& workId() const { return workId_; }

    // The stored design; without one (or with an empty text) the default
    // cover with the work's title ("Untitled" for a missing work) and author.
    // A stored text that is not a design fails with the reader's error.
    QCoro::Task<CoverDesignDraft> loadDraft() const;
    // Captures the draft once its pictures are loaded and stores it under the
    // cover's id (a new one for a first cover) with "source", "coverSource"
    // "manual" and "updatedAt" merged over the stored metadata. A failed
    // capture writes nothing. The workflow may go while a save runs.
    QCoro::Task<void> saveDraft(CoverDesignDraft draft, QString source) const;

    static QString newUuid();

private:
    std::shared_ptr<story::StoryWorkspaceRepository> repository_;
    QString workId_;
    IdGenerator newId_;
};

}  // namespace quillory::cover
