/*
 * Gives a work its flat cover, either from a picked picture or from an AI candidate chosen in a
 * sheet. openAi checks what it needs in turn (backend address, work, enough story text), makes a
 * gateway client for this one opening, awaits the sheet and then disposes of the client. showSheet
 * picks one of three surfaces and turns their closing values into one optional bool. The sheet
 * itself knows nothing of the coordinator: it gets the closures from sheetOperations, which start
 * the free coroutines at the top with their own copies of the repository, timers and work id.
 */
#include "features/cover/presentation/cover_action_coordinator.h"

#include "core/single_shot_timer.h"
#include "core/thread_pool_future.h"
#include "features/ai/application/ai_billing_settlement_notifier.h"
#include "features/ai/application/direct_cover_image_generator.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/cover/application/cover_flat_cover.h"
#include "features/cover/application/pick_cover_image.h"
#include "features/cover/data/cover_candidate_download.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/localized_text.h"
#include "shell/app_sheet.h"
#include "shell/png_device_export.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>
#include <QScrollArea>

#include <QCoroFuture>
#include <QCoroTask>

namespace quillory::cover {

namespace {

// The sheet in a column that scrolls past 78 % of the window's height.
QWidget* scrollingAiSheet(CoverAiOptionsSheet* sheet, QWidget* context) {
    auto* scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("cover-ai-options-scroll"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // setWidget hands the sheet to the scroller, so deleting the scroller deletes the sheet too.
    scroller->setWidget(sheet);
    // Both heights are worked out once, when the sheet is built. Without a window the height
    // counts as 800, so the limit is 624: a sheet that hints 500 gets a minimum of 500 and may
    // grow to 624, while one that hints 900 is held at 624 and scrolls.
    const int windowHeight = context != nullptr && context->window() != nullptr ? context->window()->height() : 800;
    const int limit = int(windowHeight * CoverActionCoordinator::kSheetMaxHeightFraction);
    scroller->setMinimumHeight(std::min(limit, sheet->sizeHint().height()));
    scroller->setMaximumHeight(limit);
    return scroller;
}

// The sheet owns its operations and may go while one of them waits, and its
// closures with it: each runs in a frame of its own that holds what it needs.
QCoro::Task<ai::CoverImageGeneration> generateCovers(std::shared_ptr<database::AppDatabase> db,
                                                     ai::BackendAiService* client, ai::CoverPromptInputs inputs,
                                                     int count, bool drawAuthor, bool excludePeople, QString notes) {
    // The quality tier is read anew for each generation, so a change to the setting counts from
    // the next one.
    const ai::AiPromptConfigStore config(db);
    QCoro::Task<QString> readingTier = config.loadQualityTier();
    const QString tier = co_await readingTier;
    // The generator lives in this frame, so it lasts until the awaited generation has finished.
    ai::DirectCoverImageGenerator generator(*client);
    QCoro::Task<ai::CoverImageGeneration> generating =
        generator.generate(count, drawAuthor, excludePeople, inputs, tier, notes);
    ai::CoverImageGeneration made = co_await generating;
    co_return made;
}

// Asks the gateway for the pictures of an earlier operation. No reply gives an empty list, not a
// failure; exceptions pass on to whoever awaits the task.
QCoro::Task<std::vector<ai::CoverImageCandidate>> recoverCandidates(ai::BackendAiService* client,
                                                                   QString operationId) {
    QCoro::Task<std::optional<nlohmann::ordered_json>> asking = client->fetchCoverImagesByOperation(operationId);
    std::optional<nlohmann::ordered_json> reply = co_await asking;
    if (!reply) co_return std::vector<ai::CoverImageCandidate>{};
    // Its data URIs are read off the event loop, as the generator reads them.
    QFuture<std::vector<ai::CoverImageCandidate>> parsing = runOnThreadPool<std::vector<ai::CoverImageCandidate>>(
        [found = std::move(*reply)]() mutable { return ai::CoverImageCandidateParser::parse(std::move(found)); });
    std::vector<ai::CoverImageCandidate> candidates = co_await parsing;
    co_return candidates;
}

// Downloads the candidate and then saves it with the source "ai". If the download throws,
// saveFlatCover is not reached and nothing is written. The timers come in by value because the
// download only gets a reference to them: this frame's share keeps them alive while it waits.
QCoro::Task<void> applyCandidate(std::shared_ptr<SingleShotTimer> timers,
                                 std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId,
                                 ai::CoverImageCandidate candidate) {
    QCoro::Task<QByteArray> downloading = downloadCoverCandidate(std::move(candidate), *timers);
    const QByteArray picture = co_await downloading;
    QCoro::Task<void> saving = saveFlatCover(std::move(repository), std::move(workId), picture, QStringLiteral("ai"));
    co_await saving;
}

// Downloads the candidate and hands it to the device export without going through the repository,
// so the work's cover stays as it is.
QCoro::Task<void> exportCandidateOriginal(std::shared_ptr<SingleShotTimer> timers, QString workId,
                                          std::shared_ptr<platform::PictureGallerySaver> saver,
                                          ai::CoverImageCandidate candidate) {
    QCoro::Task<QByteArray> downloading = downloadCoverCandidate(std::move(candidate), *timers);
    const QByteArray picture = co_await downloading;
    // The milliseconds keep repeated exports of one work apart: work "w7" at 5000 gives
    // "cover_w7_5000.png".
    const QString fileName = QStringLiteral("cover_%1_%2.png").arg(workId).arg(QDateTime::currentMSecsSinceEpoch());
    QCoro::Task<void> exporting = app::exportPngToDeviceImpl(picture, fileName, std::move(saver));
    co_await exporting;
}

}  // namespace

CoverActionCoordinator::CoverActionCoordinator(std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                               QString workId, ai::AiAccessTokenReader readAccessToken,
                                               CoverPanelHost hostPanel, CoverActionServices services)
    : repository_(std::move(repository)),
      workId_(std::move(workId)),
      readAccessToken_(std::move(readAccessToken)),
      hostPanel_(std::move(hostPanel)),
      services_(std::move(services)) {
    // The download coroutines dereference the timers without a check, so the pointer must be set
    // before sheetOperations copies it.
    if (!services_.downloadTimers) services_.downloadTimers = std::make_shared<QtSingleShotTimer>();
}

// Drops the text when the page has gone or no message function was given, so callers can report
// after an await without checking either.
void CoverActionCoordinator::tell(const QPointer<QWidget>& context, const QString& text) const {
    if (!context.isNull() && services_.showMessage) services_.showMessage(text);
}

// Without a picker nothing happens, and no message is shown.
QCoro::Task<void> CoverActionCoordinator::importImage(QWidget* context) {
    const QPointer<QWidget> screen(context);
    if (!services_.filePicker) co_return;
    QCoro::Task<std::optional<CoverPickedImage>> picking = pickCoverImage(*services_.filePicker);
    const std::optional<CoverPickedImage> picked = co_await picking;
    // A cancelled pick, an empty file and a page that has closed meanwhile all end here without a
    // message. Past this point the save runs on even if the page closes; only the message is
    // dropped then.
    if (!picked || picked->bytes.isEmpty() || screen.isNull()) co_return;
    // Covers the saving alone. The pick was awaited before it, so an exception from there goes to
    // the caller.
    try {
        QCoro::Task<void> saving = saveFlatCoverOf(picked->bytes, QStringLiteral("upload"));
        co_await saving;
    } catch (const std::exception& failure) {
        qDebug().noquote() << "CoverActionCoordinator: import failed:" << failure.what();
        tell(screen, l10n::textOf(QStringLiteral("i18nCoverImportFailed")));
        co_return;
    }
    tell(screen, l10n::textOf(QStringLiteral("i18nCoverUpdated")));
}

// Each check that fails tells the user why and returns before a client or sheet exists, so there
// is nothing to clean up on those paths.
QCoro::Task<void> CoverActionCoordinator::openAi(QWidget* context, bool desktopDialog) {
    const QPointer<QWidget> screen(context);
    const ai::AiPromptConfigStore config(repository_->database());
    QCoro::Task<QString> readingUrl = config.loadBackendUrl();
    // Trimming makes an address of blanks count as none.
    const QString baseUrl = (co_await readingUrl).trimmed();
    if (baseUrl.isEmpty()) {
        tell(screen, l10n::textOf(QStringLiteral("aiPromptBackendUnavailable")));
        co_return;
    }
    QCoro::Task<std::optional<library::NouvraWork>> readingWork = repository_->getWork(workId_);
    const std::optional<library::NouvraWork> work = co_await readingWork;
    if (!work) {
        tell(screen, l10n::textOf(QStringLiteral("i18nWorkNotFound")));
        co_return;
    }
    QCoro::Task<ai::CoverPromptInputs> collecting = collectCoverPromptInputs(*repository_, *work, services_.labels);
    const ai::CoverPromptInputs inputs = co_await collecting;
    if (!inputs.hasEnoughStoryContext()) {
        tell(screen, l10n::textOf(QStringLiteral("coverAiNeedStoryContext"),
                                  {{QStringLiteral("min"), QString::number(ai::CoverPromptInputs::kMinStoryChars)}}));
        co_return;
    }
    // The page may have closed during the reads above, and showSheet needs a live widget to open
    // on.
    if (screen.isNull()) co_return;
    // A billed picture reloads the wallet like every other billed AI call.
    const ai::AiBillingListener settle = [](const ai::AiBillingResult& billing) {
        ai::aiBillingSettlementProvider().settle(billing);
    };
    // The member has room for one client, so a second openAi must not start on the same
    // coordinator until the first has finished.
    gateway_ = std::make_shared<ai::BackendAiService>(baseUrl, readAccessToken_, settle, services_.network);
    std::optional<bool> result;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<bool>> showing = showSheet(screen.data(), desktopDialog,
                                                             sheetOperations(*gateway_, inputs));
        result = co_await showing;
    } catch (...) {
        failure = std::current_exception();
    }
    gateway_->dispose();
    gateway_.reset();
    if (failure) std::rethrow_exception(failure);
    // Only a true result reports a saved cover; false and an empty optional both mean that the
    // sheet closed without one.
    if (result == true) tell(screen, l10n::textOf(QStringLiteral("i18nCoverSavedAi")));
}

// With desktopDialog set, the host panel comes first and the rail popup second. Without the flag,
// or with neither of them given, the app sheet is used.
QCoro::Task<std::optional<bool>> CoverActionCoordinator::showSheet(QWidget* context, bool desktopDialog,
                                                                   CoverAiSheetOperations operations) {
    const QString title = l10n::textOf(QStringLiteral("i18nCoverSourceAi"));
    CoverAiSheetServices sheetServices = services_.sheet;
    // A message function set for the sheet itself wins; the coordinator's own is only the
    // fallback.
    if (!sheetServices.showMessage) sheetServices.showMessage = services_.showMessage;
    // The guard is made before the sheet exists, so both closures share this cell, and build fills
    // it in later. While the cell is empty, or once the sheet has been deleted, the guard allows
    // closing; otherwise the sheet decides through requestLeave.
    auto sheet = std::make_shared<QPointer<CoverAiOptionsSheet>>();
    const std::function<bool()> guard = [sheet] { return sheet->isNull() || sheet->data()->requestLeave(); };
    const auto build = [sheet, operations, sheetServices, context](std::function<void(QVariant)> close) -> QWidget* {
        auto* made = new CoverAiOptionsSheet(operations, sheetServices);
        *sheet = made;
        // The sheet is also the connection's context, so the connection ends with it. This is
        // where the true result comes from.
        QObject::connect(made, &CoverAiOptionsSheet::applied, made, [close] { close(QVariant(true)); });
        return scrollingAiSheet(made, context);
    };
    if (desktopDialog && hostPanel_) {
        // The host panel closes with a bool while build expects a QVariant, so this wraps one in
        // the other: QVariant(true) becomes close(true).
        const auto hostedBuild = [build](std::function<void(bool)> close) -> QWidget* {
            return build([close](QVariant value) { close(value.toBool()); });
        };
        QCoro::Task<std::optional<bool>> showing = hostPanel_(title, hostedBuild, kDesktopPanelKey, guard);
        const std::optional<bool> closed = co_await showing;
        co_return closed;
    }
    if (desktopDialog && services_.railPopup) {
        QCoro::Task<std::optional<QVariant>> showing = services_.railPopup(context, title, build, guard);
        const std::optional<QVariant> closed = co_await showing;
        // Closing without a value, or with an invalid QVariant, becomes an empty optional. Testing
        // this first matters because toBool would turn an invalid value into false.
        if (!closed || !closed->isValid()) co_return std::nullopt;
        co_return closed->toBool();
    }
    app::AppSheetConfig config;
    config.title = title;
    config.maxWidth = kSheetMaxWidth;
    config.showDragHandle = true;
    config.showHeader = true;
    config.isDismissible = false;
    config.enableDrag = false;
    config.contentKey = QStringLiteral("cover-ai-options");
    const app::AppPanelContent content = [build, guard](app::AppPanel& panel) -> QWidget* {
        // The guard is set before build runs; until then its cell is empty and it answers true.
        panel.setCloseGuard(guard);
        app::AppPanel* handle = &panel;
        return build([handle](QVariant value) { handle->close(std::move(value)); });
    };
    QCoro::Task<std::optional<QVariant>> showing = app::AppSheet::show(app::AppSurfaceContext::of(context), config,
                                                                       content);
    const std::optional<QVariant> closed = co_await showing;
    if (!closed || !closed->isValid()) co_return std::nullopt;
    co_return closed->toBool();
}

// None of the closures captures this; they copy the members they need.
CoverAiSheetOperations CoverActionCoordinator::sheetOperations(ai::BackendAiService& gateway,
                                                               ai::CoverPromptInputs inputs) const {
    CoverAiSheetOperations operations;
    const std::shared_ptr<database::AppDatabase> db = repository_->database();
    ai::BackendAiService* client = &gateway;
    // The inputs are captured once and copied for each call, so repeated generations in one
    // opening start from the same story text, even if the work changes meanwhile.
    operations.onGenerate = [db, client, inputs](int count, bool drawAuthor, bool excludePeople, QString notes) {
        return generateCovers(db, client, inputs, count, drawAuthor, excludePeople, std::move(notes));
    };
    const std::shared_ptr<SingleShotTimer> timers = services_.downloadTimers;
    operations.onApply = [timers, repository = repository_, workId = workId_](ai::CoverImageCandidate candidate) {
        return applyCandidate(timers, repository, workId, std::move(candidate));
    };
    operations.onRecover = [client](QString operationId) { return recoverCandidates(client, std::move(operationId)); };
    operations.onSaveOriginal = [timers, workId = workId_,
                                 saver = services_.gallerySaver](ai::CoverImageCandidate candidate) {
        return exportCandidateOriginal(timers, workId, saver, std::move(candidate));
    };
    return operations;
}

// The members are read only to start the save, before the await. The source is stored as the
// caller gives it; importImage passes "upload".
QCoro::Task<void> CoverActionCoordinator::saveFlatCoverOf(QByteArray picture, QString source) const {
    QCoro::Task<void> saving = saveFlatCover(repository_, workId_, std::move(picture), std::move(source));
    co_await saving;
}

}  // namespace quillory::cover
