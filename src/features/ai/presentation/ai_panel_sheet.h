#pragma once
// The AI panel the editor opens to run one AI action on a chapter: the
// product's AiPanelLauncher. The sheet checks the AI switch, prepares the
// context, lets the author tune and start the action, streams the result,
// offers its candidates and accepts, rejects or regenerates; it closes with
// the accepted text for the opener to write.
//
// The sheet keeps its sections and updates them in place: sections are made
// or removed only when the phase changes, so the hint field keeps its focus
// and the list its scroll position while the controller notifies. A new
// input range remakes only the sections that show the range.

#include "features/ai/application/ai_panel_session_controller.h"
#include "features/ai/application/chapter_analysis_applied_hook.h"
#include "features/ai/presentation/ai_chapter_ancestor_refresh.h"
#include "features/ai/presentation/ai_panel_launcher.h"
#include "features/ai/presentation/ai_streaming_text.h"
#include "features/ai/presentation/ai_panel_writing_controls.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

class QScrollArea;
class QVBoxLayout;

namespace quillory::app {
class AppPanel;
class AppToastService;
}  // namespace quillory::app

namespace quillory::ai {



// Opens the review of one analysis's proposed suggestions and completes when it closed.
using AiSuggestionReviewEntry =
    std::function<QCoro::Task<void>(QWidget* context, std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                    QStringList suggestionIds, AiChapterAnalysisAppliedHook onApplied)>;

struct AiPanelSheetServices {
    // The AI switch; on when absent.
    std::function<QCoro::Task<bool>()> loadAiEnabled;
    std::shared_ptr<const app::AppToastService> toasts;
    // The signed-in session's token when absent.
    AiAccessTokenReader accessTokenReader;
    // None: an analysis to be reviewed closes the panel and waits in the AI inbox.
    AiSuggestionReviewEntry reviewSuggestions;
    // Opens the sign-in page from the given widget. None: a run refused for
    // want of an account says so without a button.
    std::function<void(QWidget* from)> openSignIn;
};

// The sheet's height as a share of the screen, before the phone adjustment.
double aiPanelHeightFraction(AiFunctionType type);
// The result box's height limit in logical pixels.
int aiPanelResultBoxMaxHeight(AiFunctionType type);
// The error's text for the banner; a sign-in failure reads as the sign-in message.
QString aiPanelErrorText(const QString& error);
// Whether the error is a run refused for want of a signed-in account.
bool aiPanelNeedsSignIn(const QString& error);
// Whether accept is offered: always for an analysis, for a writing action
// only once it has a candidate to write.
bool aiPanelOffersAccept(AiFunctionType type, std::size_t candidates);

// Completes with the accepted text, or nothing when the panel closed
// without one, AI is off, or the anchor's window went meanwhile.
QCoro::Task<std::optional<AiPanelAcceptance>> showAiPanel(AiPanelRequest request, AiPanelSheetServices services);
// Ends a written result's suggestions as applied, a discarded one's as
// rejected; a row that fails to change is logged and left.
QCoro::Task<void> settleAcceptedSuggestions(std::shared_ptr<story::StoryRepository> story, QStringList suggestionIds,
                                            bool written);
AiPanelLauncher aiPanelLauncher(AiPanelSheetServices services);

// The one AI panel service of the app's registry.
struct AiPanelService {
    AiPanelLauncher show;
};

class AiPanelSheet final : public QWidget {
    Q_OBJECT

public:
    // The story repository is the request's, taken apart from it so the
    // sheet needs only the story layer.
    AiPanelSheet(app::AppPanel& panel, std::shared_ptr<story::StoryRepository> story, AiPanelRequest request,
                 AiPanelSheetServices services, QWidget* parent = nullptr);
    ~AiPanelSheet() override;

    AiPanelSessionController& controller() { return *controller_; }
    const std::vector<AiWritingFocus>& selectedFocuses() const { return focuses_; }
    QPlainTextEdit* hintField() const { return hint_; }
    AiStreamingText* streamingView() const { return streaming_; }
    // The object names of the list's sections, top to bottom.
    QStringList sectionNames() const;
    // The object names of the footer's buttons; none when the phase has no footer.
    QStringList footerNames() const;
    // Sections built since the panel opened; a chunk builds none.
    int sectionBuilds() const { return sectionBuilds_; }

    QCoro::Task<void> startRun();
    QCoro::Task<void> rewrite();
    QCoro::Task<void> rewriteWithPreset(QString instruction);
    QCoro::Task<void> showCustomRetryDialog();
    QCoro::Task<void> acceptResult();
    void reject();
    // Keeps the typed hint for the next panel, closes and opens the sign-in page.
    void goToSignIn();
    void cancelGeneration();
    QString contextSummary() const;

    // As tall as the sheet lets it be: the sheet's height is fixed, and its
    // list scrolls inside while the footer stays at the bottom.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

Q_SIGNALS:
    // Just before the panel closes with an accepted writing result.
    void resultAccepted(const QStringList& suggestionIds);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool isWriting() const;
    void render();
    void rebuild();
    void refresh();
    void showChosenRange();
    void replaceSection(QWidget* old, QWidget* fresh, const QString& name, QWidget* after);
    std::optional<AiPanelInputScope> chosenScope() const;
    void buildReadySections();
    void buildResultSections();
    void buildFooter(AiSessionPhase phase);
    void placeErrorBanner();
    void addSection(QWidget* section, const QString& name);
    QWidget* selectedTextCard();
    AiWritingRatioControl* ratioControl();
    QWidget* contextSection();
    QWidget* resultBox(QWidget* content);
    QWidget* generatingContent();
    QString resultText() const;
    void toggleFocus(AiWritingFocus focus, bool on);
    void closeWith(std::optional<QString> text);

    app::AppPanel& panel_;
    std::shared_ptr<story::StoryRepository> story_;
    AiPanelRequest request_;
    AiPanelSheetServices services_;
    // Runs after an analysis's suggestions were applied, here or in the review.
    std::unique_ptr<AiChapterAncestorRefresh> ancestors_;
    std::unique_ptr<AiPanelSessionController> controller_;
    std::vector<AiWritingFocus> focuses_;
    QString hintText_;
    bool initialized_ = false;
    bool closed_ = false;
    std::optional<AiSessionPhase> builtPhase_;
    int builtCandidateIndex_ = -1;
    std::optional<AiPanelInputScope> builtScope_;
    std::optional<QString> shownError_;
    int sectionBuilds_ = 0;

    QScrollArea* scroll_;
    QWidget* list_;
    QVBoxLayout* column_;
    QWidget* footer_;
    QVBoxLayout* footerColumn_;
    // The current phase's buttons; the previous phase's wait for deletion.
    QPointer<QWidget> footerButtons_;
    QPointer<QWidget> errorBanner_;
    QPointer<AiWritingScopeControl> scope_;
    QPointer<QWidget> selectedCard_;
    QPointer<AiWritingRatioControl> ratio_;
    QPointer<AiWritingApproximateCharsControl> approximate_;
    QPointer<AiWritingSingleFocusControl> singleFocus_;
    QPointer<QWidget> context_;
    QPointer<QWidget> startButton_;
    QPointer<QPlainTextEdit> hint_;
    QPointer<AiStreamingText> streaming_;
    QPointer<QLabel> received_;
    QPointer<QPlainTextEdit> raw_;
};

}  // namespace quillory::ai
