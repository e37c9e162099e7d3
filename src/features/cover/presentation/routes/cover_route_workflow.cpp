/*
 * Reads and writes one work's cover design through the repository. Loading prefers the stored JSON
 * and otherwise builds a default from the work's author and title. Saving looks up the existing
 * cover, waits for the draft's pictures, renders both PNGs and only then hands everything to the
 * repository in one call. Both coroutines copy the members they need into locals before their
 * first wait.
 */
#include "features/cover/presentation/routes/cover_route_workflow.h"

#include "core/app_error.h"
#include "features/cover/domain/cover_default_draft_factory.h"
#include "features/cover/presentation/cover_static_preview.h"
#include "features/story/data/story_workspace_repository.h"

#include <QDateTime>
#include <QObject>
#include <QUuid>

namespace quillory::cover {

CoverRouteWorkflow::CoverRouteWorkflow(std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId,
                                       IdGenerator newId)
    : repository_(std::move(repository)), workId_(std::move(workId)), newId_(std::move(newId)) {}

QString CoverRouteWorkflow::newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QCoro::Task<CoverDesignDraft> CoverRouteWorkflow::loadDraft() const {
    // Copies, so nothing of the workflow is touched after a wait.
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = repository_;
    const QString workId = workId_;
    // Thrown inside the coroutine, so the caller meets it when awaiting the task, not at the call
    // itself.
    if (!repository) throw StateError(kNoRepository);
    QCoro::Task<std::optional<library::NouvraWork>> reading = repository->getWork(workId);
    const std::optional<library::NouvraWork> work = co_await reading;
    QCoro::Task<std::optional<QString>> designing = repository->readWorkCoverDesignJson(workId);
    const std::optional<QString> design = co_await designing;
    // A stored design wins even when the work itself was not found; the work's fields matter only
    // for the default below.
    if (design && !design->isEmpty()) co_return CoverLegacyJsonAdapter::fromJsonString(*design);
    // The factory's anonymous author stands in for an empty one.
    const QString author = work ? work->author : QString();
    // "Untitled" is for a missing work only: a work with an empty title passes that empty title
    // on.
    const QString title = work ? work->title : QStringLiteral("Untitled");
    co_return CoverDefaultDraftFactory::create(author, title);
}

// The draft and source are taken by value so that the coroutine owns them across its waits,
// whatever becomes of the caller's objects.
QCoro::Task<void> CoverRouteWorkflow::saveDraft(CoverDesignDraft draft, QString source) const {
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = repository_;
    const QString workId = workId_;
    const IdGenerator newId = newId_;
    if (!repository) throw StateError(kNoRepository);
    QCoro::Task<std::optional<database::StoryWorkCover>> indexing = repository->getWorkCoverIndex(workId);
    const std::optional<database::StoryWorkCover> index = co_await indexing;
    // Lives with this save only: the pictures are waited for whoever started it.
    QObject loading;
    QCoro::Task<void> pictures = CoverStaticPreview::waitForResourcesReady(&loading, draft);
    co_await pictures;
    // Both captures come after the wait for the pictures and before the repository's write, so an
    // exception from either leaves the stored cover as it was. Both sizes are 2:3, so the
    // thumbnail has the image's proportions.
    const QByteArray image = CoverStaticPreview::captureSizedPng(draft, kImageSize.width(), kImageSize.height());
    const QByteArray thumbnail =
        CoverStaticPreview::captureSizedPng(draft, kThumbnailSize.width(), kThumbnailSize.height());
    // An existing cover keeps its id. The generator runs only for a first cover and must then hold
    // a function, as calling an empty std::function throws.
    const QString coverId = index ? index->coverId : newId();
    const QString designJson = CoverLegacyJsonAdapter::toJsonString(draft);
    json::Json metadata = json::Json::object();
    metadata["source"] = source.toStdString();
    metadata["coverSource"] = "manual";
    // Local time with milliseconds, written without a UTC offset.
    metadata["updatedAt"] = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toStdString();
    QCoro::Task<database::StoryWorkCover> saving =
        repository->saveWorkCover(coverId, designJson, image, thumbnail, workId, std::move(metadata));
    co_await saving;
}

}  // namespace quillory::cover
