/*
 * Shows the cover choosers and leaves each by dismissing its layer, so no cover is chosen or
 * generated. The first function creates a work of its own and reaches the AI sheet through that
 * work's page. The second builds a chooser directly from a configuration and needs no work at all.
 * Both find the layer to close by climbing from the content they looked up, and both take their
 * picture numbers from the caller's counter.
 */
#pragma once
// The tour's steps through the covers from outside: the work page's cover
// chooser and the AI cover sheet its AI entry opens, and the picture
// chooser that the community and profile pages will open.

#include "task_runner.h"
#include "tour_fixture.h"

#include "core/uncaught_failure.h"
#include "features/cover/presentation/cover_ai_options_sheet.h"
#include "features/cover/presentation/picker/cover_picker_sheet.h"
#include "features/story/domain/nouvra_work.h"
#include "features/library/presentation/library_work_page.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/localized_text.h"
#include "shell/app_panel.h"

#include <QAbstractButton>
#include <QTest>

namespace quillory::test {

inline void showCoverChooserAndAiSheet(TourProduct& product, QWidget& window, story::StoryWorkspaceRepository& workspace,
                                       int& number) {
    library::NouvraWorkDraft draft;
    draft.title = QStringLiteral("灯塔守夜人");
    draft.summary = QStringLiteral("海岛上最后一位灯塔守夜人，在一场持续七天的风暴里收到了来自沉船的求救信号。"
                                   "他必须在灯火熄灭之前，决定是否独自驾船出海。");
    // The work has a title and a summary but no chapters. That is why the chapter tree is expected
    // to show its message further down.
    const library::NouvraWork work = run(workspace.createWork(draft));
    product.root().router()->go(QStringLiteral("/library/work/%1").arg(work.id));
    library::LibraryWorkPage* page = nullptr;
    // The page can be found before its flags have been loaded, so the wait asks for both and
    // allows 15 seconds.
    QTRY_VERIFY_WITH_TIMEOUT((page = product.find<library::LibraryWorkPage>(QStringLiteral("library-work-page"))) !=
                                     nullptr &&
                                 page->flagsLoaded(),
                             15000);
    // The frame has loaded the work: its chapter tree says it has no chapters yet.
    QTRY_VERIFY_WITH_TIMEOUT(product.find<QWidget>(QStringLiteral("desktop-chapter-tree-message")) != nullptr, 15000);
    QTRY_VERIFY(product.pagesAtRest());
    // Started without waiting for its end, because the clicks below have to happen while the
    // chooser is open.
    spawnReported(page->openCover(), QStringLiteral("tour-cover"));
    QAbstractButton* aiEntry = nullptr;
    QTRY_VERIFY((aiEntry = product.find<QAbstractButton>(QStringLiteral("cover-source-ai"))) != nullptr);
    // The upload entry is only checked for being there; the step goes on through the AI entry.
    QVERIFY(product.find<QAbstractButton>(QStringLiteral("cover-source-upload")) != nullptr);
    QString seen = product.step(window, QStringLiteral("%1-library-cover-source").arg(number++));
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    QTest::mouseClick(aiEntry, Qt::LeftButton);
    cover::CoverAiOptionsSheet* sheet = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (sheet = product.find<cover::CoverAiOptionsSheet>(QStringLiteral("cover-ai-options-sheet"))) != nullptr, 15000);
    QTRY_VERIFY(product.pagesAtRest());
    seen = product.step(window, QStringLiteral("%1-cover-ai-options").arg(number++));
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    // Nothing is running, so its header's close lets it go.
    QWidget* holder = sheet;
    while (holder != nullptr && qobject_cast<app::AppPanelLayer*>(holder) == nullptr) holder = holder->parentWidget();
    // The climb ends either at the layer or at null, and the cast keeps null as null, so the next
    // check covers a sheet that lies in no layer.
    auto* layer = qobject_cast<app::AppPanelLayer*>(holder);
    QVERIFY(layer != nullptr);
    const QPointer<app::AppPanelLayer> shown(layer);
    // The result is checked because a layer can refuse to go. Keeping a QPointer beforehand lets
    // the wait below notice the deletion.
    QVERIFY(layer->dismiss());
    QTRY_VERIFY(TourProduct::panelGone(shown));
}

// The chooser as a header-background caller shows it, over the current page.
inline void showCoverPickerEntry(TourProduct& product, QWidget& window, int& number) {
    cover::CoverPickerConfig config;
    config.title = l10n::textOf(QStringLiteral("communityHeaderBackgroundTitle"));
    config.description = l10n::textOf(QStringLiteral("communityHeaderBackgroundDescription"));
    config.presetsHint = l10n::textOf(QStringLiteral("communityHeaderBackgroundPresetsHint"));
    config.presetGroups = {{l10n::textOf(QStringLiteral("communityHeaderBackgroundColors")),
                            cover::CoverPresetLayout::swatches,
                            {}}};
    // Gives the chooser an uploader to hold, which would report no result if it were called. This
    // step never uploads a picture.
    config.uploader = [](QByteArray, QString, QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    // The task stays pending while the chooser is open and gives the choice at its end, so it is
    // kept and read after the dismissal.
    QCoro::Task<std::optional<cover::CoverPickerResult>> choosing =
        cover::showCoverPickerSheet(&window, config, cover::CoverPickerServices{});
    cover::CoverPickerEntry* entry = nullptr;
    QTRY_VERIFY((entry = product.find<cover::CoverPickerEntry>(QStringLiteral("cover-picker-entry"))) != nullptr);
    QTRY_VERIFY(product.pagesAtRest());
    const QString seen = product.step(window, QStringLiteral("%1-cover-picker-entry").arg(number++));
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    QWidget* holder = entry;
    while (holder != nullptr && qobject_cast<app::AppPanelLayer*>(holder) == nullptr) holder = holder->parentWidget();
    const QPointer<app::AppPanelLayer> layer(qobject_cast<app::AppPanelLayer*>(holder));
    QVERIFY(!layer.isNull() && layer->dismiss());
    QTRY_VERIFY(choosing.isReady());
    // Dismissing the chooser must count as choosing nothing, so the optional has to be empty. The
    // task is moved because it can be consumed only once.
    QVERIFY(!run(std::move(choosing)));
    QTRY_VERIFY(TourProduct::panelGone(layer));
}

}  // namespace quillory::test
