/*
 * Visits the character library in three separate ways: as a page, as a desktop panel and as a menu
 * built outside any editor. Each visit returns an empty text on success and otherwise a short
 * message naming what was missing, so the caller decides how to fail. They return text, so they
 * use plain waits and early returns in place of QVERIFY, whose bare return does not fit such a
 * function. The page and the menu number their pictures through the caller's counter, while the
 * panel uses fixed names.
 */
#pragma once
// The tour's visits to the sample novel's character library: the page
// opened from the work page's characters section in both view modes with a
// preview, the desktop characters panel with its editor dialog, and the
// chapter toolbar's quick insert menu over the sample's first chapter.

#include "tour_fixture.h"

#include "features/desktop/presentation/desktop_work_workspace_frame.h"
#include "features/editor/presentation/novel_toolbar/novel_toolbar_items.h"
#include "features/library/presentation/library_character_create_page.h"
#include "features/library/presentation/library_character_library_page.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story_bible/presentation/character_grid_list.h"
#include "features/story_bible/presentation/story_character_preview_sheet.h"
#include "features/story_bible/presentation/story_character_quick_insert_menu.h"
#include "open_panel.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "task_runner.h"

#include <QAbstractButton>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace quillory::test {

// Accepts null, so the result of a search can be passed in directly while polling. A true result
// also guarantees that the snapshot may be read.
inline bool tourCharacterLibraryReady(const library::LibraryCharacterLibraryPage* page) {
    return page != nullptr && !page->isLoading() && page->snapshot().has_value();
}

// From the work page's characters section: the library in grid and list mode
// and a lead's preview; then back to the work page.
inline QString tourTheCharacterLibraryPage(TourProduct& product, QWidget& window, int& number) {
    // The section may still be laid out again after the sheet before it closed.
    QAbstractButton* more = nullptr;
    // Repeats the search at each poll, so a button that is replaced by a new layout is found again
    // and no stale pointer is kept.
    if (!QTest::qWaitFor([&] {
            more = product.find<QAbstractButton>(QStringLiteral("work-characters-more"));
            return more != nullptr && more->isVisible();
        }, 15000)) {
        return QStringLiteral("character library: no entry on the work page");
    }
    more->click();
    library::LibraryCharacterLibraryPage* page = nullptr;
    if (!QTest::qWaitFor([&] {
            page = product.find<library::LibraryCharacterLibraryPage>(QStringLiteral("library-character-library-page"));
            return tourCharacterLibraryReady(page) && product.pagesAtRest();
        }, 15000)) {
        return QStringLiteral("character library: the page did not load");
    }
    // The snapshot is known to exist after the wait above. An empty library is reported here,
    // because the lead's tile clicked later needs at least one character.
    if (page->snapshot()->profiles.empty()) return QStringLiteral("character library: the sample has no characters");
    // The counter advances as the name is built and is not padded: with number at 12, this gives
    // "12-character-library-grid" and the list picture gets 13.
    QString seen = product.step(window, QStringLiteral("%1-character-library-grid").arg(number++));
    if (!seen.isEmpty()) return seen;
    QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("character-library-view-mode")), Qt::LeftButton);
    seen = product.step(window, QStringLiteral("%1-character-library-list").arg(number++));
    if (!seen.isEmpty()) return seen;
    // The button toggles between the two views, so this second click brings the grid back. The
    // lead's tile below is looked for in that grid.
    QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("character-library-view-mode")), Qt::LeftButton);

    auto* leads = page->findChild<story_bible::CharacterGridList*>(QStringLiteral("character-library-characters-lead"));
    if (leads == nullptr) return QStringLiteral("character library: no leads");
    // The click goes to the viewport because a scrolling widget receives its mouse events there.
    // The first tile's rectangle gives the point to hit.
    QTest::mouseClick(leads->viewport(), Qt::LeftButton, {}, leads->tileRect(0).center());
    QPointer<app::AppPanelLayer> layer;
    if (!QTest::qWaitFor([&] {
            layer = openPanel(window);
            // Both the layer and its card can carry a graphics effect, and either would show in
            // the picture. The preview counts as open only when neither has one left.
            return layer && layer->findChild<story_bible::StoryCharacterPreviewSheet*>() != nullptr &&
                   layer->graphicsEffect() == nullptr && layer->card()->graphicsEffect() == nullptr;
        })) {
        return QStringLiteral("character library: no preview");
    }
    seen = product.step(window, QStringLiteral("%1-character-library-preview").arg(number++));
    if (!seen.isEmpty()) return seen;
    layer->dismiss();
    if (!QTest::qWaitFor([&] { return TourProduct::panelGone(layer); })) return QStringLiteral("preview stays open");
    // Going back may delete the page or leave it hidden, so the wait accepts a null pointer as
    // well as a page that is no longer visible.
    const QPointer<QWidget> shown(page);
    page->goBack();
    if (!QTest::qWaitFor([&] { return (shown.isNull() || !shown->isVisibleTo(&window)) && product.pagesAtRest(); })) {
        return QStringLiteral("character library: back did not leave");
    }
    return {};
}

// The desktop workspace's characters panel and its editor dialog.
inline QString tourTheCharacterLibraryPanel(TourProduct& product, QWidget& window,
                                            desktop::DesktopWorkWorkspaceFrame& frame) {
    QCoro::Task<void> opening = frame.openPanel(desktop::DesktopWorkPanel::characters);
    library::LibraryCharacterLibraryPage* page = nullptr;
    if (!QTest::qWaitFor([&] {
            page = frame.findChild<library::LibraryCharacterLibraryPage*>();
            // Loading the library and opening the panel finish independently, so the wait asks for
            // both as well as for the pages to be at rest. It allows 30 seconds, twice the time
            // given to the page.
            return tourCharacterLibraryReady(page) && opening.isReady() && product.pagesAtRest();
        }, 30000)) {
        return QStringLiteral("characters panel: the library did not load");
    }
    QString seen = product.step(window, QStringLiteral("06c-sample-character-library-panel"));
    if (!seen.isEmpty()) return seen;
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("character-library-single-add")), Qt::LeftButton);
    QPointer<app::AppPanelLayer> layer;
    if (!QTest::qWaitFor([&] {
            layer = openPanel(window);
            // The object name tells the editor dialog from another layer that might be on top, and
            // the search inside it makes sure that its form has been built.
            return layer && layer->objectName() == u"desktop-character-editor-dialog" &&
                   layer->findChild<library::LibraryCharacterCreatePage*>() != nullptr;
        })) {
        return QStringLiteral("characters panel: no editor dialog");
    }
    seen = product.step(window, QStringLiteral("06c-sample-character-editor-dialog"));
    if (!seen.isEmpty()) return seen;
    // Leaves the dialog by its own close button without adding a character, so the sample's
    // library stays unchanged.
    layer->findChild<QToolButton*>(QStringLiteral("library-character-create-close"))->click();
    if (!QTest::qWaitFor([&] { return TourProduct::panelGone(layer); })) return QStringLiteral("editor dialog stays");
    frame.closePanel();
    return {};
}

// The "@" menu of the novel toolbar over the sample's first chapter, with the
// chapter's counts of its characters and one name the library lacks.
inline QString tourTheQuickInsertMenu(TourProduct& product, story::StoryWorkspaceRepository& space,
                                      const QString& workId, int& number) {
    const auto chapters = run(space.listChapters(workId));
    if (chapters.empty()) return QStringLiteral("quick insert: the sample has no chapters");
    const QString chapterId = chapters.front().id;
    // The counts are keyed by name, so of two characters with the same name the later one's count
    // remains. A character with no entry for this chapter gets 0.
    QMap<QString, qint64> mentions;
    for (const story::StoryCharacterProfile& profile :
         run(space.storyRepository()->characters().listCharacterProfiles(workId))) {
        mentions.insert(profile.name, profile.chapterMentionCounts.value(chapterId));
    }
    mentions.insert(QStringLiteral("掌柜"), 2);
    editor::NovelToolbarCallbacks callbacks;
    std::shared_ptr<story::StoryRepository> stories = space.storyRepository();
    // The lambda captures by value because it is moved into the toolbar items and runs only when
    // the menu is asked for. It passes on just the picked character's name, which is what the
    // toolbar's callback takes.
    callbacks.characterMenuBuilder = [stories, workId, chapterId, mentions](
                                         editor::EditorState&, editor::MobileToolbarMenuHost&,
                                         std::function<void(const QString&)> onPicked, QWidget* parent) -> QWidget* {
        return new story_bible::StoryCharacterQuickInsertMenu(
            stories, workId, chapterId,
            [onPicked](const story::StoryCharacterProfile& profile) { onPicked(profile.name); }, mentions, parent);
    };
    // The callbacks are moved from here, so the variable must not be used again. The items now
    // hold the builder set above.
    const std::vector<editor::MobileToolbarItem> items =
        editor::buildNovelMobileToolbarItems(false, std::move(callbacks), chapterId, workId);
    const auto item = std::find_if(items.begin(), items.end(), [](const editor::MobileToolbarItem& entry) {
        return entry.id == editor::novel_toolbar_item_ids::character;
    });
    if (item == items.end()) return QStringLiteral("quick insert: no character item");
    // Building the menu requires a host, but no toolbar is on screen whose menu could be closed,
    // so closing does nothing.
    struct Host final : editor::MobileToolbarMenuHost {
        void closeMenu() override {}
    } host;
    editor::EditorState state(editor::Document::fromBlocks(
        {editor::Node::text(editor::names::paragraph, editor::TextDelta(QStringLiteral("雪夜")))}));
    // A window of its own, although it has the product's window as parent. It is declared after
    // the state and the host, so it and the menu inside it are destroyed before the objects the
    // menu was built with.
    QWidget area(&product.window(), Qt::Window);
    // A separate window does not take over its parent's palette by itself, so the colours are
    // copied to match the product.
    area.setPalette(product.window().palette());
    area.resize(420, 240);
    // This call runs the builder set above. The cast yields null if the item returned nothing or a
    // widget of another type.
    auto* menu = qobject_cast<story_bible::StoryCharacterQuickInsertMenu*>(item->menu(state, host, &area));
    if (menu == nullptr) return QStringLiteral("quick insert: the item built no menu");
    // The area has no layout, so the menu has to be given its size by hand.
    menu->resize(area.size());
    area.show();
    if (!QTest::qWaitFor([menu] { return !menu->isLoading(); }, 15000)) return QStringLiteral("quick insert: no list");
    return product.step(area, QStringLiteral("%1-editor-character-quick-insert").arg(number++));
}

}  // namespace quillory::test
