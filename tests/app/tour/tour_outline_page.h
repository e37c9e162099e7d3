#pragma once
// The design graph page once it shows the story outline with its state
// restored; null, with the running test failed, if it never does.

#include "tour_fixture.h"

#include "features/library/presentation/library_graph_detail_body.h"
#include "features/library/presentation/library_graph_page.h"
#include "features/story/presentation/rhythm_tree_workspace.h"

#include <QTest>

namespace quillory::test {

inline library::LibraryGraphPage* waitForOutlinePage(TourProduct& product) {
    library::LibraryGraphPage* graphPage = nullptr;
    [&] {
        QTRY_VERIFY_WITH_TIMEOUT(
            (graphPage = product.find<library::LibraryGraphPage>(QStringLiteral("library-graph-page"))) != nullptr &&
                graphPage->body()->shown() == library::LibraryGraphDetailBody::Shown::rhythmOutline &&
                graphPage->body()->rhythmWorkspace()->isOutlineStateReady(),
            30000);
        QTRY_VERIFY(product.pagesAtRest());
    }();
    return QTest::currentTestFailed() ? nullptr : graphPage;
}

}  // namespace quillory::test
