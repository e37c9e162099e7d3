#include "app/diagnostics/app_paint_milestones.h"

#include "features/chapter_page/presentation/chapter_editor_content.h"
#include "features/onboarding/presentation/onboarding_page.h"
#include "platform/editor/view/editor_view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>

namespace quillory::app {

namespace {

// The viewport of an editor view inside a chapter editor's body.
bool isChapterEditorViewport(QObject* watched) {
    auto* viewport = qobject_cast<QWidget*>(watched);
    if (viewport == nullptr || qobject_cast<editor::EditorView*>(viewport->parent()) == nullptr) return false;
    for (QObject* above = viewport->parent(); above != nullptr; above = above->parent()) {
        if (qobject_cast<chapter_page::ChapterEditorContent*>(above) != nullptr) return true;
    }
    return false;
}

}  // namespace

AppPaintMilestones::AppPaintMilestones(QObject* owner) : QObject(owner) { sinceInstalled_.start(); }

void AppPaintMilestones::installWhenRequested(QObject* owner) {
    if (!qEnvironmentVariableIsSet("QUILLORY_REPORT_FIRST_FRAME") || QCoreApplication::instance() == nullptr) return;
    QCoreApplication::instance()->installEventFilter(new AppPaintMilestones(owner));
}

bool AppPaintMilestones::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint) return false;
    if (!onboardingPainted_ && qobject_cast<onboarding::OnboardingPage*>(watched) != nullptr) {
        onboardingPainted_ = true;
        report("onboarding painted");
    } else if (!chapterPainted_ && isChapterEditorViewport(watched)) {
        chapterPainted_ = true;
        report("restored chapter painted");
    }
    if (onboardingPainted_ && chapterPainted_) QCoreApplication::instance()->removeEventFilter(this);
    return false;
}

void AppPaintMilestones::report(const char* what) {
    std::fprintf(stderr, "Quillory: %s, %lld ms after the application started\n", what,
                 static_cast<long long>(sinceInstalled_.elapsed()));
    std::fflush(stderr);
}

}  // namespace quillory::app

#include "moc_app_paint_milestones.cpp"
