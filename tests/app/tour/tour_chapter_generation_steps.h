/*
 * Opens the chapter's summary sheet twice and goes from there into a different generation sheet
 * each time. A summary and a title are written to the chapter beforehand, because both sheets are
 * reached from the summary. Each opening returns a task that stays pending while the sheets are
 * up, and the step waits for it to finish before going on. The chapter editor must already be open
 * in the given frame, as it is looked up once without waiting.
 */
#pragma once
// The tour's steps through the chapter editor's summary sheet into the two
// generation sheets: the first draft from the summary, then the title
// candidates, each closed by its own cancel button.

#include "open_panel.h"
#include "task_runner.h"
#include "tour_fixture.h"

#include "features/ai/presentation/chapter_prose_generation_sheet.h"
#include "features/ai/presentation/chapter_title_generation_sheet.h"
#include "features/chapter_page/presentation/library_chapter_editor_page.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"

#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace quillory::test {

inline void showChapterGenerationSheets(TourProduct& product, QWidget& workFrame,
                                        story::StoryWorkspaceRepository& workspace, const QString& chapterId) {
    // This comes before the sheet is opened, so that the chapter has a summary from which a draft
    // and titles can be made.
    run(workspace.updateChapterMetadata(
        chapterId, QStringLiteral("雪夜里他推门出去，在院中遇见多年未见的师兄，两人在雪地里交手三招，师兄留下一句话便消失在风雪中，他决定天亮后下山去寻。"),
        QStringLiteral("风起")));
    chapter_page::LibraryChapterEditorPage* page = workFrame.findChild<chapter_page::LibraryChapterEditorPage*>();
    // The editor can be there without offering a summary, so both are checked before the sheet is
    // requested.
    QVERIFY(page != nullptr && page->offersChapterSummary());

    // Held but not awaited here: the task ends only when the sheet is done, and the clicks below
    // are what bring that about.
    QCoro::Task<void> summary = page->openChapterSummarySheet();
    QPushButton* draft = nullptr;
    QTRY_VERIFY((draft = product.find<QPushButton>(QStringLiteral("chapter-detail-draft"))) != nullptr);
    QTest::mouseClick(draft, Qt::LeftButton);
    ai::ChapterProseGenerationSheet* prose = nullptr;
    // Three things have to hold before the picture: the sheet exists, it has stopped loading and
    // it holds a draft. The order matters, because the later calls need the pointer set by the
    // first.
    QTRY_VERIFY_WITH_TIMEOUT((prose = product.find<ai::ChapterProseGenerationSheet>(
                                  QStringLiteral("chapter-prose-generation-sheet-content"))) != nullptr &&
                                 !prose->isLoading() && prose->draft().has_value(),
                             15000);
    QTRY_VERIFY(product.pagesAtRest());
    QString seen = product.step(product.window(), QStringLiteral("07e-chapter-prose-sheet"));
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    QTest::mouseClick(prose->findChild<QPushButton*>(QStringLiteral("chapter-prose-toolbar-left")), Qt::LeftButton);
    // Cancelling the draft also ends the summary task. Waiting for that keeps the second opening
    // from overlapping with the first.
    QTRY_VERIFY(summary.isReady());

    QCoro::Task<void> again = page->openChapterSummarySheet();
    QAbstractButton* titles = nullptr;
    QTRY_VERIFY((titles = product.find<QAbstractButton>(QStringLiteral("chapter-detail-generate-title"))) != nullptr);
    QTest::mouseClick(titles, Qt::LeftButton);
    ai::ChapterTitleGenerationSheet* sheet = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((sheet = product.find<ai::ChapterTitleGenerationSheet>(
                                  QStringLiteral("chapter-title-generation-sheet-content"))) != nullptr &&
                                 !sheet->isLoading() && sheet->draft().has_value(),
                             15000);
    // Takes hold of the top layer while the title sheet is showing, so that the wait after the
    // cancel click can tell that this layer has gone.
    const QPointer<app::AppPanelLayer> layer = openPanel(product.window());
    QTRY_VERIFY(product.pagesAtRest());
    seen = product.step(product.window(), QStringLiteral("07f-chapter-title-sheet"));
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("chapter-title-toolbar-left")), Qt::LeftButton);
    QTRY_VERIFY(TourProduct::panelGone(layer));
    // The layer disappearing and the task finishing are separate events, so both are awaited
    // before the function returns and the task variable is destroyed.
    QTRY_VERIFY(again.isReady());
}

}  // namespace quillory::test
