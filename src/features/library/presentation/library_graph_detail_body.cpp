/*
 * Loads a design graph and shows the view that fits its kind. reload() reads the graph's row,
 * branches on the kind, and swaps views through showContent(), which keeps shown_ and content_ in
 * step. Loads can overlap, so each takes a number from loadGeneration_ and gives up once a newer
 * one has begun or the widget is gone. The outline gets its data and callbacks from
 * rhythmInputs(), where most edits select their node first and then work on that selection. The
 * view on screen can also be captured as a PNG.
 */
#include "features/library/presentation/library_graph_detail_body.h"

#include "core/spawn_logged.h"
#include "core/thread_pool_future.h"
#include "data/database/database_error.h"
#include "data/database/table_watch.h"
#include "features/library/presentation/library_graph_page_parts.h"
#include "features/library/presentation/library_work_badge.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/data/rhythm_tree_mutation_service.h"
#include "features/story/data/rhythm_tree_view_preferences_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/domain/story_design_graph_catalog.h"
#include "features/story/domain/story_domain_errors.h"
#include "features/story/domain/story_graph_view_registry.h"
#include "l10n/app_localizations.h"
#include "platform/preferences/preference_store.h"
#include "shared/images/png_strip_encoder.h"

#include <QCoroFuture>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace quillory::library {

namespace {

const QString kGraphBodyTag = QStringLiteral("library-graph-body");
QString outlineKindText() { return story::storyDesignGraphKindText(story::StoryDesignGraphKind::rhythm); }

// A new summary changed the outline's rows: the body shows them again.
QCoro::Task<std::optional<QString>> summarizeAndReload(
    QPointer<LibraryGraphDetailBody> self,
    std::function<QCoro::Task<std::optional<QString>>(story::RhythmTreeOutlineNode)> summarize,
    story::RhythmTreeOutlineNode node) {
    // The callback is a by-value parameter, so it lives in this coroutine's frame. The lambda that
    // passed it in may be destroyed during the wait, when a reload gives the workspace new inputs.
    QCoro::Task<std::optional<QString>> running = summarize(std::move(node));
    const std::optional<QString> summary = co_await running;
    // No summary means no reload. The result is still returned to the workspace, after the rows
    // have been read again.
    if (summary && !self.isNull()) {
        QCoro::Task<void> reloading = self->reload();
        co_await reloading;
    }
    co_return summary;
}

// The outline changes under the flow; it is read again whatever came of it.
QCoro::Task<void> generateChildrenAndReload(
    QPointer<LibraryGraphDetailBody> self,
    std::function<QCoro::Task<void>(story::RhythmTreeOutlineNode)> generate, story::RhythmTreeOutlineNode node) {
    QCoro::Task<void> running = generate(std::move(node));
    co_await running;
    // The flow returns nothing to test, so the one condition left is that the body still exists.
    if (self.isNull()) co_return;
    QCoro::Task<void> reloading = self->reload();
    co_await reloading;
}

QCoro::Task<bool> generateChaptersAndReload(
    QPointer<LibraryGraphDetailBody> self,
    std::function<QCoro::Task<bool>(story::RhythmTreeOutlineNode, story::RhythmTreeOutlineNode)> generate,
    story::RhythmTreeOutlineNode beat, story::RhythmTreeOutlineNode parent) {
    QCoro::Task<bool> running = generate(std::move(beat), std::move(parent));
    const bool wrote = co_await running;
    // False skips the reload. With true, the caller gets its answer only after the outline has
    // been read again.
    if (wrote && !self.isNull()) {
        QCoro::Task<void> reloading = self->reload();
        co_await reloading;
    }
    co_return wrote;
}

}  // namespace

// Builds the layout, shows the busy bar, sets up the table watch and then starts the first load.
// The layout must come first, because showContent() adds its widget to it.
LibraryGraphDetailBody::LibraryGraphDetailBody(LibraryGraphDetailBodyInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("library-graph-body"));
    if (inputs_.preferences) {
        rhythmPreferences_ = std::make_shared<const story::RhythmTreeViewPreferencesStore>(inputs_.preferences);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* progress = new QProgressBar;
    progress->setObjectName(QStringLiteral("library-graph-progress"));
    // Equal limits turn the bar into Qt's busy indicator, as the length of a load is not known.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumWidth(160);
    auto* holder = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->addWidget(progress, 0, Qt::AlignCenter);
    showContent(Shown::loading, holder);
    // Without a repository there is nothing to watch; reload() then shows the not-found text as a
    // failure.
    if (inputs_.repository) {
        // What the outline's own edits leave unread unless it changed (reloadRhythmRows).
        const QString works = QStringLiteral("story_works");
        const QString chapters = QStringLiteral("story_chapters");
        auto* watch = new database::TableWatch(inputs_.repository->database(), {works, chapters}, this);
        connect(watch, &database::TableWatch::changed, this, [this, works, chapters](const database::TableChanges& changes) {
            // A change only raises a counter and starts no reload. reload() compares nothing here,
            // it just notes the counts that its rows belong to.
            if (changes.touches(works)) ++workChanges_;
            if (changes.touches(chapters)) ++chapterChanges_;
        });
    }
    // Comes last because a QCoro task runs at once up to its first suspension: without a
    // repository, reload() replaces the busy bar before the constructor returns.
    spawnLogged(reload(), kGraphBodyTag + QStringLiteral(" load failed: "));
}

LibraryGraphDetailBody::~LibraryGraphDetailBody() = default;

// Setting the same id again does nothing, so callers may repeat it without causing another read.
void LibraryGraphDetailBody::setGraphId(const QString& graphId) {
    if (graphId == inputs_.graphId) return;
    inputs_.graphId = graphId;
    // The outline of the other graph is not this one's.
    blocks_.reset();
    // An empty work_ also keeps setAiCallbacks() from building outline inputs until the new graph
    // has been loaded.
    work_.reset();
    spawnLogged(reload(), kGraphBodyTag + QStringLiteral(" load failed: "));
}

// Looks for the graph among those of this work, so an id belonging to another work gives nullopt,
// just like a deleted one. A failed read throws instead, which lets reload() tell the two apart.
QCoro::Task<std::optional<database::StoryGraph>> LibraryGraphDetailBody::loadGraphMeta(QString graphId) {
    QCoro::Task<std::vector<database::StoryGraph>> listing = inputs_.repository->graphs().listGraphs(inputs_.workId);
    const std::vector<database::StoryGraph> graphs = co_await listing;
    for (const database::StoryGraph& graph : graphs) {
        if (graph.id == graphId) co_return graph;
    }
    co_return std::nullopt;
}

// The three reads run one after another, and the first that throws ends the whole snapshot, so a
// caller gets all the parts or none.
QCoro::Task<RhythmTreeDetailSnapshot> LibraryGraphDetailBody::loadRhythmTreeSnapshot(QString graphId) {
    // Repository and work id are copied before the first wait, so the later reads do not touch the
    // body, which may be gone by then.
    const std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    const QString workId = inputs_.workId;
    QCoro::Task<story::StoryGraphBundle> reading = repository->graphs().getGraphBundle(graphId);
    story::StoryGraphBundle bundle = co_await reading;
    QCoro::Task<std::vector<database::StoryBlock>> listing = repository->graphs().listGraphBlocks(graphId);
    std::vector<database::StoryBlock> blocks = co_await listing;
    QCoro::Task<database::StoryWork> readingWork = repository->getWorkOrThrow(workId);
    database::StoryWork work = co_await readingWork;
    co_return RhythmTreeDetailSnapshot{std::move(bundle), std::move(blocks), std::move(work)};
}

// The one way to bring the page up to date. It may be called while another load is running: the
// newer call wins, and the older one leaves at its next check without showing anything.
QCoro::Task<void> LibraryGraphDetailBody::reload() {
    QPointer<LibraryGraphDetailBody> self(this);
    if (!inputs_.repository) {
        showLoadFailure(l10n::AppLocalizations::of().designGraphNotFound());
        co_return;
    }
    // Example: graph A's load takes 1, then setGraphId() starts graph B's load, which takes 2.
    // When A's row arrives, 1 no longer equals 2 and A's load ends.
    const int generation = ++loadGeneration_;
    const QString graphId = inputs_.graphId;
    // Both counts are taken before the first read. If the counter goes from 5 to 6 while the rows
    // are being read, the mark stays 5 and the change still counts as unread; taken afterwards,
    // the mark would hide it.
    const quint64 workMark = workChanges_;
    const quint64 chaptersMark = chapterChanges_;
    std::optional<database::StoryGraph> row;
    try {
        QCoro::Task<std::optional<database::StoryGraph>> reading = loadGraphMeta(graphId);
        row = co_await reading;
    } catch (const std::exception& failure) {
        // A superseded load must not report its failure over the newer load's view.
        if (self.isNull() || generation != loadGeneration_) co_return;
        showLoadFailure(QString::fromUtf8(failure.what()));
        co_return;
    }
    if (self.isNull() || generation != loadGeneration_) co_return;
    // Set before the callbacks run, so isBondGraph() and setSelectedNodeId() already go by the new
    // row if a callback leads back here.
    graph_ = row;
    if (inputs_.onTitleChanged) inputs_.onTitleChanged(row ? row->title : QString());
    // The callback runs the owner's code, which may destroy this body, so the pointer is tested
    // after each of the two calls before a member is touched.
    if (self.isNull()) co_return;
    if (inputs_.onActiveGraphKindChanged) inputs_.onActiveGraphKindChanged(row ? row->kind : QString());
    if (self.isNull()) co_return;
    if (!row) {
        showNotFound();
        co_return;
    }
    // The generation goes along, so the bond load keeps to the same rule about newer loads.
    if (row->kind == QStringLiteral("bond")) {
        QCoro::Task<void> loading = reloadBondGraph(generation);
        co_await loading;
        co_return;
    }
    // Null for a kind the catalog does not know; such a graph ends at the placeholder below.
    const story::StoryDesignGraphDescriptor* descriptor = story::findStoryDesignGraphDescriptor(row->kind);
    if (descriptor != nullptr && descriptor->kind == story::StoryDesignGraphKind::world) {
        QCoro::Task<void> showing = loadWorldGraph(graphId, generation);
        co_await showing;
        co_return;
    }
    // The outline has a view only while its view is registered.
    const bool registered = inputs_.viewRegistry && inputs_.viewRegistry->contributionFor(row->kind) != nullptr;
    // Three cases share the placeholder: a kind not in the catalog, a known kind other than the
    // outline, and the outline while its view is not registered.
    if (descriptor == nullptr || row->kind != outlineKindText() || !registered) {
        if (shown_ != Shown::placeholder) showContent(Shown::placeholder, new LibraryGraphPlaceholder(descriptor, row->kind));
        co_return;
    }
    std::optional<RhythmTreeDetailSnapshot> snapshot;
    try {
        QCoro::Task<RhythmTreeDetailSnapshot> loading = loadRhythmTreeSnapshot(graphId);
        snapshot = co_await loading;
    } catch (const database::RowNotFoundError&) {
        if (self.isNull() || generation != loadGeneration_) co_return;
        // The row was there a moment ago, so the graph or its work went away between the reads. If
        // a bundle was loaded earlier, the screen stays as it is.
        if (!bundle_) showNotFound();
        co_return;
    } catch (const std::exception& failure) {
        if (self.isNull() || generation != loadGeneration_) co_return;
        showLoadFailure(QString::fromUtf8(failure.what()));
        co_return;
    }
    // Only a load that gets past this point stores its marks. One that failed or was overtaken
    // leaves the old marks, which still match the rows on screen.
    if (self.isNull() || generation != loadGeneration_) co_return;
    // The workspace reads the chapters after this, so they are no older than the mark.
    workReadMark_ = workMark;
    chaptersReadMark_ = chaptersMark;
    showRhythmOutline(std::move(*snapshot));
}

// For callers that cannot await: the load runs on its own, and an error escaping it is logged
// under the body's tag.
void LibraryGraphDetailBody::refresh() { spawnLogged(reload(), kGraphBodyTag + QStringLiteral(" reload failed: ")); }

void LibraryGraphDetailBody::showLoadFailure(const QString& text) {
    // A failed reload keeps what is shown; a first load says it failed.
    if (shown_ == Shown::loading) {
        showContent(Shown::failed, stateLabel(QStringLiteral("library-graph-failed"), text));
    }
}

// Replaces whatever is on screen, even a working view, while showLoadFailure() only replaces the
// busy bar. Repeated calls keep the state already shown.
void LibraryGraphDetailBody::showNotFound() {
    if (shown_ == Shown::notFound) return;
    auto* state = new LibraryEmptyState(l10n::AppLocalizations::of().designGraphNotFound());
    state->setObjectName(QStringLiteral("library-graph-not-found"));
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(state);
    layout->addStretch(1);
    showContent(Shown::notFound, holder);
}

// Parses the snapshot once as a test and throws the outline away. Only a payload type error is
// turned into a message; anything else passes on to the caller.
bool LibraryGraphDetailBody::keepRhythmSnapshot(RhythmTreeDetailSnapshot snapshot) {
    // A wrongly typed payload would fail inside the workspace on every
    // repaint; read it once here and show the error instead.
    try {
        (void)story::RhythmTreeOutline::fromData(snapshot.blocks, snapshot.bundle, snapshot.work, nullptr,
                                                 rhythmPlacements_.get());
    } catch (const story::StoryPayloadTypeError& failure) {
        // Replaces even an outline that is on screen. showContent() clears workspace_ with it, so
        // the next good snapshot builds a new workspace.
        showContent(Shown::failed, stateLabel(QStringLiteral("library-graph-failed"), QString::fromUtf8(failure.what())));
        return false;
    }
    // The members are assigned only after the test has passed, so a rejected snapshot leaves the
    // earlier bundle, blocks and work in place and together.
    bundle_ = std::make_shared<const story::StoryGraphBundle>(std::move(snapshot.bundle));
    blocks_ = std::make_shared<const std::vector<database::StoryBlock>>(std::move(snapshot.blocks));
    work_ = std::move(snapshot.work);
    return true;
}

void LibraryGraphDetailBody::showRhythmOutline(RhythmTreeDetailSnapshot snapshot) {
    if (!keepRhythmSnapshot(std::move(snapshot))) return;
    // An outline already on screen is updated in place, so a reload started from one of its
    // callbacks does not delete the widget.
    if (workspace_ != nullptr && shown_ == Shown::rhythmOutline) {
        workspace_->setInputs(rhythmInputs());
        return;
    }
    auto* workspace = new story::RhythmTreeWorkspace(rhythmInputs());
    workspace->setObjectName(QStringLiteral("library-graph-rhythm-workspace"));
    showContent(Shown::rhythmOutline, workspace);
    workspace_ = workspace;
}

// Replaces all five callbacks at once, so one left empty in the argument is removed. Nothing is
// read from the database: the outline gets new inputs made from the data already held.
void LibraryGraphDetailBody::setAiCallbacks(AiCallbacks callbacks) {
    inputs_.onRunSummarySync = std::move(callbacks.runSummarySync);
    inputs_.onSummarizeNode = std::move(callbacks.summarizeNode);
    inputs_.onGenerateChildren = std::move(callbacks.generateChildren);
    inputs_.onGenerateChapters = std::move(callbacks.generateChapters);
    inputs_.onAnalyzeBook = std::move(callbacks.analyzeBook);
    // rhythmInputs() dereferences both bundle_ and work_. After setGraphId() has emptied work_,
    // the new callbacks reach the outline with the inputs of the next load.
    if (workspace_ != nullptr && shown_ == Shown::rhythmOutline && bundle_ && work_)
        workspace_->setInputs(rhythmInputs());
}

// Needs bundle_ and work_ to be set; keepRhythmSnapshot() does that, and setAiCallbacks() tests
// for it. Each call builds the full set of inputs again, since setInputs() is given a whole set
// and not a change.
story::RhythmTreeWorkspaceInputs LibraryGraphDetailBody::rhythmInputs() {
    story::RhythmTreeWorkspaceInputs inputs;
    inputs.controller = &controller_;
    inputs.graph = bundle_->graph;
    inputs.bundle = bundle_;
    inputs.blocks = blocks_;
    inputs.placements = rhythmPlacements_;
    inputs.work = *work_;
    inputs.repository = inputs_.repository;
    inputs.preferencesStore = rhythmPreferences_;
    const std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    const QString workId = inputs_.workId;
    // Captures the repository and the id instead of the body, so the chapters can be listed
    // without it.
    inputs.loadChapters = [repository, workId] { return repository->listChapters(workId); };
    inputs.onAnalyzeBook = inputs_.onAnalyzeBook;
    inputs.onSelectNode = [this](const database::StoryGraphNode& node) { setSelectedNodeId(node.id); };
    inputs.onOpenChapter = inputs_.onOpenChapter;
    inputs.showMessage = inputs_.showMessage;
    inputs.openAiPanel = inputs_.openAiPanel;
    inputs.openProseGeneration = inputs_.openProseGeneration;
    QPointer<LibraryGraphDetailBody> self(this);
    inputs.onSaveBeatRange = [self](database::StoryGraphNode node, int start,
                                    int end) -> QCoro::Task<std::optional<QString>> {
        if (self.isNull()) co_return QStringLiteral("页面已关闭");
        self->setSelectedNodeId(node.id);
        // After this wait only the result is returned. The captured self is not read again, so it
        // does not matter if new inputs replace this lambda while the range is being saved.
        QCoro::Task<std::optional<QString>> saving = self->saveBeatRange(std::move(node), start, end);
        co_return co_await saving;
    };
    // Every outline request works on its node as the selection.
    const auto selected = [self](const database::StoryGraphNode& node) {
        // False tells the caller to start nothing, which is what makes the use of self after the
        // test valid in the callbacks below.
        if (self.isNull()) return false;
        self->setSelectedNodeId(node.id);
        return true;
    };
    inputs.onAddChild = [self, selected](const database::StoryGraphNode& node) {
        // createRhythmNode() gets only the flag, true for a child and false for a sibling, so the
        // node it starts from has to be the selection just set.
        if (selected(node)) spawnLogged(self->createRhythmNode(true), kGraphBodyTag + QStringLiteral(" add failed: "));
    };
    inputs.onAddSibling = [self, selected](const database::StoryGraphNode& node) {
        if (selected(node)) spawnLogged(self->createRhythmNode(false), kGraphBodyTag + QStringLiteral(" add failed: "));
    };
    inputs.onEditNode = [self, selected](const database::StoryGraphNode& node) {
        if (selected(node)) spawnLogged(self->editRhythmNode(node), kGraphBodyTag + QStringLiteral(" edit failed: "));
    };
    inputs.onDeleteNode = [self, selected](const database::StoryGraphNode& node) {
        if (selected(node)) {
            // No node is passed here either; the selection made by selected() names the one to
            // delete.
            spawnLogged(self->confirmDeleteRhythmNode(), kGraphBodyTag + QStringLiteral(" delete failed: "));
        }
    };
    inputs.onReorderNode = [self, selected](const database::StoryGraphNode& node, int index) {
        if (selected(node)) {
            spawnLogged(self->reorderRhythmNode(node, index), kGraphBodyTag + QStringLiteral(" move failed: "));
        }
    };
    inputs.onOpenChapterPlanner = [self, selected](const database::StoryGraphNode& node) {
        if (selected(node)) self->openRhythmMinorPlanner(node.id);
    };
    inputs.onSaveNode = [self](database::StoryGraphNode node, QString title, QString summary,
                               QString content) -> QCoro::Task<bool> {
        if (self.isNull()) co_return false;
        self->setSelectedNodeId(node.id);
        const QString nodeId = node.id;
        // The mutation owns copies of the service, the id and the three texts, so it can run later
        // without reaching back into the body or this lambda.
        RhythmMutation update = [service = self->rhythmMutationService(), nodeId, title, summary,
                                 content]() -> QCoro::Task<std::optional<database::StoryGraphNode>> {
            QCoro::Task<database::StoryGraphNode> saving = service->updateNode(nodeId, title, summary, content);
            co_return co_await saving;
        };
        QCoro::Task<bool> running = self->runRhythmMutation(std::move(update));
        co_return co_await running;
    };
    // The wrapper is set only around a real callback. Otherwise the input stays empty and the
    // workspace can see that the action is missing; a wrapper around nothing would throw when
    // called. The next two follow the same rule.
    if (inputs_.onSummarizeNode) {
        inputs.onSummarizeNode = [self, summarize = inputs_.onSummarizeNode](story::RhythmTreeOutlineNode node) {
            return summarizeAndReload(self, summarize, std::move(node));
        };
    }
    if (inputs_.onGenerateChildren) {
        inputs.onGenerateChildren = [self, generate = inputs_.onGenerateChildren](story::RhythmTreeOutlineNode node) {
            return generateChildrenAndReload(self, generate, std::move(node));
        };
    }
    if (inputs_.onGenerateChapters) {
        inputs.onGenerateChapters = [self, generate = inputs_.onGenerateChapters](story::RhythmTreeOutlineNode beat,
                                                                                 story::RhythmTreeOutlineNode parent) {
            return generateChaptersAndReload(self, generate, std::move(beat), std::move(parent));
        };
    }
    return inputs;
}

void LibraryGraphDetailBody::setSelectedNodeId(const std::optional<QString>& nodeId) {
    // Edit callbacks select their node before every action, so a repeated id is common and must
    // not send another notice.
    if (nodeId == selectedNodeId_) return;
    selectedNodeId_ = nodeId;
    // With nothing selected the chapter planner closes too.
    if (!nodeId) clearRhythmMinorPlanner();
    // The kind is empty until the graph row has been read, and a change of selection is then
    // reported. For the outline and for "bond" the method ends below without a notice.
    const QString kind = graph_ ? graph_->kind : QString();
    // The outline and the bond workspace keep their own selection on screen.
    if (kind == outlineKindText() || kind == QStringLiteral("bond")) return;
    if (inputs_.onSelectionChanged) inputs_.onSelectionChanged();
}

// Gives nullopt both when nothing is selected and when the selected id is not in this bundle, for
// example after its node was deleted. The node is a copy, so it outlives the bundle.
std::optional<database::StoryGraphNode> LibraryGraphDetailBody::findSelectedNode(
    const story::StoryGraphBundle& bundle) const {
    if (!selectedNodeId_) return std::nullopt;
    for (const database::StoryGraphNode& node : bundle.nodes) {
        if (node.id == *selectedNodeId_) return node;
    }
    return std::nullopt;
}

// Nullopt tells the caller to stop and show nothing more: either the load was overtaken, or the
// failure has been handled here.
QCoro::Task<std::optional<story::StoryGraphBundle>> LibraryGraphDetailBody::readBundleForLoad(QString graphId,
                                                                                            int generation) {
    QPointer<LibraryGraphDetailBody> self(this);
    try {
        QCoro::Task<story::StoryGraphBundle> reading = inputs_.repository->graphs().getGraphBundle(graphId);
        story::StoryGraphBundle bundle = co_await reading;
        if (self.isNull() || generation != loadGeneration_) co_return std::nullopt;
        co_return bundle;
    } catch (const database::RowNotFoundError&) {
        if (self.isNull() || generation != loadGeneration_) co_return std::nullopt;
        // Same rule as for the outline: a graph already loaded stays on screen, and only a first
        // load says it was not found.
        if (!bundle_) showNotFound();
    } catch (const std::exception& failure) {
        if (self.isNull() || generation != loadGeneration_) co_return std::nullopt;
        showLoadFailure(QString::fromUtf8(failure.what()));
    }
    co_return std::nullopt;
}

// Must run on the GUI thread, since it paints a widget. The busy bar, error, not-found and
// placeholder states give a null image, which capturePng() turns into empty bytes.
QImage LibraryGraphDetailBody::renderPicture() const {
    if (content_ == nullptr || (shown_ != Shown::rhythmOutline && shown_ != Shown::world && shown_ != Shown::bond)) {
        return {};
    }
    constexpr qreal kRatio = 2.0;
    // Opaque on the page's own colour: three channels encode faster than four.
    QImage image(content_->size() * kRatio, QImage::Format_RGB32);
    // Set before painting, so the widget is scaled up to fill the image: a view of 800 x 600 gives
    // 1600 x 1200 pixels. Without it the view would be drawn at single size and cover only the top
    // left quarter.
    image.setDevicePixelRatio(kRatio);
    image.fill(palette().color(QPalette::Window));
    content_->render(&image);
    return image;
}

QByteArray LibraryGraphDetailBody::encodePng(const QImage& picture) {
    // Deflate level 1 on several cores: a picture of flat cards gains little
    // from the slow levels, and one core takes about 140 ms for 3200 x 2000.
    return images::encodePngInStrips(picture);
}

QCoro::Task<QByteArray> LibraryGraphDetailBody::capturePng() const {
    const QImage picture = renderPicture();
    if (picture.isNull()) co_return QByteArray();
    // Only the encoding leaves the GUI thread. The task holds its own QImage and calls a static
    // method, and no member is read after the wait, so the body may go away meanwhile.
    QFuture<QByteArray> encoding = runOnThreadPool<QByteArray>([picture] { return encodePng(picture); });
    co_return co_await encoding;
}

// The only place where the view changes. The layout takes over the new widget, so callers pass one
// without a parent and do not delete it; the old one is removed here.
void LibraryGraphDetailBody::showContent(Shown shown, QWidget* content) {
    if (content_ != nullptr) {
        // Cleared before the widget goes, so workspace_ cannot point at a deleted outline.
        if (content_ == workspace_) workspace_ = nullptr;
        content_->hide();
        // Deleted later rather than at once, because the call may come from one of the old
        // widget's own callbacks. Hiding it first keeps the two views from sharing the layout
        // until then.
        content_->deleteLater();
    }
    shown_ = shown;
    content_ = content;
    layout()->addWidget(content);
    // At once rather than on the layout's queued show, so the new state is
    // what the next paint and any reader of it sees.
    content->show();
}

// The label has no parent yet; showContent() places it in the layout, which gives it one.
QWidget* LibraryGraphDetailBody::stateLabel(const QString& objectName, const QString& text) const {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

}  // namespace quillory::library

#include "moc_library_graph_detail_body.cpp"
