#pragma once
// The generated work the design graph page benchmarks edit (2,000 chapters,
// 300 characters, a relationship graph of 40 lanes and 500 events) in a
// SQLite file under QUILLORY_BENCH_DIR, with the body's inputs over it and
// the waits the edits need: a condition met, the topmost open sheet, the
// event loop left to settle, and the end of a widget's paint once a change shows.

#include "bench_support.h"
#include "features/library/presentation/library_graph_detail_body.h"
#include "generated_story_work.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_panel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>

namespace quillory::bench {

struct DesignGraphWork {
    test::TemporaryStoryRepository temporary;
    test::GeneratedWork work;

    explicit DesignGraphWork(const QString& folderName) : temporary(benchFolder(folderName)) {
        widgetApplication();
        test::GeneratedWorkShape shape;
        shape.chapters = 2'000;
        shape.characters = 300;
        shape.bondCharacters = 40;
        shape.bondEvents = 500;
        work = test::generateStoryWork(temporary.repository, shape);
    }

    // The generated graphs' ids: "<work>-world", "<work>-bond", "<work>-rhythm".
    QString graphId(const QString& kind) const { return work.workId + QLatin1Char('-') + kind; }

    // The repository lives as long as the bench: an alias without an owner.
    std::shared_ptr<story::StoryRepository> repository() {
        return std::shared_ptr<story::StoryRepository>(std::shared_ptr<void>(), &temporary.repository);
    }

    library::LibraryGraphDetailBodyInputs bodyInputs(const QString& graphId) {
        library::LibraryGraphDetailBodyInputs made;
        made.repository = repository();
        made.preferences = std::make_shared<platform::MemoryPreferenceStore>();
        made.workId = work.workId;
        made.graphId = graphId;
        made.showMessage = [](const QString&) { return app::ToastHandle(); };
        return made;
    }
};

inline bool waitFor(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// Events for a while: a canvas's first relayout and fit, a sheet's entrance.
inline void settle() {
    QElapsedTimer spent;
    spent.start();
    while (spent.elapsed() < 400) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// When a widget's first paint begun while a change shows had ended: the
// next event anywhere after it, on the bench's clock, with the event loop
// thread's processor time then. The frame that shows the change, without a
// grab of the bench's own.
class RepaintWatch final : public QObject {
public:
    RepaintWatch(QWidget* widget, const QElapsedTimer& clock, std::function<bool()> shown)
        : widget_(widget), clock_(clock), shown_(std::move(shown)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool painted() const { return paintedMs_ >= 0; }
    double paintedMs() const { return paintedMs_; }
    double cpuMsAtPaint() const { return cpuMs_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (painting_ && paintedMs_ < 0) {
            paintedMs_ = double(clock_.nsecsElapsed()) / 1e6;
            cpuMs_ = threadCpuMilliseconds();
        }
        if (!painting_ && watched == widget_ && event->type() == QEvent::Paint && shown_()) painting_ = true;
        return false;
    }

private:
    QWidget* widget_;
    const QElapsedTimer& clock_;
    std::function<bool()> shown_;
    bool painting_ = false;
    double paintedMs_ = -1;
    double cpuMs_ = 0;
};

// The topmost sheet that is not closing, or null.
inline app::AppPanelLayer* openPanel(const QWidget& window) {
    app::AppPanelLayer* found = nullptr;
    for (app::AppPanelLayer* layer : window.findChildren<app::AppPanelLayer*>()) {
        if (!layer->isFinished()) found = layer;
    }
    return found;
}

}  // namespace quillory::bench
