#pragma once
// For start-up measurements: writes a line to the standard error the first
// time the onboarding page is painted and the first time a chapter editor
// paints a loaded chapter, so a launcher can time the process start to the
// screen a person waits for. Made only when QUILLORY_REPORT_FIRST_FRAME is set.

#include <QElapsedTimer>
#include <QObject>

namespace quillory::app {

class AppPaintMilestones final : public QObject {
    Q_OBJECT

public:
    // Watches every widget's paints from now on; nothing when the variable is not set.
    static void installWhenRequested(QObject* owner);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit AppPaintMilestones(QObject* owner);
    void report(const char* what);

    QElapsedTimer sinceInstalled_;
    bool onboardingPainted_ = false;
    bool chapterPainted_ = false;
};

}  // namespace quillory::app
