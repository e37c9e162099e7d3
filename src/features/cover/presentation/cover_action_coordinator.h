#pragma once
// The two quick ways to give a work a cover without the workbench: a picture
// from the user's files, or one of the AI gateway's candidates. Both end as
// the flat cover. The coordinator reports its outcomes in snack bars; only a
// failure while reading the work or while the AI sheet is shown reaches the
// caller. One coordinator serves one action.
//
//     CoverActionCoordinator coordinator(repository, workId, tokenReader, {}, services);
//     co_await coordinator.openAi(page);

#include "features/ai/data/backend_ai_service.h"
#include "features/ai/domain/cover_image_candidate.h"
#include "features/ai/domain/cover_prompt_inputs.h"
#include "features/cover/application/cover_prompt_inputs_collector.h"
#include "features/cover/presentation/cover_ai_options_sheet.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QWidget;

namespace quillory {
class SingleShotTimer;
}
namespace quillory::app {
class AppFilePicker;
}
namespace quillory::platform {
class PictureGallerySaver;
}
namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::cover {

// Shows the built content in the workspace's cover panel; completes with the
// value the panel closed with (close gives it). closeGuard is asked before
// the panel's close button closes it.
using CoverPanelHost = std::function<QCoro::Task<std::optional<bool>>(
    QString title, std::function<QWidget*(std::function<void(bool)> close)> builder, QString panelKey,
    std::function<bool()> closeGuard)>;
// The workspace's rail popup: the built content, closed through close.
using CoverRailPopup = std::function<QCoro::Task<std::optional<QVariant>>(
    QWidget* context, QString title, std::function<QWidget*(std::function<void(QVariant)> close)> builder,
    std::function<bool()> closeGuard)>;

struct CoverActionServices {
    std::shared_ptr<app::AppFilePicker> filePicker;
    // The device's picture gallery; none: exports fail.
    std::shared_ptr<platform::PictureGallerySaver> gallerySaver;
    // The snack bar; none: outcomes are not shown.
    std::function<void(const QString&)> showMessage;
    CoverWorkLabels labels;
    // The gateway's HTTP client; none: the gateway client makes its own.
    QNetworkAccessManager* network = nullptr;
    // The candidates' stall limits; Qt timers when none.
    std::shared_ptr<SingleShotTimer> downloadTimers;
    // The sheet's timers and thumbnails.
    CoverAiSheetServices sheet;
    // The desktop workspace's popup, for desktopDialog without a host panel.
    CoverRailPopup railPopup;
};

class CoverActionCoordinator {
public:
    static constexpr double kSheetMaxWidth = 640;
    static constexpr double kSheetMaxHeightFraction = 0.78;
    static inline const QString kDesktopPanelKey = QStringLiteral("desktop-cover-ai-dialog");

    CoverActionCoordinator(std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId,
                           ai::AiAccessTokenReader readAccessToken, CoverPanelHost hostPanel = {},
                           CoverActionServices services = {});

    // Picks a picture and saves it as the flat cover ("upload").
    QCoro::Task<void> importImage(QWidget* context);
    // The AI cover flow; completes when its sheet has closed.
    QCoro::Task<void> openAi(QWidget* context, bool desktopDialog = false);

    QCoro::Task<void> saveFlatCoverOf(QByteArray picture, QString source) const;
    // The sheet's four operations over one opening's gateway client and prompt inputs.
    CoverAiSheetOperations sheetOperations(ai::BackendAiService& gateway, ai::CoverPromptInputs inputs) const;

    // The gateway client of the opening now under way; null otherwise (tests look at it).
    const ai::BackendAiService* openGateway() const { return gateway_.get(); }

private:
    QCoro::Task<std::optional<bool>> showSheet(QWidget* context, bool desktopDialog, CoverAiSheetOperations operations);
    void tell(const QPointer<QWidget>& context, const QString& text) const;

    std::shared_ptr<story::StoryWorkspaceRepository> repository_;
    QString workId_;
    ai::AiAccessTokenReader readAccessToken_;
    CoverPanelHost hostPanel_;
    CoverActionServices services_;
    std::shared_ptr<ai::BackendAiService> gateway_;
};

}  // namespace quillory::cover
