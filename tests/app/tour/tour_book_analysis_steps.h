/*
 * Opens the book-analysis panel in a workspace frame, presses its start button and follows the
 * press to the sign-in page. It then undoes both steps in reverse: the route is popped first, and
 * the panel is closed after that. The session must be a guest's, since the wait for the sign-in
 * page fails otherwise. The frame ends up with no active panel, ready for the next step.
 */
#pragma once
// The tour's steps through the whole-book analysis of the sample: the
// workspace's book-analysis panel with its start button, which a guest's
// press turns into the sign-in page over the workspace.

#include "tour_fixture.h"

#include "app/router/app_auth_modal_layer.h"
#include "features/desktop/presentation/desktop_work_info_panels.h"
#include "features/desktop/presentation/desktop_work_workspace_frame.h"

#include <QPushButton>
#include <QTest>

namespace quillory::test {

inline void showBookAnalysisStart(TourProduct& product, QWidget& window, desktop::DesktopWorkWorkspaceFrame& frame) {
    // The task is kept in a variable so that its end can be awaited further down. The panel can
    // already be found in the frame while the task is still running.
    QCoro::Task<void> opening = frame.openPanel(desktop::DesktopWorkPanel::bookAnalysis);
    desktop::DesktopBookAnalysisPanel* panel = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((panel = frame.findChild<desktop::DesktopBookAnalysisPanel*>()) != nullptr, 15000);
    QVERIFY(panel->runButton()->isEnabled());
    QTRY_VERIFY(opening.isReady());
    QTRY_VERIFY(product.pagesAtRest());
    QString seen = product.step(window, QStringLiteral("06h-sample-book-analysis-panel"));
    QVERIFY2(seen.isEmpty(), qPrintable(seen));

    QTest::mouseClick(panel->runButton(), Qt::LeftButton);
    QWidget* signIn = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((signIn = product.find<QWidget>(QStringLiteral("user-sign-in-page"))) != nullptr, 15000);
    QWidget* modal = signIn;
    while (modal != nullptr && qobject_cast<app::AppAuthModalLayer*>(modal) == nullptr) modal = modal->parentWidget();
    QVERIFY(modal != nullptr);
    // A graphics effect still set on the layer would show in the picture, so the step waits until
    // it has been taken off.
    QTRY_VERIFY(modal->graphicsEffect() == nullptr);
    QTRY_VERIFY(product.pagesAtRest());
    seen = product.step(window, QStringLiteral("06i-book-analysis-sign-in"));
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    // Popping may delete the page or only hide it, and a plain pointer could not be asked safely
    // in the first case.
    const QPointer<QWidget> shown(signIn);
    QVERIFY(product.root().router()->pop());
    QTRY_VERIFY(shown.isNull() || !shown->isVisibleTo(&window));
    QTRY_VERIFY(product.pagesAtRest());
    frame.closePanel();
    QTRY_VERIFY(!frame.activePanel().has_value());
}

}  // namespace quillory::test
