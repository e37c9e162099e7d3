/*
 * Gives a work a generated cover in one coroutine: it checks that none exists, builds a draft,
 * waits for its pictures, renders it, checks again and saves. Two sets of work ids steer it: one
 * blocks a second attempt, the other marks the stretch from building to saving. The coroutine can
 * outlive the object, so it works on local copies and tests a guarded pointer after a wait before
 * it touches members.
 */
#include "features/library/presentation/library_work_auto_cover.h"

#include "core/json.h"
#include "features/cover/domain/cover_design_draft.h"
#include "features/cover/presentation/cover_static_preview.h"
#include "features/story/domain/nouvra_work.h"
#include "features/library/presentation/library_work_cover_generator.h"
#include "features/story/data/story_workspace_repository.h"

#include <QDebug>
#include <QPointer>

namespace quillory::library {

LibraryWorkAutoCover::LibraryWorkAutoCover(std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                           std::shared_ptr<LibraryWorkCoverGenerator> generator, QObject* parent)
    : QObject(parent), repository_(std::move(repository)), generator_(std::move(generator)) {}

// The id is taken by value, so it stays valid in the coroutine frame across the suspensions.
QCoro::Task<bool> LibraryWorkAutoCover::ensure(QString workId) {
    // One attempt per work: the page builds again after every attempt.
    if (!repository_ || !generator_ || workId.isEmpty() || attempted_.contains(workId)) co_return false;
    // Recorded before the first suspension, so a second call for the same work returns false even
    // while the first is waiting. The id is not taken out again after a failure.
    attempted_.insert(workId);
    QPointer<LibraryWorkAutoCover> self(this);
    // Local shared copies keep both services alive if this object is destroyed during a wait.
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = repository_;
    const std::shared_ptr<LibraryWorkCoverGenerator> generator = generator_;
    try {
        QCoro::Task<std::optional<database::StoryWorkCover>> indexing = repository->getWorkCoverIndex(workId);
        const std::optional<database::StoryWorkCover> index = co_await indexing;
        if (self.isNull() || index) co_return false;
        QCoro::Task<std::optional<NouvraWork>> loading = repository->getWork(workId);
        const std::optional<NouvraWork> work = co_await loading;
        // A work that already carries a cover address counts as covered even though the index has
        // no entry for it.
        if (self.isNull() || !work || !work->coverUri.trimmed().isEmpty()) co_return false;
        // From here on each way out with the object still alive has to remove the id, or
        // isRunning() would stay true.
        running_.insert(workId);
        QCoro::Task<cover::CoverDesignDraft> building = generator->buildRandomImageTemplateCoverDraft(work->title);
        const cover::CoverDesignDraft draft = co_await building;
        if (self.isNull()) co_return false;
        // The template's pictures first, so that they are in the image.
        QCoro::Task<void> picturing = cover::CoverStaticPreview::waitForResourcesReady(this, draft);
        co_await picturing;
        if (self.isNull()) co_return false;
        // Rendered straight from the draft: no off-screen widget is needed.
        const QByteArray png = cover::CoverStaticPreview::capturePngBytes(draft, 1.0);
        const QString designJson = cover::CoverLegacyJsonAdapter::toJsonString(draft);
        // A cover stored meanwhile (the chooser, another view) wins.
        QCoro::Task<std::optional<database::StoryWorkCover>> rechecking = repository->getWorkCoverIndex(workId);
        const std::optional<database::StoryWorkCover> stored = co_await rechecking;
        if (stored) {
            if (!self.isNull()) running_.remove(workId);
            co_return false;
        }
        // Uses only locals, so the save goes ahead even if the object was destroyed during the
        // second check.
        QCoro::Task<database::StoryWorkCover> saving = repository->saveWorkCover(
            LibraryWorkCoverGenerator::newCoverId(workId), designJson, png, png, workId, json::Json::object());
        co_await saving;
        if (!self.isNull()) running_.remove(workId);
        co_return true;
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("LibraryWorkPage: 自动生成封面失败 ") + QString::fromUtf8(error.what());
    }
    if (!self.isNull()) running_.remove(workId);
    co_return false;
}

}  // namespace quillory::library

#include "moc_library_work_auto_cover.cpp"
