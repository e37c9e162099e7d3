/*
 * Filters the application's events for paints and recognises three screens by widget type. A
 * recognised paint is marked in the StartupTimeline, the first one also emits firstContentPainted,
 * and the filter takes itself off once nothing is left to watch for. It returns false on every
 * path, so painting goes on undisturbed.
 */
#include "app/diagnostics/app_paint_milestones.h"

#include "app/diagnostics/startup_timeline.h"
#include "features/chapter_page/presentation/chapter_editor_content.h"
#include "features/desktop/presentation/desktop_bookshelf_home.h"
#include "features/onboarding/presentation/onboarding_page.h"
#include "platform/editor/view/editor_view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <cstdio>

namespace quillory::app {

namespace {

// The QPointer clears itself when the owner deletes the watch, so installed() then gives null and
// install may create a new one.
QPointer<AppPaintMilestones>& installedWatch() {
    static QPointer<AppPaintMilestones> watch;
    return watch;
}

// The viewport of an editor view inside a chapter editor's body.
bool isChapterEditorViewport(QObject* watched) {
    auto* viewport = qobject_cast<QWidget*>(watched);
    if (viewport == nullptr || qobject_cast<editor::EditorView*>(viewport->parent()) == nullptr) return false;
    // The climb starts at the editor view and needs a ChapterEditorContent somewhere above it; an
    // editor view used elsewhere does not count.
    for (QObject* above = viewport->parent(); above != nullptr; above = above->parent()) {
        if (qobject_cast<chapter_page::ChapterEditorContent*>(above) != nullptr) return true;
    }
    return false;
}

}  // namespace

AppPaintMilestones::AppPaintMilestones(QObject* owner)
    : QObject(owner), toStandardError_(qEnvironmentVariableIsSet("QUILLORY_REPORT_FIRST_FRAME")) {
    // Times reported to the standard error count from here, not from the process start.
    sinceInstalled_.start();
}

void AppPaintMilestones::install(QObject* owner) {
    if (QCoreApplication::instance() == nullptr || installedWatch()) return;
    auto* watch = new AppPaintMilestones(owner);
    installedWatch() = watch;
    QCoreApplication::instance()->installEventFilter(watch);
}

AppPaintMilestones* AppPaintMilestones::installed() { return installedWatch().data(); }

bool AppPaintMilestones::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint) return false;
    // Onboarding and chapter have a flag each, so each is reported once even if the other came
    // first. The bookshelf shares contentPainted_ and is marked only when it is the first of the
    // three.
    if (!onboardingPainted_ && qobject_cast<onboarding::OnboardingPage*>(watched) != nullptr) {
        onboardingPainted_ = true;
        report("onboarding painted");
    } else if (!chapterPainted_ && isChapterEditorViewport(watched)) {
        chapterPainted_ = true;
        report("restored chapter painted");
    } else if (!contentPainted_ && qobject_cast<desktop::DesktopBookshelfHome*>(watched) != nullptr) {
        StartupTimeline::mark(QStringLiteral("bookshelf painted"));
    } else {
        return false;
    }
    // Read before the flag is set, so only one paint can announce. If onboarding paints first and
    // a chapter later, the chapter is reported without a second signal.
    const bool first = !contentPainted_;
    contentPainted_ = true;
    // A launcher timing both screens keeps the watch until it has seen both.
    if (!toStandardError_ || (onboardingPainted_ && chapterPainted_)) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    // The flag is already set, so contentPainted() is true in the slots. A filter runs before the
    // widget gets its event, so directly connected slots run ahead of the actual drawing.
    if (first) Q_EMIT firstContentPainted();
    return false;
}

void AppPaintMilestones::report(const char* what) {
    StartupTimeline::mark(QString::fromLatin1(what));
    if (!toStandardError_) return;
    std::fprintf(stderr, "Quillory: %s, %lld ms after the application started\n", what,
                 static_cast<long long>(sinceInstalled_.elapsed()));
    // Flushed at once so a waiting launcher reads the line without delay.
    std::fflush(stderr);
}

}  // namespace quillory::app

#include "moc_app_paint_milestones.cpp"
