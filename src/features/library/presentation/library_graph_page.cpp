/*
 * Shows one design graph of a work, as a page or an embedded panel: a bar, an optional guide card,
 * the graph body, an optional toolbar and a planner drawer that slides over the body. The
 * constructor makes the bar, then the body with callbacks into the page, and starts reading the AI
 * switch and the graph's kind. Loaded values and the body's reports go into shared fields, and
 * rebuild derives the layout from those. AI requests from body and drawer pass through the page,
 * which tests the switch first. Coroutines that touch the page after a co_await test a QPointer
 * before doing so.
 */
#include "features/library/presentation/library_graph_page.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "features/library/presentation/library_graph_detail_body.h"
#include "features/library/presentation/library_graph_page_parts.h"
#include "features/story_bible/presentation/library_localized_text.h"
#include "features/library/presentation/rhythm_tree_chapter_planner_drawer.h"
#include "features/story/application/graph_health_diagnostic_service.h"
#include "features/story/data/story_graph_guide_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/domain/story_design_graph_catalog.h"
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shell/app_confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace quillory::library {

namespace {

// Opens the log prefix of the background tasks here, so a failure reads like "library-graph-page
// export failed: " followed by the error.
const QString kGraphPageTag = QStringLiteral("library-graph-page");
const QString kWorld = QStringLiteral("world");
const QString kBond = QStringLiteral("bond");
// Taken from the catalog at each call, so comparisons with the outline kind follow the catalog's
// own text. kWorld and kBond are literals and have to equal the kind stored with a graph, or the
// page treats that graph as an ordinary one.
QString rhythmKind() { return story::storyDesignGraphKindText(story::StoryDesignGraphKind::rhythm); }

// The language is read at the call, so the result is a fixed string: text already put on a widget
// changes after a language switch only when something sets it again. Both arguments are read as
// UTF-8.
QString chineseOr(const char* chinese, const char* english) {
    return l10n::AppLanguage::isChinese() ? QString::fromUtf8(chinese) : QString::fromUtf8(english);
}

QString titleForDescriptor(const story::StoryDesignGraphDescriptor& descriptor) {
    switch (descriptor.kind) {
    case story::StoryDesignGraphKind::rhythm:
        return chineseOr("故事大纲", "Story outline");
    case story::StoryDesignGraphKind::world:
        return chineseOr("世界观", "Worldview");
    case story::StoryDesignGraphKind::bond:
        return chineseOr("人物关系", "Relationships");
    }
    // Reached for a descriptor kind outside the three cases above, which then has an empty title.
    // A new enumerator needs its own case.
    return {};
}

// Kinds whose views bring their own tools; every other kind gets the bottom toolbar.
bool hasOwnTools(const QString& kind) {
    // Decides two things in rebuild: whether the body sits in the canvas shell and whether the
    // bottom toolbar exists. It is wider than the edge-to-edge test there: "power" and "faction"
    // go without shell and toolbar but keep the 16 pixel side margin.
    return kind == rhythmKind() || kind == kWorld || kind == kBond || kind == QStringLiteral("power") ||
           kind == QStringLiteral("faction");
}

// The button has no parent yet; the layout it is added to gives it one, and with that an owner.
// The tooltip doubles as the accessible name because the button shows an icon without text. The
// icon colour is taken from the theme at creation.
QToolButton* barButton(const QString& objectName, appearance::AppIconRole icon, const QString& tooltip) {
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(40, 40);
    button->setIcon(appearance::AppIcon::icon(icon, cards::cardTheme().scheme().onSurface, 24));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    return button;
}

}  // namespace

// The order of the tests is the rule. Bond and rhythm graphs keep their fixed names whatever title
// is stored, so a rhythm graph stored as "Draft 2" still reads "Story outline". Other kinds prefer
// the stored title, then the descriptor's name, and a kind without a descriptor falls back to
// "Design Maps".
QString resolveGraphPageTitle(const QString& kind, const QString& storedTitle) {
    if (kind == kBond) return l10n::textOf(QStringLiteral("creativeRelationship"));
    const story::StoryDesignGraphDescriptor* descriptor = story::findStoryDesignGraphDescriptor(kind);
    if (kind == rhythmKind() && descriptor != nullptr) return titleForDescriptor(*descriptor);
    if (!storedTitle.isEmpty()) return storedTitle;
    if (descriptor == nullptr) return chineseOr("设计图谱", "Design Maps");
    return titleForDescriptor(*descriptor);
}

// Construction order matters: buildBar creates title_ and outlineButton_, which rebuild uses
// without a test, and the layouts must exist before the body is mounted. Both reads start last,
// when every widget they may refresh is in place.
LibraryGraphPage::LibraryGraphPage(LibraryGraphPageInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("library-graph-page"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, cards::cardTheme().scheme().surfaceContainerHighest);
    setPalette(palette);

    // The bar first: the body may report its graph while it is being made.
    QWidget* bar = buildBar();
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addWidget(bar);
    bodyArea_ = new QWidget;
    bodyArea_->setObjectName(QStringLiteral("library-graph-body-area"));
    auto* area = new QVBoxLayout(bodyArea_);
    area->setContentsMargins(0, 0, 0, 0);
    column_->addWidget(bodyArea_, 1);

    // The body knows nothing of the page beyond these callbacks and shared services. Those that
    // run synchronously capture this; the ones that can be awaited or arrive late go through the
    // QPointer below.
    LibraryGraphDetailBodyInputs body;
    body.repository = inputs_.repository;
    body.preferences = inputs_.preferences;
    body.viewRegistry = inputs_.viewRegistry;
    body.workId = inputs_.workId;
    body.graphId = inputs_.graphId;
    body.onTitleChanged = [this](const QString& title) { onTitleChanged(title); };
    body.onActiveGraphKindChanged = [this](const QString& kind) { handleActiveGraphKindChanged(kind); };
    body.onSelectionChanged = [this] { rebuild(); };
    body.onOpenChapter = [this](const QString& chapterId) { openChapter(chapterId); };
    body.showMessage = inputs_.showMessage;
    body.openAiPanel = inputs_.openAiPanel;
    body.gallerySaver = inputs_.gallerySaver;
    body.share = inputs_.share;
    body.filePicker = inputs_.filePicker;
    QPointer<LibraryGraphPage> self(this);
    // A lambda's captures live in the closure and not in the coroutine's frame, so self is read
    // before the first co_await and not after it. Keep that order here and in the other coroutine
    // lambdas, whose closures may be replaced while a call is suspended.
    body.onOfferAncestorReview = [self](QString targetId) -> QCoro::Task<void> {
        if (self.isNull()) co_return;
        QCoro::Task<void> offering = self->offerChapterAncestorReview(std::move(targetId));
        co_await offering;
    };
    body.onRhythmMinorPlannerChanged = [self](const std::optional<RhythmTreeMinorBeatSelection>& beat) {
        if (!self.isNull()) self->setMinorBeat(beat);
    };
    // Handed over only when the service exists, so the body can tell from an empty function that
    // prose generation is not offered. The work id is copied into the closure, which therefore
    // needs no page to know it.
    if (const auto open = inputs_.ai.openProseGeneration) {
        body.openProseGeneration = [self, open, workId = inputs_.workId](QString chapterId) {
            return open(self.data(), std::move(chapterId), workId);
        };
    }
    // With body_ still null this first call sets the title and the outline button and stops there.
    // The call after the body is made mounts it, and handOutAiCallbacks has to wait for the body
    // too, since it returns early without one.
    rebuild();
    body_ = new LibraryGraphDetailBody(std::move(body));
    handOutAiCallbacks();
    rebuild();
    bodyArea_->installEventFilter(this);

    // The two reads are independent and may finish in either order; each stores its result and
    // calls rebuild. Until the kind arrives graphKind_ is empty, and rebuild lays the page out as
    // for an ordinary graph. An exception from either ends up in the log under the given prefix.
    spawnLogged(loadAiEnabled(), kGraphPageTag + QStringLiteral(" AI switch unread: "));
    spawnLogged(loadGraphKind(), kGraphPageTag + QStringLiteral(" graph kind unread: "));
}

// Without a loader the switch keeps its initial value. If the read throws, nothing below the
// co_await runs, so neither the field nor the callbacks change.
QCoro::Task<void> LibraryGraphPage::loadAiEnabled() {
    if (!inputs_.loadAiEnabled) co_return;
    QPointer<LibraryGraphPage> self(this);
    QCoro::Task<bool> reading = inputs_.loadAiEnabled();
    const bool enabled = co_await reading;
    if (self.isNull()) co_return;
    aiEnabled_ = enabled;
    handOutAiCallbacks();
    rebuild();
}

// Builds a complete new set and replaces the old one, so turning AI off withdraws everything by
// passing empty functions. Within an enabled set, a service missing from inputs_ leaves its
// function empty as well. Call it after every change of aiEnabled_.
void LibraryGraphPage::handOutAiCallbacks() {
    if (body_ == nullptr) return;
    LibraryGraphDetailBody::AiCallbacks callbacks;
    // With AI off nothing is handed out; a flow called anyway refuses.
    if (aiEnabled_) {
        const LibraryGraphPageAiServices& ai = inputs_.ai;
        QPointer<LibraryGraphPage> self(this);
        // A task that promises a result cannot simply return when the page is gone, so the flows
        // below end with this error instead. It is captured by value because the callbacks outlive
        // this method.
        const auto closed = [] { return StateError(QStringLiteral("页面已关闭")); };
        if (ai.runSummarySync) {
            callbacks.runSummarySync =
                [self, closed](
                    QString sourceId,
                    story::SummaryPropagationIntent intent) -> QCoro::Task<story::SummaryBatchResult> {
                if (self.isNull()) throw closed();
                QCoro::Task<story::SummaryBatchResult> syncing =
                    self->runSummarySync(std::move(sourceId), intent);
                co_return co_await syncing;
            };
        }
        if (ai.summarizeNode) {
            callbacks.summarizeNode =
                [self, closed](story::RhythmTreeOutlineNode node) -> QCoro::Task<std::optional<QString>> {
                if (self.isNull()) throw closed();
                QCoro::Task<std::optional<QString>> summarizing = self->runRhythmNodeSummary(std::move(node));
                co_return co_await summarizing;
            };
        }
        if (ai.generateChildren) {
            callbacks.generateChildren = [self,
                                          closed](story::RhythmTreeOutlineNode node) -> QCoro::Task<void> {
                if (self.isNull()) throw closed();
                QCoro::Task<void> generating = self->runRhythmGenerateChildren(std::move(node));
                co_await generating;
            };
        }
        if (ai.generateChapters) {
            callbacks.generateChapters = [self, closed](
                                             story::RhythmTreeOutlineNode beat,
                                             story::RhythmTreeOutlineNode parent) -> QCoro::Task<bool> {
                if (self.isNull()) throw closed();
                QCoro::Task<bool> generating =
                    self->runRhythmGenerateChapters(std::move(beat), std::move(parent));
                co_return co_await generating;
            };
        }
        // Takes the same path as the menu entry, so runMenuEntry tests the switch again when the
        // call comes, and both ways open the same page.
        if (ai.analyzeBook) {
            callbacks.analyzeBook = [self] {
                if (!self.isNull()) self->runMenuEntry(QStringLiteral("analyze_book"));
            };
        }
    }
    body_->setAiCallbacks(std::move(callbacks));
    // An open drawer still holds the function it was created with; without this it would keep
    // offering outlines after a change of the switch, or lack them once AI is on.
    if (drawer_ != nullptr) drawer_->setGenerateOutlines(plannerOutlineCallback());
}

// An empty function means outlines are not offered. It is used both for a new drawer and to
// refresh an open one, so both follow the same condition. The return type is taken from the
// drawer's input field and follows it if that changes.
decltype(RhythmTreeChapterPlannerDrawerInputs::onGenerateOutlines) LibraryGraphPage::plannerOutlineCallback() {
    if (!aiEnabled_ || !inputs_.ai.generateOutlines) return {};
    QPointer<LibraryGraphPage> self(this);
    return [self](story::SummaryAiPrompt prompt) -> QCoro::Task<QString> {
        if (self.isNull()) throw StateError(QStringLiteral("页面已关闭"));
        QCoro::Task<QString> generating = self->generateChapterOutlines(std::move(prompt));
        co_return co_await generating;
    };
}

// Tests the switch again because the drawer may call a function handed out before AI was turned
// off. A missing service is reported with the same error as a disabled one.
QCoro::Task<QString> LibraryGraphPage::generateChapterOutlines(story::SummaryAiPrompt prompt) {
    if (!aiEnabled_) throw StateError(kAiDisabledMessage);
    // The service is copied into a local, which the coroutine's frame keeps until the awaited task
    // ends. After the co_await no member is read, so no page check is needed there. The other run
    // methods follow the same pattern.
    const auto generate = inputs_.ai.generateOutlines;
    if (!generate) throw StateError(kAiDisabledMessage);
    QCoro::Task<QString> generating = generate(this, std::move(prompt));
    co_return co_await generating;
}

QCoro::Task<std::optional<QString>> LibraryGraphPage::runRhythmNodeSummary(
    story::RhythmTreeOutlineNode node) {
    if (!aiEnabled_) throw StateError(kAiDisabledMessage);
    const auto summarize = inputs_.ai.summarizeNode;
    if (!summarize) throw StateError(kAiDisabledMessage);
    // The body reloads the outline after a new summary.
    QCoro::Task<std::optional<QString>> summarizing = summarize(this, inputs_.workId, std::move(node));
    co_return co_await summarizing;
}

QCoro::Task<void> LibraryGraphPage::runRhythmGenerateChildren(story::RhythmTreeOutlineNode node) {
    if (!aiEnabled_) throw StateError(kAiDisabledMessage);
    const auto generate = inputs_.ai.generateChildren;
    if (!generate) throw StateError(kAiDisabledMessage);
    QCoro::Task<void> generating = generate(this, inputs_.workId, std::move(node));
    co_await generating;
}

QCoro::Task<bool> LibraryGraphPage::runRhythmGenerateChapters(story::RhythmTreeOutlineNode beat,
                                                              story::RhythmTreeOutlineNode parent) {
    if (!aiEnabled_) throw StateError(kAiDisabledMessage);
    const auto generate = inputs_.ai.generateChapters;
    if (!generate) throw StateError(kAiDisabledMessage);
    QCoro::Task<bool> generating = generate(this, inputs_.workId, std::move(beat), std::move(parent));
    co_return co_await generating;
}

// Takes the whole width of a narrow area, 88 percent of a middle one and a fixed 372 from 900 on.
// An area of 400 gives 400, one of 800 gives 704 and one of 1200 gives 372. Callers cut the result
// to an int, so 520 gives 457.
double LibraryGraphPage::plannerDrawerWidth(double areaWidth) {
    if (areaWidth < 520) return areaWidth;
    if (areaWidth < 900) return 0.88 * areaWidth;
    return 372;
}

// A beat opens the drawer or moves the open one to that beat; none starts the closing slide.
// minorBeat_ is set first because slideDrawer takes its target from it. The drawer object survives
// until the closing slide ends, so a beat chosen meanwhile reuses it and turns the slide around.
void LibraryGraphPage::setMinorBeat(const std::optional<RhythmTreeMinorBeatSelection>& beat) {
    minorBeat_ = beat;
    if (beat) {
        if (drawer_ == nullptr) {
            RhythmTreeChapterPlannerDrawerInputs drawer;
            drawer.repository = inputs_.repository;
            drawer.selection = *beat;
            QPointer<LibraryGraphPage> self(this);
            // Does not slide the drawer itself: it asks the body to clear its planner, so that the
            // body's selection and the drawer do not drift apart. The slide begins when
            // setMinorBeat is called without a beat.
            drawer.onClose = [self] {
                if (!self.isNull() && self->body_ != nullptr) self->body_->clearRhythmMinorPlanner();
            };
            drawer.onOpenChapter = [self](const QString& chapterId) {
                if (!self.isNull()) self->openChapter(chapterId);
            };
            drawer.onOfferAncestorReview = [self](QString chapterId) -> QCoro::Task<void> {
                if (self.isNull()) co_return;
                QCoro::Task<void> offering = self->offerChapterAncestorReview(std::move(chapterId));
                co_await offering;
            };
            drawer.loadAiEnabled = inputs_.loadAiEnabled;
            drawer.openAiPanel = inputs_.openAiPanel;
            drawer.statusLook = inputs_.ai.statusLook;
            drawer.showMessage = inputs_.showMessage;
            drawer.onGenerateOutlines = plannerOutlineCallback();
            drawer_ = new RhythmTreeChapterPlannerDrawer(std::move(drawer), bodyArea_);
            drawer_->setAttribute(Qt::WA_StyledBackground);
            // Resets drawerWidth_ to 0 as well as the geometry, so the opening slide starts at the
            // right edge. The drawer is a child of bodyArea_ outside its layout, hence the manual
            // placing, and raise puts it above the body.
            placeDrawer(0);
            drawer_->show();
            drawer_->raise();
        } else {
            drawer_->setSelection(*beat);
        }
    }
    slideDrawer();
}

// Starts from the width the drawer has now and not from a fixed end, so a reversal halfway does
// not jump: closing from 372 and reopened at 150, it runs from 150 back to 372. One animation
// object is made on first use and kept for later slides.
void LibraryGraphPage::slideDrawer() {
    if (drawer_ == nullptr) return;
    const int target = minorBeat_ ? int(plannerDrawerWidth(bodyArea_->width())) : 0;
    if (slide_ == nullptr) {
        slide_ = new QVariantAnimation(this);
        slide_->setDuration(kDrawerSlideMs);
        slide_->setEasingCurve(QEasingCurve::OutCubic);
        connect(slide_, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { placeDrawer(value.toInt()); });
        // Runs after opening slides too, where minorBeat_ is set and the drawer stays. The pointer
        // is cleared at once, while deleteLater waits for the event loop, so a beat arriving in
        // between gets a new drawer.
        connect(slide_, &QVariantAnimation::finished, this, [this] {
            // Closed: the layer holds nothing.
            if (minorBeat_ || drawer_ == nullptr) return;
            drawer_->hide();
            drawer_->deleteLater();
            drawer_ = nullptr;
        });
    }
    // Stopping midway does not emit finished, so an interrupted closing slide does not delete the
    // drawer that is about to open again.
    slide_->stop();
    slide_->setStartValue(drawerWidth_);
    slide_->setEndValue(target);
    slide_->start();
}

// The width is recorded even without a drawer, because slideDrawer reads it as the next start
// value.
void LibraryGraphPage::placeDrawer(int width) {
    drawerWidth_ = width;
    if (drawer_ == nullptr) return;
    // The right edge stays put, so opening and closing move the left one.
    drawer_->setGeometry(bodyArea_->width() - width, 0, width, bodyArea_->height());
}

// The drawer is in no layout, so it has to follow the body area's size here. The event is passed
// on to the base class, and bodyArea_ still handles its own resize.
bool LibraryGraphPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == bodyArea_ && event->type() == QEvent::Resize && drawer_ != nullptr) {
        const bool sliding = slide_ != nullptr && slide_->state() == QAbstractAnimation::Running;
        if (sliding) {
            // A running slide gets a new end and continues; placing the drawer directly would be
            // undone by the animation's next step. At rest the width is applied at once: with a
            // beat open, shrinking the area from 1000 to 800 takes the drawer from 372 to 704.
            slide_->setEndValue(minorBeat_ ? int(plannerDrawerWidth(bodyArea_->width())) : 0);
        } else {
            placeDrawer(minorBeat_ ? int(plannerDrawerWidth(bodyArea_->width())) : 0);
        }
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<story::SummaryBatchResult> LibraryGraphPage::runSummarySync(QString sourceId,
                                                                        story::SummaryPropagationIntent intent) {
    // The switch may have been turned off after the callback was handed out.
    if (!aiEnabled_) throw StateError(kAiDisabledMessage);
    // Copied for the same reason as in generateChapterOutlines: the function object stays alive in
    // the frame while the sync is suspended.
    const auto run = inputs_.ai.runSummarySync;
    if (!run) throw StateError(kAiDisabledMessage);
    QCoro::Task<story::SummaryBatchResult> syncing = run(this, std::move(sourceId), inputs_.graphId, intent, inputs_.workId);
    co_return co_await syncing;
}

// Finds out which ancestors a changed chapter affects and offers to check them. Nothing is shown
// when the plan has no ancestors. No AI runs at this point: the notice's action leads to
// confirmChapterAncestorReview, which asks before it starts anything.
QCoro::Task<void> LibraryGraphPage::offerChapterAncestorReview(QString targetId) {
    if (!inputs_.repository) co_return;
    QPointer<LibraryGraphPage> self(this);
    // A failed preview reaches the caller.
    QCoro::Task<story::SummaryImpactPlan> previewing =
        inputs_.repository->previewRhythmSummaryImpact(targetId, inputs_.graphId, inputs_.workId);
    const story::SummaryImpactPlan plan = co_await previewing;
    if (self.isNull() || plan.ancestors.isEmpty() || !inputs_.showActionNotice) co_return;
    inputs_.showActionNotice(l10n::textOf(QStringLiteral("rhythmTree.drawer.parentCheckHint")),
                             l10n::textOf(QStringLiteral("rhythmTree.drawer.parentCheckAction")), [self, targetId] {
                                 if (self.isNull()) return;
                                 spawnLogged(self->confirmChapterAncestorReview(targetId),
                                             kGraphPageTag + QStringLiteral(" ancestor review failed: "));
                             });
}

// Returns quietly with AI off, since the notice may be clicked long after it appeared. After a
// yes, runSummarySync tests the switch again, as it may change while the question is open. The
// summaries run upward from the target and the result is shown by the body.
QCoro::Task<void> LibraryGraphPage::confirmChapterAncestorReview(QString targetId) {
    if (!aiEnabled_) co_return;
    QPointer<LibraryGraphPage> self(this);
    app::AppConfirmation question;
    question.contentKey = QStringLiteral("rhythm-parent-check");
    question.title = l10n::textOf(QStringLiteral("rhythmTree.drawer.parentCheckTitle"));
    question.body = l10n::textOf(QStringLiteral("rhythmTree.drawer.parentCheckBilling"));
    question.cancelText = libraryLocalizedText(LibraryTextContext::current(), QStringLiteral("cancel"),
                                               QStringLiteral("Cancel"), QStringLiteral("取消"));
    question.confirmText = l10n::textOf(QStringLiteral("rhythmTree.drawer.parentCheckStart"));
    question.cancelName = QStringLiteral("rhythm-parent-check-cancel");
    question.confirmName = QStringLiteral("rhythm-parent-check-start");
    QCoro::Task<bool> asking = app::confirmAppAction(this, std::move(question));
    const bool yes = co_await asking;
    if (!yes || self.isNull()) co_return;
    try {
        QCoro::Task<story::SummaryBatchResult> syncing =
            runSummarySync(targetId, story::SummaryPropagationIntent::summarizeUpward);
        story::SummaryBatchResult result = co_await syncing;
        if (self.isNull() || body_ == nullptr) co_return;
        QCoro::Task<void> showing = body_->showSummarySyncResult(std::move(result));
        co_await showing;
    } catch (const std::exception& failure) {
        // self is tested before inputs_, which belongs to the page and is gone with it. If the
        // page has closed, the failure is dropped without a message.
        if (!self.isNull() && inputs_.showMessage) {
            inputs_.showMessage(l10n::textOf(QStringLiteral("rhythmTree.drawer.parentCheckFailed"),
                                             {{QStringLiteral("error"), l10n::ErrorText(failure).text()}}));
        }
    }
}

// Both reads finish before a field is changed, so a failure of either leaves kind, read-only state
// and guide as they were. The local shared_ptr keeps the repository alive during the waits even if
// the page closes.
QCoro::Task<void> LibraryGraphPage::loadGraphKind() {
    const std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    if (!repository) co_return;
    QPointer<LibraryGraphPage> self(this);
    // A failure leaves the empty kind: the body shows its own state.
    QCoro::Task<std::vector<database::StoryGraph>> listing = repository->graphs().listGraphs(inputs_.workId);
    const std::vector<database::StoryGraph> graphs = co_await listing;
    if (self.isNull()) co_return;
    QCoro::Task<database::StoryWork> reading = repository->getWorkOrThrow(inputs_.workId);
    const database::StoryWork work = co_await reading;
    if (self.isNull()) co_return;
    // Stays empty when the work's list has no graph with this id; the page then shows no guide
    // card and keeps the general layout.
    QString kind;
    for (const database::StoryGraph& graph : graphs) {
        if (graph.id == inputs_.graphId) {
            kind = graph.kind;
            break;
        }
    }
    graphKind_ = kind;
    activeGraphKind_ = kind;
    // Works of this source type lose the toolbar in rebuild and get the short menu without adding
    // or AI entries.
    readOnly_ = work.sourceType == QStringLiteral("model_essay");
    showGuide_ = !kind.isEmpty() && !guideDismissed(kind);
    rebuild();
}

bool LibraryGraphPage::guideDismissed(const QString& kind) const {
    // Without a store the card could not stay closed: it is not offered.
    if (!inputs_.preferences) return true;
    return story::StoryGraphGuideStore(inputs_.preferences).isDismissed(kind);
}

void LibraryGraphPage::onTitleChanged(const QString& title) {
    // Stops a repeated report of the same title from laying the page out again.
    if (title == graphTitle_) return;
    graphTitle_ = title;
    rebuild();
}

void LibraryGraphPage::handleActiveGraphKindChanged(const QString& kind) {
    activeGraphKind_ = kind;
    showGuide_ = !kind.isEmpty() && !guideDismissed(kind);
    rebuild();
}

// A world graph can show other kinds inside it, and the guide follows the one in view: with
// graphKind_ "world" and activeGraphKind_ "power" the card is about "power". For all other graphs
// the active kind is ignored.
QString LibraryGraphPage::effectiveGuideKind() const {
    if (graphKind_ == kWorld && !activeGraphKind_.isEmpty()) return activeGraphKind_;
    return graphKind_;
}

QCoro::Task<void> LibraryGraphPage::dismissGuideCard() {
    const QString kind = effectiveGuideKind();
    if (kind.isEmpty() || !inputs_.preferences) co_return;
    // Stored under the effective kind, so closing the card of one view inside the world leaves the
    // others' cards to appear. The card's own callback leads here; rebuild removes it with
    // deleteLater, so it is not destroyed while its handler is still running.
    story::StoryGraphGuideStore(inputs_.preferences).markDismissed(kind);
    showGuide_ = false;
    rebuild();
}

// A title given by the opener wins over everything. The world's name is settled here, before
// resolveGraphPageTitle, which would prefer a stored title for that kind.
QString LibraryGraphPage::titleText() const {
    if (inputs_.title) return *inputs_.title;
    if (graphKind_ == kWorld) {
        return libraryLocalizedText(LibraryTextContext::current(), QStringLiteral("creativeWorld"),
                                    QStringLiteral("World settings"), QStringLiteral("世界设定"));
    }
    return resolveGraphPageTitle(graphKind_, graphTitle_);
}

// Computed anew each time the menu opens, so it reflects the current kind, read-only state and AI
// switch. Read-only is tested first and overrides the kind. Ids must match the branches in
// runMenuEntry, because an unknown id does nothing.
std::vector<LibraryGraphMenuEntry> LibraryGraphPage::menuEntries() const {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const LibraryGraphMenuEntry exportEntry{QStringLiteral("export_png"), texts.designGraphExportPng()};
    const LibraryGraphMenuEntry shareEntry{QStringLiteral("share"), texts.designGraphShareToFriends()};
    const LibraryGraphMenuEntry display{QStringLiteral("display_settings"),
                                        l10n::textOf(QStringLiteral("rhythmTree.view.display"))};
    if (readOnly_) {
        // A disabled row with an empty id: it explains why editing entries are absent and cannot
        // be chosen.
        return {{QString(), l10n::textOf(QStringLiteral("libraryDesignReadonlyModelEssay")), false},
                exportEntry,
                shareEntry};
    }
    if (graphKind_ == rhythmKind()) {
        return {{QStringLiteral("export_png"), l10n::textOf(QStringLiteral("rhythmTree.view.exportOutline"))}, display};
    }
    if (graphKind_ == kBond || graphKind_ == kWorld) return {exportEntry, display};
    std::vector<LibraryGraphMenuEntry> entries{{QStringLiteral("add"), texts.designGraphAddNode()}, exportEntry, shareEntry};
    for (LibraryGraphMenuEntry& entry : aiMenuEntries()) entries.push_back(std::move(entry));
    return entries;
}

// Smart analysis disappears when it cannot run, while the other three rows stay and are greyed out
// if their service is missing. They do not depend on the switch, so with AI off the history, the
// inbox and the health check remain reachable.
std::vector<LibraryGraphMenuEntry> LibraryGraphPage::aiMenuEntries() const {
    const LibraryGraphPageAiServices& ai = inputs_.ai;
    std::vector<LibraryGraphMenuEntry> entries;
    if (aiEnabled_ && ai.analyzeBook) {
        entries.push_back({QStringLiteral("analyze_book"), chineseOr("智能全书分析", "Smart Book Analysis")});
    }
    entries.push_back({QStringLiteral("analysis_history"), chineseOr("分析历史", "Analysis History"),
                       bool(ai.openAnalysisHistory)});
    entries.push_back({QStringLiteral("ai_inbox"), chineseOr("待审建议", "AI Inbox"), bool(ai.openAiInbox)});
    entries.push_back({QStringLiteral("inspect_graph_health"), chineseOr("图谱体检", "Graph Health"),
                       ai.graphHealth && ai.showGraphHealthReport && inputs_.repository});
    return entries;
}

// Shared by the entries that open a page for the whole work. The id ends up in the log prefix, for
// example "library-graph-page ai_inbox failed: ".
void LibraryGraphPage::openWorkPage(const LibraryGraphPageAiServices::WorkPageOpener& opener, const QString& what) {
    if (!opener) return;
    spawnLogged(opener(this, inputs_.workId), kGraphPageTag + QStringLiteral(" ") + what + QStringLiteral(" failed: "));
}

QCoro::Task<void> LibraryGraphPage::openGraphHealthReport() {
    const LibraryGraphPageAiServices& ai = inputs_.ai;
    if (!ai.graphHealth || !ai.showGraphHealthReport || !inputs_.repository) co_return;
    QPointer<LibraryGraphPage> self(this);
    // Copied before the wait, as is the check object below, so both last until the report has been
    // shown.
    const auto showReport = ai.showGraphHealthReport;
    // The check needs no AI: it runs whatever the switch says.
    try {
        const std::shared_ptr<story::GraphHealthDiagnosticService> check = ai.graphHealth(inputs_.repository);
        QCoro::Task<story::GraphHealthReport> running = check->run(inputs_.workId);
        const story::GraphHealthReport report = co_await running;
        if (self.isNull()) co_return;
        QCoro::Task<void> showing = showReport(this, report);
        co_await showing;
    } catch (const std::exception&) {
        if (!self.isNull() && inputs_.showMessage) {
            inputs_.showMessage(chineseOr("图谱体检生成失败", "Graph health check failed"));
        }
    }
}

// Expects body_ to be set, which holds once the constructor has run. The order of the display
// branches matters: world and bond are tested first, and the last one takes every remaining kind
// to the outline's settings. With AI off, "analyze_book" matches no branch and nothing happens.
void LibraryGraphPage::runMenuEntry(const QString& id) {
    if (id == QStringLiteral("add")) {
        spawnLogged(body_->addNode(), kGraphPageTag + QStringLiteral(" add failed: "));
    } else if (id == QStringLiteral("export_png")) {
        spawnLogged(body_->exportPng(), kGraphPageTag + QStringLiteral(" export failed: "));
    } else if (id == QStringLiteral("share")) {
        spawnLogged(body_->sharePng(), kGraphPageTag + QStringLiteral(" share failed: "));
    } else if (id == QStringLiteral("display_settings") && graphKind_ == kWorld) {
        body_->showWorldDisplaySettings();
    } else if (id == QStringLiteral("display_settings") && graphKind_ == kBond) {
        body_->bondController().showDisplaySettings();
    } else if (id == QStringLiteral("display_settings")) {
        body_->rhythmController().showDisplaySettings();
    } else if (id == QStringLiteral("analyze_book") && aiEnabled_) {
        openWorkPage(inputs_.ai.analyzeBook, id);
    } else if (id == QStringLiteral("analysis_history")) {
        openWorkPage(inputs_.ai.openAnalysisHistory, id);
    } else if (id == QStringLiteral("ai_inbox")) {
        openWorkPage(inputs_.ai.openAiInbox, id);
    } else if (id == QStringLiteral("inspect_graph_health")) {
        spawnLogged(openGraphHealthReport(), kGraphPageTag + QStringLiteral(" graph health failed: "));
    }
}

// An embedded page has a close button at the right end, a standalone one a back button at the
// left. The outline button is always created and rebuild decides whether it shows, since the kind
// is not known yet.
QWidget* LibraryGraphPage::buildBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("library-graph-bar"));
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 8, 0);
    row->setSpacing(4);
    if (!inputs_.embedded) {
        auto* back = new controls::SharedAppBarBackButton([this] { goBack(); });
        back->setObjectName(QStringLiteral("library-graph-back"));
        row->addWidget(back);
    }
    title_ = new QLabel;
    title_->setObjectName(QStringLiteral("library-graph-title"));
    title_->setAlignment(Qt::AlignCenter);
    QFont font = title_->font();
    font.setPixelSize(18);
    font.setWeight(QFont::DemiBold);
    title_->setFont(font);
    row->addWidget(title_, 1);

    QToolButton* outline = barButton(QStringLiteral("library-graph-outline"), appearance::AppIconRole::accountTree,
                                     l10n::textOf(QStringLiteral("rhythmTree.view.outline")));
    connect(outline, &QToolButton::clicked, this, [this] {
        if (body_ == nullptr) return;
        if (graphKind_ == kWorld) {
            body_->worldController().showOutline();
        } else if (graphKind_ == kBond) {
            body_->bondController().showOutline();
        } else {
            body_->rhythmController().showOutline();
        }
    });
    outlineButton_ = outline;
    row->addWidget(outline);

    QToolButton* more = barButton(QStringLiteral("library-graph-more"), appearance::AppIconRole::moreHorizontal,
                                  l10n::textOf(QStringLiteral("commonMore")));
    connect(more, &QToolButton::clicked, this, [this, more] {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("library-graph-menu"));
        fillMenu(menu);
        // Opens below the button and blocks until a choice is made; a dismissed menu returns null
        // and runs nothing. The id travels in the action's data, so the branches do not depend on
        // translated labels.
        if (QAction* chosen = menu.exec(more->mapToGlobal(QPoint(0, more->height())))) {
            runMenuEntry(chosen->data().toString());
        }
    });
    row->addWidget(more);

    if (inputs_.embedded) {
        QToolButton* close = barButton(QStringLiteral("desktop-graph-panel-close"), appearance::AppIconRole::close,
                                       l10n::textOf(QStringLiteral("close")));
        connect(close, &QToolButton::clicked, this, [this] {
            if (inputs_.onClose) inputs_.onClose();
        });
        row->addWidget(close);
    }
    return bar;
}

// Later tests override earlier ones, so a disabled inbox row keeps its inbox icon and the lock
// remains for disabled rows without an icon of their own, such as the read-only note. Export has
// no test here and shares the default icon.
void LibraryGraphPage::fillMenu(QMenu& menu) {
    const QColor ink = cards::cardTheme().scheme().onSurface;
    for (const LibraryGraphMenuEntry& entry : menuEntries()) {
        appearance::AppIconRole icon = appearance::AppIconRole::share;
        if (!entry.enabled) icon = appearance::AppIconRole::lock;
        if (entry.id == QStringLiteral("add")) icon = appearance::AppIconRole::add;
        if (entry.id == QStringLiteral("display_settings")) icon = appearance::AppIconRole::tune;
        if (entry.id == QStringLiteral("analyze_book")) icon = appearance::AppIconRole::autoAwesome;
        if (entry.id == QStringLiteral("analysis_history")) icon = appearance::AppIconRole::history;
        if (entry.id == QStringLiteral("ai_inbox")) icon = appearance::AppIconRole::inbox;
        if (entry.id == QStringLiteral("inspect_graph_health")) icon = appearance::AppIconRole::analytics;
        QAction* action = menu.addAction(appearance::AppIcon::icon(icon, ink, 20), entry.label);
        action->setEnabled(entry.enabled);
        action->setData(entry.id);
    }
}

// Brings every variable part of the page in line with the fields and may be called at any time:
// parts that already fit are left alone, so repeated calls do not recreate the card, the shell or
// the toolbar.
void LibraryGraphPage::rebuild() {
    title_->setText(titleText());
    // The world's structure button only while the world itself is the active kind.
    const bool worldStructure = graphKind_ == kWorld && (activeGraphKind_.isEmpty() || activeGraphKind_ == kWorld);
    const bool structure = worldStructure || graphKind_ == kBond;
    outlineButton_->setVisible(graphKind_ == rhythmKind() || structure);
    const QString outlineTip = structure ? libraryLocalizedText(LibraryTextContext::current(),
                                                                     QStringLiteral("libraryGraphStructureAction"),
                                                                     QStringLiteral("Structure"), QStringLiteral("结构"))
                                              : l10n::textOf(QStringLiteral("rhythmTree.view.outline"));
    outlineButton_->setToolTip(outlineTip);
    outlineButton_->setAccessibleName(outlineTip);
    if (body_ == nullptr) return;

    const bool wantGuide = showGuide_ && !graphKind_.isEmpty();
    const QString guideKind = effectiveGuideKind();
    // The kind a card was made for is kept as a property on it, so a change of view inside the
    // world replaces the card. The holder is hidden first because deleteLater alone would leave it
    // taking up space until the event loop runs.
    if (guide_ != nullptr && (!wantGuide || guide_->property("guideKind").toString() != guideKind)) {
        guide_->parentWidget()->hide();
        guide_->deleteLater();
        guide_ = nullptr;
    }
    if (wantGuide && guide_ == nullptr) {
        QPointer<LibraryGraphPage> self(this);
        guide_ = createGraphGuideCard(guideKind, graphTitle_, [self] {
            if (!self.isNull()) spawnLogged(self->dismissGuideCard(), kGraphPageTag + QStringLiteral(" guide: "));
        });
        guide_->setProperty("guideKind", guideKind);
        auto* holder = new QWidget;
        auto* margins = new QVBoxLayout(holder);
        margins->setContentsMargins(16, 12, 16, 0);
        margins->addWidget(guide_);
        // Index 1 lies between the bar at 0 and the body area.
        column_->insertWidget(1, holder);
        // The holder goes with its card.
        connect(guide_, &QObject::destroyed, holder, &QObject::deleteLater);
    }

    // Views of their own fill the width; the rest keep a side margin, and all
    // but the world keep a margin above and below.
    const bool edgeToEdge = graphKind_ == rhythmKind() || graphKind_ == kBond || graphKind_ == kWorld;
    const int side = edgeToEdge ? 0 : 16;
    const int vertical = graphKind_ == kWorld ? 0 : 12;
    // The guide changes the top margin for the world alone: it goes from 0 to 12 while a card is
    // above it. Other kinds have 12 there already.
    bodyArea_->layout()->setContentsMargins(side, wantGuide ? 12 : vertical, side, vertical);

    const bool framed = !hasOwnTools(graphKind_);
    // Moves the body only when its framing changes, or when the area is still empty on the first
    // mount. Reparenting keeps the same body object, so its state survives the kind becoming
    // known.
    if (framed != framed_ || bodyArea_->layout()->count() == 0) {
        // Remembers the shell the body is about to leave; it is null when the body sits directly
        // in the area or has no parent yet. The old shell is deleted below, after the body has
        // moved out, since deleting it earlier would take the body with it.
        QWidget* previous = body_->parentWidget() != bodyArea_ ? body_->parentWidget() : nullptr;
        if (framed) {
            bodyArea_->layout()->addWidget(new LibraryGraphCanvasShell(body_));
        } else {
            bodyArea_->layout()->addWidget(body_);
        }
        // A widget given a new parent is hidden until shown again.
        body_->show();
        if (previous != nullptr) {
            previous->setParent(nullptr);
            previous->deleteLater();
        }
        framed_ = framed;
        // The newly added widget would otherwise lie above the open drawer.
        if (drawer_ != nullptr) drawer_->raise();
    }

    // Depends on two values that arrive with loadGraphKind, so a toolbar made by the first layout
    // can be removed once the graph proves read-only or has its own tools.
    const bool wantToolbar = !readOnly_ && !hasOwnTools(graphKind_);
    if (wantToolbar && toolbar_ == nullptr) {
        toolbar_ = createGraphBottomToolbar(
            [this] { spawnLogged(body_->addNode(), kGraphPageTag + QStringLiteral(" add failed: ")); },
            [this] { spawnLogged(body_->editSelectedNode(), kGraphPageTag + QStringLiteral(" edit failed: ")); });
        column_->addWidget(toolbar_);
    } else if (!wantToolbar && toolbar_ != nullptr) {
        toolbar_->hide();
        toolbar_->deleteLater();
        toolbar_ = nullptr;
    }
}

void LibraryGraphPage::openChapter(const QString& chapterId) {
    if (!inputs_.push) return;
    inputs_.push(QStringLiteral("library-chapter"),
                 {{QStringLiteral("workId"), inputs_.workId}, {QStringLiteral("chapterId"), chapterId}}, {});
}

// Prefers the previous page. If pop is missing or reports false, it opens the work's page on its
// design tab instead, so the back button still leads somewhere when there is nothing to return to.
void LibraryGraphPage::goBack() {
    if (inputs_.pop && inputs_.pop()) return;
    if (!inputs_.push) return;
    inputs_.push(QStringLiteral("library-work"), {{QStringLiteral("workId"), inputs_.workId}},
                 {{QStringLiteral("tab"), QStringLiteral("design")}});
}

}  // namespace quillory::library

#include "moc_library_graph_page.cpp"
