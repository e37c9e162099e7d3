/*
 * Drives one product window through a fixed sequence of screens and takes a numbered picture of
 * each. The helper functions open an academy panel through the command palette and close it again,
 * and the walk calls them around its visits to the panels. The community created at the start ties
 * the steps together: its id builds the palette entries, and its name is typed to confirm the
 * dissolution at the end, so that part has to stay last. Before each picture the walk waits for
 * the expected state and for the pages to come to rest.
 */
#pragma once
// The tour's walk through an academy's promotion and management, signed in
// with the community's development seed: the cooperation console of an
// academy the user created, its preview, the public page a shared link
// opens, the academy master centre in two windows, then the academy console
// with its own pages and the dissolution.

#include "open_panel.h"
#include "task_runner.h"
#include "tour_fixture.h"

#include "features/community/data/community_repository.h"
#include "features/desktop/presentation/desktop_bookmark_bar.h"
#include "features/desktop/presentation/desktop_command_palette.h"
#include "features/online_store/presentation/store_operation_page.h"
#include "features/community/presentation/academy_master_page.h"
#include "features/community/presentation/community_console_page.h"
#include "features/community/presentation/community_cooperation_console_page.h"
#include "features/community/presentation/community_join_requests_page.h"
#include "features/community/presentation/community_public_application_page.h"
#include "features/community/presentation/community_public_cooperation_page.h"
#include "features/community/presentation/forum_moderation_page.h"
#include "features/community/presentation/moderation_queue_page.h"
#include "shell/app_panel.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace quillory::test {

// Opens the palette entry and waits for its academy panel; none when either is missing.
inline QPointer<app::AppPanelLayer> openAcademyPaletteEntry(TourProduct& product, const QString& id) {
    // The bar only serves as a place to put the focus when the window has none, yet without it the
    // function gives up at once and returns an empty pointer.
    auto* bar = product.find<desktop::DesktopBookmarkBar>(QStringLiteral("desktop-bookmark-bar"));
    if (bar == nullptr) return {};
    // The shortcut is sent to one widget, so there has to be a focused one. If there is none, the
    // bar takes the focus and the wait below stores the new focus widget through the captured
    // reference.
    QWidget* focused = product.focusedWidget();
    if (focused == nullptr) {
        bar->setFocus();
        if (!QTest::qWaitFor([&] { return (focused = product.focusedWidget()) != nullptr; })) return {};
    }
    QTest::keyClick(focused, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    desktop::DesktopPaletteBody* body = nullptr;
    (void)QTest::qWaitFor([&] {
        // Looks the palette up again at each poll and asks for its entries anew, so the wait
        // covers both the palette appearing and the wanted entry arriving in its list later.
        body = product.find<desktop::DesktopPaletteBody>(QStringLiteral("desktop-command-palette"));
        if (body == nullptr) return false;
        const std::vector<desktop::DesktopPaletteEntry> entries = body->filteredEntries();
        return std::any_of(entries.begin(), entries.end(), [&](const desktop::DesktopPaletteEntry& item) { return item.id == id; });
    });
    // The result of the wait is ignored, so a timeout lands here. A null body means the palette
    // never appeared; a palette without the entry is caught by the search below.
    if (body == nullptr) return {};
    // The list is fetched a second time because the one in the lambda ended with its poll. This
    // copy also keeps the chosen entry alive while the signal's receivers run.
    const std::vector<desktop::DesktopPaletteEntry> entries = body->filteredEntries();
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const desktop::DesktopPaletteEntry& item) { return item.id == id; });
    if (entry == entries.end()) return {};
    // Emits the palette's own signal instead of clicking a row, so the choice does not depend on
    // where the entry is drawn or whether it is scrolled into view.
    Q_EMIT body->chosen(*entry);
    QPointer<app::AppPanelLayer> panel;
    (void)QTest::qWaitFor([&] {
        // The object name is the same for each academy panel, so a panel that is still closing
        // could be found here. Asking for one that is not finished keeps the wait going until the
        // new panel is there.
        panel = product.find<app::AppPanelLayer>(QStringLiteral("desktop-utility-dialog-academy"));
        return panel != nullptr && !panel->isFinished();
    });
    return panel;
}

// Clicks the panel's own close button and returns once the panel is gone, so the next palette
// entry starts without it. The caller must pass a panel that exists; the QPointer lets the wait
// notice its deletion.
inline void closeAcademyPanel(const QPointer<app::AppPanelLayer>& panel) {
    auto* close = panel->findChild<QAbstractButton*>(QStringLiteral("desktop-utility-panel-close"));
    QVERIFY(close != nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(TourProduct::panelGone(panel));
}

// number: the first picture's number; advanced past the pictures taken.
inline void walkAcademyPromotion(TourProduct& product, int& number) {
    QWidget& window = product.window();
    const std::shared_ptr<community::CommunityRepository> academies =
        product.root().registry()->get<community::CommunityRepository>();
    // The walk makes its own academy, because it opens that academy's management pages and
    // dissolves it at the end. The seed academies are left as they are.
    community::CommunityUpsertDraft draft;
    draft.category = QStringLiteral("urban");
    draft.name = QStringLiteral("城南书院");
    draft.description = QStringLiteral("写城市里的人和事，每周一次共写");
    const community::CommunityListItem created = run(academies->createCommunity(draft));
    // Pads the number to two digits and advances it with each call: with number at 7, the name
    // "academy-console" gives "07-academy-console" and leaves 8. A full walk takes 18 pictures, so
    // a start at 40 leaves 58 for the caller.
    const auto picture = [&number](const char* name) { return QStringLiteral("%1-%2").arg(number++, 2, 10, QLatin1Char('0')).arg(QLatin1String(name)); };

    // The console of the academy just created, from its palette entry.
    QPointer<app::AppPanelLayer> panel =
        openAcademyPaletteEntry(product, QStringLiteral("academy:/community/") + created.id + QStringLiteral("/cooperation"));
    QVERIFY(panel != nullptr);
    community::CommunityCooperationConsolePage* console = nullptr;
    // The assignment sits inside the macro, so the search is repeated at each poll and the pointer
    // holds the found page once the check passes. The same pattern is used for the other pages
    // below.
    QTRY_VERIFY((console = panel->findChild<community::CommunityCooperationConsolePage*>()) != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(console->shownState() == u"content", 15000);
    QTRY_VERIFY(product.pagesAtRest());
    // The step returns an empty text when it has nothing to report; otherwise the text becomes the
    // failure message of the check on the next line.
    QString seen = product.step(window, picture("academy-cooperation-console"));
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    QTest::mouseClick(console->findChild<QPushButton*>(QStringLiteral("community-cooperation-preview")), Qt::LeftButton);
    QWidget* sheet = nullptr;
    QTRY_VERIFY((sheet = product.find<QWidget>(QStringLiteral("community-cooperation-preview-sheet"))) != nullptr &&
                sheet->isVisible());
    // Takes hold of the preview's layer while it is open, because after Escape there would be no
    // way to tell whether that very layer has gone.
    const QPointer<app::AppPanelLayer> preview = openPanel(window);
    QTRY_VERIFY(product.pagesAtRest());
    seen = product.step(window, picture("academy-cooperation-preview"));
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    QTest::keyClick(sheet, Qt::Key_Escape);
    QTRY_VERIFY(TourProduct::panelGone(preview));
    // The preview lies over the console's panel, so this comes only after the wait for the preview
    // to be gone.
    closeAcademyPanel(panel);

    // The public page a shared link of a seed academy opens.
    product.root().router()->push(QStringLiteral("/alliance/STAR2026"));
    community::CommunityPublicCooperationPage* open = nullptr;
    QTRY_VERIFY((open = product.find<community::CommunityPublicCooperationPage>(
                     QStringLiteral("community-public-cooperation-page"))) != nullptr);
    QTRY_VERIFY(open->shownState() == u"content");
    QTRY_VERIFY(product.pagesAtRest());
    seen = product.step(window, picture("academy-public-cooperation"));
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    // Popping the route may delete the page or merely hide it. The QPointer turns null in the
    // first case and can be asked for visibility in the second, so the wait below accepts both.
    const QPointer<QWidget> shownOpen(open);
    QVERIFY(product.root().router()->pop());
    QTRY_VERIFY(shownOpen.isNull() || !shownOpen->isVisibleTo(&window));
    QTRY_VERIFY(product.pagesAtRest());

    // The master centre in the 30- and the 7-day window.
    panel = openAcademyPaletteEntry(product, QStringLiteral("academy:/academy/master"));
    QVERIFY(panel != nullptr);
    community::AcademyMasterPage* master = nullptr;
    QTRY_VERIFY((master = panel->findChild<community::AcademyMasterPage*>()) != nullptr);
    QTRY_VERIFY(master->shownState() == u"content");
    QTRY_VERIFY(product.pagesAtRest());
    seen = product.step(window, picture("academy-master-30-days"));
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    QTest::mouseClick(master->findChild<QAbstractButton*>(QStringLiteral("academy-master-window-7")), Qt::LeftButton);
    // Both conditions are needed: the window value shows that the click was taken up, and the end
    // of loading shows that the page is no longer waiting for the figures of the 7 days.
    QTRY_VERIFY(!master->isLoading() && master->window() == 7);
    QTRY_VERIFY(master->findChild<QAbstractButton*>(QStringLiteral("academy-master-window-7"))->isChecked());
    QTRY_VERIFY(product.pagesAtRest());
    seen = product.step(window, picture("academy-master-7-days"));
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    closeAcademyPanel(panel);

    // The academy console with every group, its own pages, and the dissolution.
    panel = openAcademyPaletteEntry(product, QStringLiteral("academy:/community/") + created.id + QStringLiteral("/console"));
    QVERIFY(panel != nullptr);
    community::CommunityConsolePage* hub = nullptr;
    QTRY_VERIFY((hub = panel->findChild<community::CommunityConsolePage*>()) != nullptr);
    // The groups state is the console's starting point. Both loops below wait for it again after
    // each page, so that the next tile is opened from the same place.
    QTRY_VERIFY(hub->shownState() == u"groups");
    QTRY_VERIFY(product.pagesAtRest());
    seen = product.step(window, picture("academy-console"));
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    // Each pair holds the key of a tile and the name of its picture. These tiles show their page
    // inside the console, where pushedPage() gives access to it.
    const std::pair<const char*, const char*> ownPages[] = {{"join-requests", "academy-console-join-requests"},
                                                            {"public", "academy-console-public-application"},
                                                            {"store-ops", "academy-console-store-operation"},
                                                            {"forum", "academy-console-forum-moderation"},
                                                            {"moderation-queue", "academy-console-moderation-queue"}};
    for (const auto& [tile, name] : ownPages) {
        hub->openTile(QString::fromLatin1(tile));
        QTRY_VERIFY(hub->pushedPage() != nullptr && hub->pushedPage()->isVisible());
        // The casts pick the check that fits the page just opened; the others yield null and are
        // skipped. A new tile whose page has no cast here would be pictured after only the
        // visibility and rest checks.
        if (auto* requests = qobject_cast<community::CommunityJoinRequestsPage*>(hub->pushedPage())) {
            QTRY_VERIFY(requests->shownState() == u"list");
        }
        if (auto* application = qobject_cast<community::CommunityPublicApplicationPage*>(hub->pushedPage())) {
            QTRY_VERIFY(application->shownState() == u"content");
        }
        if (auto* forum = qobject_cast<community::ForumModerationPage*>(hub->pushedPage())) {
            // Unlike the list pages, the forum page may end in any state but a failed one, so the
            // walk does not depend on what there is to moderate.
            QTRY_VERIFY(!forum->isLoading() && forum->shownState() != u"failed");
        }
        if (auto* store = qobject_cast<online_store::StoreOperationPage*>(hub->pushedPage())) {
            QTRY_VERIFY(store->shownState() == u"list");
        }
        if (auto* queue = qobject_cast<community::ModerationQueuePage*>(hub->pushedPage())) {
            QTRY_VERIFY(queue->shownState() == u"list");
        }
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(window, picture(name));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        // The pushed page has to be closed before the next tile is opened. The console may load
        // again on return, hence the wait for the end of loading and for the groups.
        QVERIFY(hub->closePushed());
        QTRY_VERIFY(!hub->isLoading() && hub->shownState() == u"groups");
    }
    // The route tiles push their pages over the console; their back arrow returns to it.
    const std::pair<const char*, const char*> routePages[] = {{"verification", "academy-console-verification"},
                                                              {"edit", "academy-console-edit"},
                                                              {"cooperation", "academy-console-cooperation"},
                                                              {"master", "academy-console-master-centre"}};
    for (const auto& [tile, name] : routePages) {
        hub->openTile(QString::fromLatin1(tile));
        // These pages cover the console instead of being pushed inside it, so the console turning
        // invisible is the sign that the page has opened.
        QTRY_VERIFY(!hub->isVisible());
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(window, picture(name));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        QAbstractButton* back = nullptr;
        QTRY_VERIFY([&] {
            // Several pages in the panel can carry a back button of this name, among them hidden
            // ones below the page on top. Only a visible one is taken, and the lambda reports
            // failure until there is one.
            for (QAbstractButton* button : panel->findChildren<QAbstractButton*>(QStringLiteral("community-back"))) {
                if (button->isVisible()) back = button;
            }
            return back != nullptr;
        }());
        QTest::mouseClick(back, Qt::LeftButton);
        QTRY_VERIFY(hub->isVisible() && hub->shownState() == u"groups");
    }
    hub->openTile(QStringLiteral("dissolve"));
    QLineEdit* typed = nullptr;
    QTRY_VERIFY((typed = product.find<QLineEdit>(QStringLiteral("community-dissolve-name"))) != nullptr && typed->isVisible());
    QTRY_VERIFY(product.pagesAtRest());
    seen = product.step(window, picture("academy-dissolve-untyped"));
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    typed->setText(created.name);
    auto* confirm = product.find<QAbstractButton>(QStringLiteral("community-dissolve-confirm"));
    // Checked at once and without a retry, so the sheet has to enable the button directly in
    // response to the text change. The text is the exact name the repository returned for the
    // academy.
    QVERIFY(confirm != nullptr && confirm->isEnabled());
    QTRY_VERIFY(product.pagesAtRest());
    seen = product.step(window, picture("academy-dissolve-typed"));
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    QTest::mouseClick(confirm, Qt::LeftButton);
    // The console goes to the community home in its place.
    QTRY_VERIFY(panel->findChild<community::CommunityConsolePage*>() == nullptr);
    // The console has left the panel by now, so the hub pointer must not be used from here on. The
    // panel itself is still open and is closed last.
    QTRY_VERIFY(product.pagesAtRest());
    seen = product.step(window, picture("academy-dissolved-community-home"));
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    closeAcademyPanel(panel);
}

}  // namespace quillory::test
