#pragma once
// The design graph page: a bar with the graph's title, the outline button of
// a story outline and the overflow menu of the kind, the kind's guide card,
// the graph's body and, for graphs without a view of their own, a bottom
// toolbar. Embedded in a desktop panel it has no back button, the panel's
// title and a close button.

#include "features/library/presentation/library_graph_detail_body.h"
#include "features/library/presentation/library_work_detail_content.h"
#include "features/library/presentation/rhythm_tree_planner_slot_model.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/domain/summary_ai_prompt.h"
#include "features/story/domain/summary_sync_plan.h"
#include "shell/app_toast_service.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QVariantAnimation;
class QVBoxLayout;

namespace quillory::platform {
class PictureGallerySaver;
class PreferenceStore;
}
namespace quillory::app {
class AppFilePicker;
class AppShareService;
}
namespace quillory::story {
class GraphHealthDiagnosticService;
struct GraphHealthReport;
class StoryGraphViewRegistry;
class StoryRepository;
}

namespace quillory::library {

class RhythmTreeChapterPlannerDrawer;

// The AI flows and pages of other features the page's menu reaches; the
// composition root fills what is registered. A missing one is not offered.
struct LibraryGraphPageAiServices {
    using WorkPageOpener = std::function<QCoro::Task<void>(QWidget* context, QString workId)>;
    // The whole-book analysis; without it "analyze_book" is left out.
    WorkPageOpener analyzeBook;
    // The analysis history and the review inbox; each completes when closed.
    WorkPageOpener openAnalysisHistory;
    WorkPageOpener openAiInbox;
    // The local graph check and its report sheet; without both the entry is disabled.
    std::function<std::shared_ptr<story::GraphHealthDiagnosticService>(std::shared_ptr<story::StoryRepository>)>
        graphHealth;
    std::function<QCoro::Task<void>(QWidget* context, const story::GraphHealthReport& report)> showGraphHealthReport;
    // One AI summary synchronisation through the gateway; its billing is
    // reported only while context is shown. Without it none is offered.
    std::function<QCoro::Task<story::SummaryBatchResult>(QWidget* context, QString sourceId, QString graphId,
                                                         story::SummaryPropagationIntent intent, QString workId)>
        runSummarySync;
    // The upward summary of one outline node over context: the node's new
    // summary, or none. Without it the node reader offers no Summarize.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context, QString workId,
                                                      story::RhythmTreeOutlineNode node)>
        summarizeNode;
    // The AI's children of a book or stage node, and the chapter plans of a
    // beat over context (true when something was written). Without them the
    // node reader offers no Generate.
    std::function<QCoro::Task<void>(QWidget* context, QString workId, story::RhythmTreeOutlineNode node)>
        generateChildren;
    std::function<QCoro::Task<bool>(QWidget* context, QString workId, story::RhythmTreeOutlineNode beat,
                                    story::RhythmTreeOutlineNode parent)>
        generateChapters;
    // The chapter prose draft sheet over context; completes when it closes.
    // Without it the chapter detail sheet's draft button does nothing.
    std::function<QCoro::Task<void>(QWidget* context, QString chapterId, QString workId)> openProseGeneration;
    // One summary request through the gateway for the chapter planner; its
    // billing is reported only while context is shown. Without it the
    // planner offers no AI summaries.
    std::function<QCoro::Task<QString>(QWidget* context, story::SummaryAiPrompt prompt)> generateOutlines;
    // How the planner's cards show an analysis status; without it they show none.
    std::function<PlannerStatusLook(const story::ChapterAnalysisStatusSnapshot& status)> statusLook;
};

struct LibraryGraphPageInputs {
    std::shared_ptr<story::StoryRepository> repository;
    std::shared_ptr<platform::PreferenceStore> preferences;
    std::shared_ptr<const story::StoryGraphViewRegistry> viewRegistry;
    QString workId;
    QString graphId;
    // Shown in place of the graph's own title.
    std::optional<QString> title;
    bool embedded = false;
    std::function<void()> onClose;
    // True when it popped the page.
    std::function<bool()> pop;
    std::function<void(const QString& name, const QHash<QString, QString>& pathParameters,
                       const LibraryWorkRouteQuery& query)>
        push;
    // The host's notice; the rhythm workspace's next notice replaces it by its handle.
    std::function<app::ToastHandle(const QString& text)> showMessage;
    // A notice with one action that stays until its action or close is pressed.
    std::function<app::ToastHandle(const QString& text, const QString& actionLabel, std::function<void()> action)>
        showActionNotice;
    // The AI panel's chapter analysis, for the chapter detail sheet; completes when it closes.
    std::function<QCoro::Task<void>(QString chapterId)> openAiPanel;
    // The stored AI switch; true while unread or without it.
    std::function<QCoro::Task<bool>()> loadAiEnabled;
    std::shared_ptr<platform::PictureGallerySaver> gallerySaver;
    std::shared_ptr<app::AppShareService> share;
    std::shared_ptr<app::AppFilePicker> filePicker;
    LibraryGraphPageAiServices ai;
};

// By kind: the relationship and outline titles, else the stored title, else
// the generic one for a kind outside the catalogue, else the catalogue's.
QString resolveGraphPageTitle(const QString& kind, const QString& storedTitle);

// One entry of the overflow menu; the read-only notice has no id and is disabled.
struct LibraryGraphMenuEntry {
    QString id;
    QString label;
    bool enabled = true;
};

class LibraryGraphPage final : public QWidget {
    Q_OBJECT

public:
    explicit LibraryGraphPage(LibraryGraphPageInputs inputs, QWidget* parent = nullptr);

    LibraryGraphDetailBody* body() const { return body_; }
    QString titleText() const;
    const QString& graphKind() const { return graphKind_; }
    bool isReadOnly() const { return readOnly_; }
    bool aiEnabled() const { return aiEnabled_; }
    bool showsGuide() const { return guide_ != nullptr; }
    bool showsBottomToolbar() const { return toolbar_ != nullptr; }
    // The overflow menu's entries for what is known now.
    std::vector<LibraryGraphMenuEntry> menuEntries() const;
    void runMenuEntry(const QString& id);
    // The report of the work's graph check in its sheet; a failure shows a message.
    QCoro::Task<void> openGraphHealthReport();
    // The AI switch's guard over the synchronisation of the services.
    QCoro::Task<story::SummaryBatchResult> runSummarySync(QString sourceId, story::SummaryPropagationIntent intent);
    // After a summary changed: offers to re-summarise the outline above it.
    QCoro::Task<void> offerChapterAncestorReview(QString targetId);
    QCoro::Task<void> confirmChapterAncestorReview(QString targetId);
    // The AI switch's guard over the flows of the services.
    QCoro::Task<QString> generateChapterOutlines(story::SummaryAiPrompt prompt);
    QCoro::Task<std::optional<QString>> runRhythmNodeSummary(story::RhythmTreeOutlineNode node);
    QCoro::Task<void> runRhythmGenerateChildren(story::RhythmTreeOutlineNode node);
    QCoro::Task<bool> runRhythmGenerateChapters(story::RhythmTreeOutlineNode beat,
                                                story::RhythmTreeOutlineNode parent);

    // The chapter planner of the body's beat, sliding over the right edge.
    RhythmTreeChapterPlannerDrawer* plannerDrawer() const { return drawer_; }
    const std::optional<RhythmTreeMinorBeatSelection>& minorBeat() const { return minorBeat_; }
    // The drawer's width over a body area areaWidth wide.
    static double plannerDrawerWidth(double areaWidth);
    static constexpr int kDrawerSlideMs = 220;

    static inline const QString kAiDisabledMessage = QStringLiteral("AI 功能已关闭，请先在设置中开启");

private:
    QCoro::Task<void> loadAiEnabled();
    QCoro::Task<void> loadGraphKind();
    QCoro::Task<void> dismissGuideCard();
    void onTitleChanged(const QString& title);
    void handleActiveGraphKindChanged(const QString& kind);
    QString effectiveGuideKind() const;
    bool guideDismissed(const QString& kind) const;
    QWidget* buildBar();
    void fillMenu(QMenu& menu);
    std::vector<LibraryGraphMenuEntry> aiMenuEntries() const;
    void openWorkPage(const LibraryGraphPageAiServices::WorkPageOpener& opener, const QString& what);
    void openChapter(const QString& chapterId);
    void goBack();
    // Title, bar buttons, guide card, margins and bottom toolbar from the state.
    void rebuild();
    void handOutAiCallbacks();
    // The page's AI call for the planner; none while AI is off.
    std::function<QCoro::Task<QString>(story::SummaryAiPrompt prompt)> plannerOutlineCallback();
    void setMinorBeat(const std::optional<RhythmTreeMinorBeatSelection>& beat);
    void slideDrawer();
    void placeDrawer(int width);
    bool eventFilter(QObject* watched, QEvent* event) override;

    LibraryGraphPageInputs inputs_;
    QString graphKind_;
    QString activeGraphKind_;
    QString graphTitle_;
    bool readOnly_ = false;
    bool showGuide_ = false;
    bool aiEnabled_ = true;
    QLabel* title_ = nullptr;
    QWidget* outlineButton_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* bodyArea_ = nullptr;
    QWidget* guide_ = nullptr;
    QWidget* toolbar_ = nullptr;
    LibraryGraphDetailBody* body_ = nullptr;
    bool framed_ = false;
    std::optional<RhythmTreeMinorBeatSelection> minorBeat_;
    RhythmTreeChapterPlannerDrawer* drawer_ = nullptr;
    QVariantAnimation* slide_ = nullptr;
    int drawerWidth_ = 0;
};

}  // namespace quillory::library
