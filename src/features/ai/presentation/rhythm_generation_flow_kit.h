#pragma once
// What the two rhythm generation flows (a node's children, a beat's chapter
// plans) share: their services, the AI settings gate, the sheet
// presentation, the look of their texts and buttons, the AI step behind a
// progress dialog and its error dialog. Every text is built in, Chinese when
// the app language is Chinese, else English (rhythmSummaryText).

#include "features/ai/data/backend_ai_service.h"
#include "features/story/domain/summary_ai_prompt.h"

#include <QCoroTask>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QNetworkAccessManager;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace quillory {
class SingleShotTimer;
}

namespace quillory::database {
class AppDatabase;
}

namespace quillory::app {
class AppPanel;
}

namespace quillory::ai {

// What the flows cannot reach themselves; the caller hands it in.
// What an AI flow checks before it starts: the backend address, the AI
// switch and the trimmed access token (none when blank).
struct AiFlowGateReading {
    QString backendUrl;
    bool aiEnabled = true;
    std::optional<QString> token;
};
QCoro::Task<AiFlowGateReading> readAiFlowGate(std::shared_ptr<database::AppDatabase> db,
                                              AiAccessTokenReader tokenReader);

struct RhythmGenerationFlowServices {
    // The database behind the repository, where the AI settings live.
    std::shared_ptr<database::AppDatabase> db;
    // The login-required page over the caller's router.
    std::function<void()> openSignIn;
    // Replaces the notice shown before, if any.
    std::function<void(const QString&)> showMessage;
    // A gateway that never answers must not hold the modal progress dialog forever.
    std::chrono::milliseconds aiTimeLimit = std::chrono::seconds(120);
    // For tests: the gateway client's network and timers, which also run the
    // AI step's limit (its own when null).
    QNetworkAccessManager* network = nullptr;
    std::shared_ptr<SingleShotTimer> timers;
};

// The settings that passed the gate.
struct RhythmGenerationSettings {
    QString backendUrl;
};

// Reads the gateway address, the AI switch and the token; says why and gives
// nothing when one is missing (without a token it opens the sign-in).
QCoro::Task<std::optional<RhythmGenerationSettings>> passRhythmGenerationGate(QPointer<QWidget> screen,
                                                                             AiAccessTokenReader tokenReader,
                                                                             const RhythmGenerationFlowServices& services);

// One call to the gateway behind the progress dialog titled progressTitle.
// prepare builds the prompt first (its refusal goes to the error dialog with
// no progress dialog shown); accept reads the reply and throws
// RhythmAiFormatError for one not in the asked form. True when accepted;
// otherwise the author was told why (unless the screen went away).
struct RhythmGenerationAiStep {
    QString progressTitle;
    std::function<QCoro::Task<story::SummaryAiPrompt>()> prepare;
    std::function<void(const QString& reply)> accept;
};
QCoro::Task<bool> runRhythmGenerationAiStep(QPointer<QWidget> screen, RhythmGenerationSettings settings,
                                            AiAccessTokenReader tokenReader, AiBillingListener onBilling,
                                            const RhythmGenerationFlowServices& services, RhythmGenerationAiStep step);

// The error dialog: "生成失败" with the error's code or text.
QCoro::Task<void> showRhythmGenerationErrorDialog(QWidget* context, QString description);

// A sheet of both flows: title in the header, 640 wide, dismissible; the
// value its content closes with, or nothing.
QCoro::Task<std::optional<QVariant>> showRhythmGenerationSheet(QWidget* context, QString title, QString key,
                                                               std::function<QWidget*(app::AppPanel&)> content);
// A dialog 420 wide with the given content; dismissible unless told.
QCoro::Task<std::optional<QVariant>> showRhythmGenerationDialog(QWidget* context, QString title, QString key,
                                                                std::function<QWidget*(app::AppPanel&)> content);

// The pieces the sheets are made of.
QLabel* rhythmGenerationLabel(const QString& text, const QString& style, QWidget* parent, const QString& name = {});
// A label in the error colour.
QLabel* rhythmGenerationErrorLabel(QWidget* parent, const QString& name);
enum class RhythmButtonKind { primary, secondary, text };
QPushButton* rhythmGenerationButton(const QString& text, const QString& name, RhythmButtonKind kind, QWidget* parent);
QColor rhythmGenerationPrimaryColour();
// The font of a chip holding a lone digit, so a thin "1" stays legible.
QFont rhythmCountChipFont(QFont font);
// A sheet's body in a frameless scroll area.
QWidget* rhythmSheetScroll(QWidget* body);
// The node's title and summary above a sheet's controls.
void addRhythmNodeHeading(QVBoxLayout* column, QWidget* parent, const QString& title, const QString& summary);
// Cancel, which closes the panel with nothing, beside the primary button.
struct RhythmSheetButtons {
    QHBoxLayout* row;
    QPushButton* accept;
};
RhythmSheetButtons rhythmSheetButtons(QWidget* parent, const QString& cancelName, const QString& acceptName,
                                      const QString& acceptText, app::AppPanel& panel, std::function<void()> accept);

}  // namespace quillory::ai
