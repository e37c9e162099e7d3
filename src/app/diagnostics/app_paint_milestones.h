#pragma once
// Watches the start's paints for the first screen a person waits for: the
// onboarding page, a restored chapter in its editor or the bookshelf. The
// first of them goes into the start-up timeline and is announced, so work
// kept for after the start waits for it; with QUILLORY_REPORT_FIRST_FRAME
// set, each is also written to the standard error, so a launcher can time
// the process start to that screen.

#include <QElapsedTimer>
#include <QObject>

namespace quillory::app {

class AppPaintMilestones final : public QObject {
    Q_OBJECT

public:
    // Watches every widget's paints from now on, until the first content is painted.
    // Once per process.
    static void install(QObject* owner);
    // The watch installed, null without one (or once its owner is gone).
    static AppPaintMilestones* installed();

    bool contentPainted() const { return contentPainted_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // Once, for the first of the screens.
    void firstContentPainted();

private:
    explicit AppPaintMilestones(QObject* owner);
    void report(const char* what);

    QElapsedTimer sinceInstalled_;
    bool toStandardError_;
    bool contentPainted_ = false;
    bool onboardingPainted_ = false;
    bool chapterPainted_ = false;
};

}  // namespace quillory::app
