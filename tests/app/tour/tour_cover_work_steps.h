#pragma once
// The tour's steps through a work's cover: the work page's cover chooser
// opens the workbench by its manual entry; refine mode with the title's
// menu and one of its sheets, the add sheet and the context menu of the text
// it adds; then quick mode and the novel template sheet; back to the work page.

#include "open_panel.h"
#include "tour_fixture.h"

#include "features/cover/application/cover_designer_controller.h"
#include "features/cover/presentation/work/cover_novel_template_sheet.h"
#include "features/cover/presentation/work/cover_work_page.h"
#include "features/library/presentation/library_work_cover.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTest>

namespace quillory::test {

// Starts on the work page; number is the next step's number.
inline void walkCoverWorkbench(TourProduct& product, int& number) {
    QWidget& window = product.window();
    const auto step = [&](const char* name) {
        QTRY_VERIFY(product.pagesAtRest());
        const QString seen = product.step(window, QStringLiteral("%1-%2").arg(number++).arg(QString::fromLatin1(name)));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
    };
    const auto closeOpenPanel = [&] {
        const QPointer<app::AppPanelLayer> layer = openPanel(window);
        QVERIFY(layer != nullptr);
        layer->dismiss();
        QTRY_VERIFY(TourProduct::panelGone(layer));
    };

    library::CoverWithHoverEdit* cover = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((cover = product.find<library::CoverWithHoverEdit>(QString())) != nullptr, 15000);
    QTest::mouseClick(cover, Qt::LeftButton);
    QAbstractButton* manual = nullptr;
    QTRY_VERIFY((manual = product.find<QAbstractButton>(QStringLiteral("cover-source-manual"))) != nullptr);
    QTest::mouseClick(manual, Qt::LeftButton);
    cover::CoverWorkPage* page = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((page = product.find<cover::CoverWorkPage>(QStringLiteral("cover-work-page"))) != nullptr &&
                                 !page->state().loading && page->controller() != nullptr,
                             15000);

    // Refine mode with the title chosen: its menu shows in the tool area.
    QTest::mouseClick(product.find<QAbstractButton>(QStringLiteral("cover-toolbar-title")), Qt::LeftButton);
    QTRY_VERIFY(product.find<QWidget>(QStringLiteral("cover-text-menu")) != nullptr);
    step("cover-work-refine");
    if (QTest::currentTestFailed()) return;
    QTest::mouseClick(product.find<QAbstractButton>(QStringLiteral("cover-menu-chip-size")), Qt::LeftButton);
    QTRY_VERIFY(openPanel(window) != nullptr);
    step("cover-work-text-size-sheet");
    closeOpenPanel();
    if (QTest::currentTestFailed()) return;

    // The add sheet, then the text it adds: a free layer with its context menu.
    QTest::mouseClick(product.find<QAbstractButton>(QStringLiteral("cover-toolbar-add")), Qt::LeftButton);
    QTRY_VERIFY(product.find<QWidget>(QStringLiteral("cover-add-sheet")) != nullptr);
    step("cover-work-add-sheet");
    if (QTest::currentTestFailed()) return;
    const QPointer<app::AppPanelLayer> adding = openPanel(window);
    QTest::mouseClick(product.find<QAbstractButton>(QStringLiteral("cover-add-text")), Qt::LeftButton);
    QTRY_VERIFY(TourProduct::panelGone(adding));
    QAbstractButton* added = nullptr;
    QTRY_VERIFY((added = product.find<QAbstractButton>(QStringLiteral("cover-toolbar-bgItem:0"))) != nullptr);
    QTest::mousePress(added, Qt::RightButton);
    QTRY_VERIFY(product.find<QWidget>(QStringLiteral("cover-layer-context-menu")) != nullptr);
    step("cover-work-layer-context-menu");
    closeOpenPanel();
    if (QTest::currentTestFailed()) return;

    QTest::mouseClick(product.find<QAbstractButton>(QStringLiteral("cover-mode-quick")), Qt::LeftButton);
    QTRY_VERIFY(product.find<QWidget>(QStringLiteral("cover-quick-action-bar")) != nullptr);
    step("cover-work-quick");
    QTest::mouseClick(product.find<QAbstractButton>(QStringLiteral("cover-quick-template")), Qt::LeftButton);
    cover::CoverNovelTemplateSheet* templates = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((templates = product.find<cover::CoverNovelTemplateSheet>(
                                  QStringLiteral("cover-novel-template-sheet"))) != nullptr &&
                                 !templates->isLoading() && templates->templates().rowCount() > 0 &&
                                 templates->templates().previewsPending() == 0,
                             30000);
    step("cover-work-novel-templates");
    closeOpenPanel();
    if (QTest::currentTestFailed()) return;

    QTest::mouseClick(product.find<QAbstractButton>(QStringLiteral("cover-work-back")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(product.find<cover::CoverWorkPage>(QStringLiteral("cover-work-page")) == nullptr, 15000);
}

}  // namespace quillory::test
