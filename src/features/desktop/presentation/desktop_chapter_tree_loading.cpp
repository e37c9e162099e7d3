// The chapter tree's loading: the outline's first read, the chapter stream
// and the watches that refresh it when the rhythm graph changes.

#include "features/desktop/presentation/desktop_chapter_tree.h"

#include "features/desktop/presentation/desktop_chapter_tree_outline_load.h"

#include "core/app_error.h"
#include "core/single_shot_timer.h"
#include "core/uncaught_failure.h"
#include "data/database/live_query.h"
#include "features/desktop/presentation/desktop_chapter_tree_model.h"
#include "features/story/data/story_graph_drafts.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"

#include <QCoroSignal>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <chrono>

namespace quillory::desktop {

namespace {

const QString kChapterTreeLoadFailureTag = QStringLiteral("desktop-chapter-tree");
constexpr auto kChapterTreeRefreshDelay = std::chrono::milliseconds(120);

// The first value of a stream, or its error.
template <class T>
QCoro::Task<T> chapterTreeFirstValue(database::LiveQuery<T>& stream) {
    // Waits only while no run has completed, so a stream that already holds a result or an error
    // is answered at once. The stream is taken by reference and must outlive the suspension; the
    // caller keeps it in its own coroutine frame.
    if (stream.completedRuns() == 0) {
        auto ran = qCoro(&stream, &database::LiveQueryBase::updated);
        co_await ran;
    }
    if (stream.error()) std::rethrow_exception(stream.error());
    if (!stream.value()) throw StateError(QStringLiteral("The stream delivered nothing."));
    T value = *stream.value();
    co_return value;
}

// Reads the work row (whose failure fails the load), then the work's first
// rhythm graph, its bundle and its blocks (whose failure marks the data).
QCoro::Task<void> runChapterTreeOutlineLoad(std::shared_ptr<story::StoryRepository> story, QString workId,
                                            std::shared_ptr<DesktopChapterTreeOutlineLoad> load) {
    // The data is built privately and handed to the load only once it is final, so nobody waiting
    // on the load sees it half filled.
    auto data = std::make_shared<DesktopChapterTreeOutlineData>();
    std::exception_ptr workError;
    try {
        QCoro::Task<database::StoryWork> reading = story->getWorkOrThrow(workId);
        data->work = co_await reading;
    } catch (...) {
        workError = std::current_exception();
    }
    if (workError) {
        // Set before finish(), so whoever resumes from the wait already finds the flag. load->data
        // is left unassigned on this path and must not be read.
        load->failed = true;
        load->done.finish(workError);
        co_return;
    }
    try {
        QCoro::Task<std::vector<database::StoryGraph>> listing = story->graphs().listGraphs(workId);
        const std::vector<database::StoryGraph> graphs = co_await listing;
        const auto rhythm = std::ranges::find_if(
            graphs, [](const database::StoryGraph& graph) { return graph.kind == u"rhythm_tree"; });
        // A work without a rhythm graph is a successful load: the id and bundle stay unset, the
        // blocks stay empty and loadFailed is not raised.
        if (rhythm != graphs.end()) {
            data->rhythmGraphId = rhythm->id;
            QCoro::Task<story::StoryGraphBundle> bundling = story->graphs().getGraphBundle(rhythm->id);
            data->bundle = co_await bundling;
            const auto blocks = story->graphs().watchGraphBlocks(rhythm->id);
            QCoro::Task<std::vector<database::StoryBlock>> reading = chapterTreeFirstValue(*blocks);
            data->blocks = co_await reading;
        }
    } catch (...) {
        // Drops whatever had arrived before the failure, so a bundle is not shown without its
        // blocks. The work row read earlier is kept, and the load still finishes without an error.
        data->bundle.reset();
        data->blocks.clear();
        data->loadFailed = true;
    }
    // The data must be in place before finish(), because syncReadOnly dereferences it as soon as
    // its wait returns.
    load->data = data;
    load->done.finish();
}

// The first rhythm graph's id in a list of graphs.
std::optional<QString> chapterTreeRhythmGraphId(const std::vector<database::StoryGraph>& graphs) {
    // Picks by the same first-match rule as the load, so watchGraphChanges compares like with
    // like. No match gives nullopt, which equals the id of a load that found no graph.
    const auto rhythm = std::ranges::find_if(
        graphs, [](const database::StoryGraph& graph) { return graph.kind == u"rhythm_tree"; });
    return rhythm == graphs.end() ? std::nullopt : std::optional<QString>(rhythm->id);
}

// Schedules on every emission but a first one that equals the snapshot.
template <class Row>
std::unique_ptr<database::LiveQueryBase> chapterTreeFollowRows(
    std::unique_ptr<database::LiveQuery<std::vector<Row>>> stream, std::vector<Row> snapshot, QObject* context,
    std::function<void()> schedule) {
    database::LiveQuery<std::vector<Row>>* watched = stream.get();
    // Shared because the connection holds its own copy of the lambda. With a plain bool, the
    // direct call below and the later signals would each see their own first emission.
    auto first = std::make_shared<bool>(true);
    auto onUpdate = [watched, first, snapshot = std::move(snapshot), schedule = std::move(schedule)] {
        // An update without a value leaves the first-emission flag untouched, so the snapshot is
        // still compared when rows do arrive.
        if (!watched->value()) return;
        if (*first) {
            *first = false;
            // The first emission usually repeats what the load has just read. Scheduling on it
            // would reload, watch again and reload again without end.
            if (desktopGraphSnapshotMatches(snapshot, *watched->value())) return;
        }
        schedule();
    };
    QObject::connect(watched, &database::LiveQueryBase::updated, context, onUpdate);
    // The query may have run before the connection was made; its result is then handled here
    // instead of being missed.
    if (watched->completedRuns() > 0) onUpdate();
    return stream;
}

}  // namespace

// Replaces outline_ while an earlier load may still be running. That one finishes on its own
// shared pointer, and syncReadOnly discards it because it is no longer outline_. Callers pass the
// new outline_ to syncReadOnly themselves, after their rebuild().
void DesktopChapterTree::startOutlineLoad() {
    outline_ = std::make_shared<DesktopChapterTreeOutlineLoad>();
    ++outlineLoads_;
    spawnReported(runChapterTreeOutlineLoad(inputs_.repository->storyRepository(), inputs_.workId, outline_),
                  kChapterTreeLoadFailureTag);
}

void DesktopChapterTree::subscribeChapters() {
    // Assigning destroys the previous query and its connection with it, so an earlier work's
    // chapters can no longer trigger a rebuild.
    chapters_ = inputs_.repository->watchChapters(inputs_.workId);
    connect(chapters_.get(), &database::LiveQueryBase::updated, this, &DesktopChapterTree::rebuild);
}

QCoro::Task<void> DesktopChapterTree::syncReadOnly(std::shared_ptr<DesktopChapterTreeOutlineLoad> load) {
    // Taken before the first suspension, since the widget may be deleted while the load runs; no
    // member may be touched after the wait until this has been checked.
    const QPointer<DesktopChapterTree> self(this);
    bool failed = false;
    try {
        SharedCompletion::Awaiter loaded = load->done.wait();
        co_await loaded;
    } catch (...) {
        // The work row is unreadable: the flags stay as they are.
        failed = true;
    }
    // Only the newest load counts.
    if (self.isNull() || outline_ != load) co_return;
    // After a failure outlineReady_ keeps the false its callers set, and shownWorkData_ keeps the
    // last row that loaded.
    if (!failed) {
        readOnly_ = load->data->isReadOnly();
        outlineFailed_ = load->data->loadFailed;
        outlineReady_ = true;
        shownWorkData_ = load->data;
    }
    rebuild();
    if (!failed) watchGraphChanges(*load->data);
}

// Runs after each successful load and compares the live graph data with what that load read. The
// old watchers go first, as their snapshots belong to an earlier load.
void DesktopChapterTree::watchGraphChanges(const DesktopChapterTreeOutlineData& data) {
    cancelGraphWatchers();
    // A failed graph read left no snapshot to compare with, so nothing is watched until another
    // load succeeds.
    if (data.loadFailed) return;
    story::StoryGraphStore& graphs = inputs_.repository->storyRepository()->graphs();
    const std::function<void()> schedule = [this] { scheduleOutlineRefresh(); };

    auto graphStream = graphs.watchGraphs(inputs_.workId);
    database::LiveQuery<std::vector<database::StoryGraph>>* watched = graphStream.get();
    const std::optional<QString> loadedGraphId = data.rhythmGraphId;
    auto onGraphs = [this, watched, loadedGraphId] {
        if (!watched->value()) return;
        // Only a different first rhythm graph counts here: the first one being added turns nullopt
        // into an id and schedules, while other changes to the list do not.
        if (chapterTreeRhythmGraphId(*watched->value()) != loadedGraphId) scheduleOutlineRefresh();
    };
    connect(watched, &database::LiveQueryBase::updated, this, onGraphs);
    graphWatchers_.push_back(std::move(graphStream));
    if (watched->completedRuns() > 0) onGraphs();

    if (!data.rhythmGraphId || !data.bundle) return;
    graphWatchers_.push_back(
        chapterTreeFollowRows(graphs.watchGraphNodes(*data.rhythmGraphId), data.bundle->nodes, this, schedule));
    graphWatchers_.push_back(
        chapterTreeFollowRows(graphs.watchGraphEdges(*data.rhythmGraphId), data.bundle->edges, this, schedule));
    graphWatchers_.push_back(
        chapterTreeFollowRows(graphs.watchGraphBlocks(*data.rhythmGraphId), data.blocks, this, schedule));
}

void DesktopChapterTree::cancelGraphWatchers() {
    // Clearing the watchers does not stop a timer that is already running; the new generation
    // makes its callback do nothing.
    ++refreshGeneration_;
    graphWatchers_.clear();
}

void DesktopChapterTree::scheduleOutlineRefresh() {
    // Restarts the delay on each change. With changes at 0 and 50 ms as generations 5 and 6, the
    // callback due at 120 ms finds 6 and does nothing, and the one at 170 ms reloads. The delay
    // also keeps refreshOutline, which destroys the watchers, from running inside a watcher's own
    // signal.
    const quint64 generation = ++refreshGeneration_;
    timer().singleShot(kChapterTreeRefreshDelay, this, [this, generation] {
        if (generation == refreshGeneration_) refreshOutline();
    });
}

// Reloads the same work: the search, sort, view, collapsed rows, readOnly_ and shownWorkData_
// survive, while the expand and scroll markers are cleared so both can happen again.
void DesktopChapterTree::refreshOutline() {
    cancelGraphWatchers();
    outlineReady_ = false;
    outlineFailed_ = false;
    expandedForChapterId_.reset();
    scrolledToChapterId_.reset();
    startOutlineLoad();
    subscribeChapters();
    rebuild();
    spawnReported(syncReadOnly(outline_), kChapterTreeLoadFailureTag);
}

void DesktopChapterTree::setInputs(DesktopChapterTreeInputs inputs) {
    // The new inputs are stored first because startOutlineLoad and subscribeChapters read inputs_.
    const DesktopChapterTreeInputs previous = std::exchange(inputs_, std::move(inputs));
    const bool sameWork = previous.workId == inputs_.workId && previous.repository == inputs_.repository;
    bool reload = false;
    // The same id in another repository counts as another work. Nothing of the old one may carry
    // over, including the read-only flag and the card's data.
    if (!sameWork) {
        cancelGraphWatchers();
        startOutlineLoad();
        subscribeChapters();
        collapsedIds_.clear();
        readOnly_ = outlineReady_ = outlineFailed_ = false;
        scrolledToChapterId_.reset();
        expandedForChapterId_.reset();
        shownWorkData_.reset();
        searchField_->clear();
        query_.clear();
        searchOpen_ = false;
        sortDescending_ = false;
        view_ = DesktopChapterTreeView::chapters;
        rebuild();
        spawnReported(syncReadOnly(outline_), kChapterTreeLoadFailureTag);
        return;
    }
    if (previous.workRevision != inputs_.workRevision) {
        // The old watchers stay until the new load succeeds and watchGraphChanges replaces them.
        // The expand and scroll markers are kept, unlike in the branch below.
        outlineReady_ = outlineFailed_ = false;
        reload = true;
    } else if (previous.activeChapterId.isEmpty() && !inputs_.activeChapterId.isEmpty()) {
        // The work's first chapter has just been opened.
        cancelGraphWatchers();
        outlineReady_ = outlineFailed_ = false;
        expandedForChapterId_.reset();
        scrolledToChapterId_.reset();
        reload = true;
    }
    // The chapter stream is not renewed, as it still follows the same work. The load starts before
    // rebuild() and is awaited after it, so the rebuild sees the cleared flags.
    if (reload) startOutlineLoad();
    rebuild();
    if (reload) spawnReported(syncReadOnly(outline_), kChapterTreeLoadFailureTag);
}

}  // namespace quillory::desktop
