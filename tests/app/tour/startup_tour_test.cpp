// The product as a new user meets it: the real start-up sequence on a fresh
// profile under the product's theme, walked screen by screen. Every step
// keeps a picture in "screenshots/tour" and checks that each visible button
// can be read and the window has a title.

#include "test_registry.h"

#include "fake_social_account_routes.h"
#include "open_panel.h"
#include "task_runner.h"
#include "tour_chapter_generation_steps.h"
#include "tour_cover_work_steps.h"
#include "tour_fixture.h"
#include "tour_outline_page.h"
#include "tour_academy_promotion_steps.h"
#include "tour_ai_review_steps.h"
#include "tour_book_analysis_steps.h"
#include "tour_character_library.h"
#include "tour_cover_steps.h"
#include "tour_reader_marks.h"
#include "tour_story_seed.h"
#include "wallet_replies.h"
#include "legacy_fixtures.h"

#include "app/router/app_auth_modal_layer.h"
#include "app/shell/app_utility_navigator.h"
#include "features/ai/presentation/ai_panel_sheet.h"
#include "features/ai/presentation/ai_prompt_config_page.h"
#include "features/ai/presentation/ai_settings_group_view.h"
#include "features/chapter_page/presentation/chapter_editor_content.h"
#include "features/chapter_page/presentation/library_chapter_editor_page.h"
#include "features/chapter_page/presentation/reader_editor_more_menu.h"
#include "features/cloud_backup/presentation/writing_handoff_wait_page.h"
#include "features/comments/presentation/comment_panel.h"
#include "features/comments/presentation/comment_thread_model.h"
#include "features/community/presentation/community_alliance_page.h"
#include "shared/cards/shared_alliance_card_list.h"
#include "shared/controls/hit_area_list_view.h"
#include "features/community/presentation/community_detail_frame.h"
#include "features/community/presentation/community_detail_page.h"
#include "features/community/presentation/community_members_list.h"
#include "features/community/presentation/community_people_page.h"
#include "features/community/presentation/forum_article_detail_page.h"
#include "features/cover/presentation/collection/cover_collection_page.h"
#include "features/cover/presentation/collection/cover_collection_tiles.h"
#include "features/cover/presentation/settings/cover_settings_page.h"
#include "features/desktop/presentation/desktop_bookmark_bar.h"
#include "features/desktop/presentation/desktop_bookshelf_home.h"
#include "features/desktop/presentation/desktop_command_palette.h"
#include "features/desktop/presentation/desktop_daily_quote_strip.h"
#include "features/desktop/presentation/desktop_utility_panel.h"
#include "features/desktop/presentation/desktop_work_workspace_frame.h"
#include "features/desktop/presentation/desktop_writing_handoff_dialog.h"
#include "features/editor/presentation/editor_shell.h"
#include "features/editor/presentation/novel_ai_menu.h"
#include "features/invite/presentation/invite_qr_card.h"
#include "features/invite/presentation/invite_share_page.h"
#include "features/invite/presentation/invite_share_poster.h"
#include "features/library/presentation/design_world_graph_view.h"
#include "features/library/presentation/library_ai_workbench.h"
#include "features/library/presentation/library_ai_workbench_graph_health_tab.h"
#include "features/library/presentation/library_character_batch_create_page.h"
#include "features/library/presentation/library_character_create_page.h"
#include "features/library/presentation/library_character_edit_page.h"
#include "features/library/presentation/library_graph_detail_body.h"
#include "features/library/presentation/library_graph_page.h"
#include "features/library/presentation/library_search_page.h"
#include "features/migration/domain/legacy_snapshot_extractor.h"
#include "features/online_store/presentation/community_academy_work_tabs.h"
#include "features/online_store/presentation/community_author_follow_model.h"
#include "features/online_store/presentation/community_author_follow_page.h"
#include "features/online_store/presentation/community_author_profile_page.h"
#include "features/online_store/presentation/community_entry_page.h"
#include "features/online_store/presentation/community_follow_page.h"
#include "features/online_store/presentation/community_history_page.h"
#include "features/online_store/presentation/community_search_page.h"
#include "features/online_store/presentation/community_works_page.h"
#include "features/online_store/presentation/online_work_detail_page.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/reader/presentation/reader_chrome.h"
#include "features/reader/presentation/reader_content_view.h"
#include "features/reader/presentation/reader_drawer.h"
#include "features/reader/presentation/reader_page.h"
#include "features/reader/presentation/reader_paged_chapter_view.h"
#include "features/reader/presentation/reader_quick_typeset_sheet.h"
#include "features/reader/presentation/reader_slide_drawer.h"
#include "features/reader/presentation/reading_home_page.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/settings/presentation/app_settings_about_page.h"
#include "features/settings/presentation/feedback_center_section.h"
#include "features/settings/presentation/photo_search_settings_page.h"
#include "features/settings/presentation/settings_changelog_section.h"
#include "features/settings/presentation/settings_feedback_reward_section.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_suggestion_store.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/domain/nouvra_work.h"
#include "features/story/presentation/bond_relationship_workspace.h"
#include "features/story_bible/presentation/character_grid_list.h"
#include "features/story_bible/presentation/foreshadowing_board_page.h"
#include "features/story_bible/presentation/library_events_page.h"
#include "features/story_bible/presentation/story_character_autofill_sheet.h"
#include "features/story_bible/presentation/story_character_batch_generate_editor.h"
#include "features/story_bible/presentation/story_character_edit_sheet.h"
#include "features/story_bible/presentation/story_character_preview_sheet.h"
#include "features/submission/presentation/review_community_page.h"
#include "shared/controls/hit_area_list_view.h"
#include "features/submission/presentation/review_submissions_model.h"
#include "features/submission/presentation/submission_reading_preview_page.h"
#include "features/submission/presentation/submit_work_page.h"
#include "features/user/application/user_session_notifier.h"
#include "features/user/domain/api_base_override.h"
#include "features/user/presentation/user_avatar_services.h"
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/view/editor_view.h"
#include "shared/appearance/app_background_images.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/app_theme_preset_ids.h"
#include "shared/cards/community_header_background_renderer.h"
#include "shared/controls/app_bar_search_field.h"
#include "shared/controls/shared_panel_colors.h"
#include "shell/app_file_picker.h"
#include "shell/app_panel.h"
#include "shell/app_surface.h"
#include "shell/controls/app_appearance_sheet_host.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <tuple>

using namespace quillory;

namespace {

// What the workspace shows of its chapter while the editor is awaited: tells a
// chapter stuck loading from one that failed or was never asked for.
QString visibleChapterWidgets(QWidget& window) {
    // Collects names and not pointers, so the result can stand in a failure message. The search
    // for "hapter" ignores case and so takes in "chapterEditorShell" as well as
    // "library-chapter-editor-page". Hidden widgets are left out, because an editor that exists
    // without being shown must not look like one that is. With nothing to report the text is just
    // "visible: ".
    QStringList names;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->isVisible() && widget->objectName().contains(QStringLiteral("hapter"), Qt::CaseInsensitive)) {
            names << widget->objectName();
        }
    }
    return QStringLiteral("visible: ") + names.join(QStringLiteral(", "));
}

}  // namespace

namespace {

// The file dialog of the archive import, answering the one old backup picked.
class TourLegacyArchiveDialog final : public app::FileDialogs {
public:
    explicit TourLegacyArchiveDialog(QString path) : path_(std::move(path)) {}
    // The answer needs no wait, so the task is complete when the caller gets it. The request has
    // no name because nothing in it is used: the path is handed over whatever filters or title the
    // page asked for.
    QCoro::Task<std::optional<QStringList>> openFiles(app::FileDialogRequest) override {
        std::optional<QStringList> answer = QStringList{path_};
        co_return answer;
    }
    // An empty optional stands for a folder dialog closed without a choice.
    QCoro::Task<std::optional<QString>> openFolder(QString) override { co_return std::nullopt; }

private:
    QString path_;
};

// An old backup archive of one work, "长夜行": three chapters, two characters and their relationship.
QByteArray tourLegacyArchive() {
    namespace legacy = quillory::test::legacy;
    // One volume with three sections gives the three chapters, each of 300 characters, and one
    // line joins the two actors. The numbers are small on purpose of speed alone where the walk is
    // concerned: it needs a work to preview, import and find by title, not a long one.
    const legacy::LegacyBookRecords book = legacy::legacyBook(
        {.volumes = 1, .sectionsPerVolume = 3, .charactersPerSection = 300, .actors = 2, .lines = 1});
    // Built from the inside out: the records become entries, the entries an envelope, the
    // extractor reads that envelope as one from Android, and the snapshot it returns is packed
    // into the archive's bytes. The archive therefore depends on the migration code's own
    // extractor, and a change there changes this fixture as well.
    return legacy::archive(migration::LegacySnapshotExtractor().extract(
        migration::LegacyBackupSourcePlatform::android, legacy::envelope(legacy::legacyBookEntries(book))));
}

}  // namespace

// QTest runs the slots in the order they are declared, and each one makes its own product, which
// cleanup() takes down again. The private helpers are shared between the slots. They expect the
// window without an open panel, open what they need, picture it and close it again, so they can
// follow one another. A failed QVERIFY returns only from the helper it stands in, so callers ask
// QTest::currentTestFailed() before they go on.
class StartupTourTest : public QObject {
    Q_OBJECT

private:
    // The palette a chord opens, listing an entry whose id starts with entryPrefix; Escape closes it.
    void showPalette(test::TourProduct& product, Qt::KeyboardModifiers chord, const QString& entryPrefix,
                     const QString& picture) {
        // The chord is sent to the widget that has the focus, as a real key press would be, so the
        // window must have one. The wait allows for a panel that has just closed and is still
        // giving the focus back.
        QWidget* focused = nullptr;
        QTRY_VERIFY((focused = product.focusedWidget()) != nullptr);
        QTest::keyClick(focused, Qt::Key_P, chord);
        desktop::DesktopPaletteBody* body = nullptr;
        QTRY_VERIFY((body = product.find<desktop::DesktopPaletteBody>(
                         QStringLiteral("desktop-command-palette"))) != nullptr);
        // The layer is the frame around the palette. It is fetched while the palette is open,
        // because after Escape there would be no way to tell which layer had to go.
        const QPointer<app::AppPanelLayer> layer = test::openPanel(product.window());
        QVERIFY(layer != nullptr);
        // The list is read before anything is typed, so it holds what the palette offers at its
        // opening. A prefix is enough to match: "chapter:" fits an entry for whichever chapter the
        // work has, while "new-work" names a single command. On failure the message is the prefix
        // that was not found.
        const std::vector<desktop::DesktopPaletteEntry> entries = body->filteredEntries();
        QVERIFY2(std::any_of(entries.begin(), entries.end(),
                             [&entryPrefix](const desktop::DesktopPaletteEntry& entry) {
                                 return entry.id.startsWith(entryPrefix);
                             }),
                 qPrintable(entryPrefix));
        QCOMPARE(body->search()->objectName(), QStringLiteral("desktop-command-search"));
        // Escape is sent to the search field at the end, and the picture should show the field
        // ready for typing, so its focus is awaited first.
        QTRY_VERIFY(body->search()->hasFocus());
        const QString seen = product.step(product.window(), picture);
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        QTest::keyClick(body->search(), Qt::Key_Escape);
        QTRY_VERIFY(test::TourProduct::panelGone(layer));
    }

    // A utility panel from its top-bar button (the settings from Ctrl+, in the window), once it
    // has slid in; its close button closes it.
    void showUtilityPanel(test::TourProduct& product, const QString& name, const QString& picture) {
        // Opens the panel, waits until it has stopped moving, pictures it and closes it. For the
        // academy it also waits for the recommended academies and, after the picture, opens one of
        // them. The button is looked up and checked for every name, also for the settings, which
        // are then opened by the chord instead.
        auto* bar = product.find<desktop::DesktopBookmarkBar>(QStringLiteral("desktop-bookmark-bar"));
        QVERIFY(bar != nullptr);
        QAbstractButton* button = bar->actionButton(name);
        QVERIFY2(button != nullptr && button->isEnabled(), qPrintable(name));
        if (name == u"settings") {
            // A closed panel may leave the focus nowhere; the chord needs a widget of the window.
            QWidget* focused = product.focusedWidget();
            if (focused == nullptr) {
                bar->setFocus();
                QTRY_VERIFY((focused = product.focusedWidget()) != nullptr);
            }
            QTest::keyClick(focused, Qt::Key_Comma, Qt::ControlModifier);
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QPointer<app::AppPanelLayer> layer;
        // The layer's name is made from the button's name, so "academy" gives
        // "desktop-utility-dialog-academy". A panel name therefore has to be spelled the same in
        // both places.
        QTRY_VERIFY((layer = product.find<app::AppPanelLayer>(QStringLiteral("desktop-utility-dialog-") +
                                                              name)) != nullptr);
        // The resting place is computed from the layer's size by the product's own function and
        // compared with the card's geometry. While the card slides in the two differ, and the
        // comparison is tried again until they agree, so the picture does not catch it halfway.
        const QRect settled = desktop::desktopUtilityPanelRect(layer->size(), false);
        QTRY_COMPARE(layer->card()->geometry(), settled);
        // Stays null for the other panels and is used further down as the sign that the academy's
        // extra step applies.
        community::CommunityAlliancePage* home = nullptr;
        if (name == u"academy") {
            // The community home, filled from the development seed.
            QTRY_VERIFY_WITH_TIMEOUT((home = layer->findChild<community::CommunityAlliancePage*>()) != nullptr &&
                                         home->view() == community::CommunityAlliancePage::View::content &&
                                         !home->visibleRecommended().isEmpty(),
                                     15000);
        }
        QTRY_VERIFY(product.pagesAtRest());
        const QString seen = product.step(product.window(), picture);
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        if (home != nullptr) {
            // A tap on a recommended academy opens its page.
            const QString id = home->visibleRecommended().first().id;
            controls::HitAreaListView* cards = home->recommendedList()->view();
            // The cards are areas of a list view and not widgets, so a card is found by the name
            // of its area and clicked through the viewport. An empty rectangle means that no such
            // area was found, and a click at its centre would land on something else.
            const QRect card = cards->areaRect(QStringLiteral("alliance-card-") + id);
            QVERIFY(!card.isEmpty());
            QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, card.center());
            community::CommunityDetailPage* academy = nullptr;
            // The check of isVisible() matters as much as the pointer: the page can exist inside
            // the panel before it is the one on show.
            QTRY_VERIFY((academy = layer->findChild<community::CommunityDetailPage*>()) != nullptr &&
                        academy->isVisible());
            QTRY_VERIFY(product.pagesAtRest());
        }
        auto* close = layer->findChild<QAbstractButton*>(QStringLiteral("desktop-utility-panel-close"));
        QVERIFY(close != nullptr);
        // The panel is closed from whichever page it shows at that point, for the academy the
        // detail page opened by the tap. The button belongs to the panel's frame and is there in
        // both cases.
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(layer));
    }

    // The board's state under the development mode, whose client sends nothing: the retry panel.
    void showCallBoardPage(test::TourProduct& product, const QPointer<app::AppPanelLayer>& layer, const QString& pageName,
                           const QString& picture) {
        // Works on a panel that the caller has already opened and leaves it closed. The retry
        // button is looked for inside the page and not in the whole panel, so a button of the same
        // name on a page underneath cannot satisfy the wait.
        QWidget* page = nullptr;
        QTRY_VERIFY((page = layer->findChild<QWidget*>(pageName)) != nullptr);
        QWidget* retry = nullptr;
        // Waits for the button to be visible, since it may exist while the page still shows that
        // it is loading. Its appearance is the sign that the request was given up and the page has
        // reached the state to be pictured.
        QTRY_VERIFY((retry = page->findChild<QWidget*>(QStringLiteral("call-state-action"))) != nullptr &&
                    retry->isVisible());
        QTRY_VERIFY(product.pagesAtRest());
        const QString seen = product.step(product.window(), picture);
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        auto* close = layer->findChild<QAbstractButton*>(QStringLiteral("desktop-utility-panel-close"));
        QVERIFY(close != nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(layer));
    }

    // The calls board: its home from the mine page's row, its two lists by their palette commands.
    void showCallBoard(test::TourProduct& product) {
        auto* bar = product.find<desktop::DesktopBookmarkBar>(QStringLiteral("desktop-bookmark-bar"));
        QVERIFY(bar != nullptr);
        // The row is reached in the way a user reaches it: the user button opens the mine page,
        // and the calls entry on it leads to the board. This covers the row itself, while the two
        // lists further down are opened without it.
        QTest::mouseClick(bar->actionButton(QStringLiteral("user")), Qt::LeftButton);
        QPointer<app::AppPanelLayer> layer;
        QTRY_VERIFY((layer = product.find<app::AppPanelLayer>(QStringLiteral("desktop-utility-dialog-user"))) != nullptr);
        QWidget* row = nullptr;
        QTRY_VERIFY((row = layer->findChild<QWidget*>(QStringLiteral("mine-calls-entry"))) != nullptr && row->isVisible());
        QTRY_VERIFY(product.pagesAtRest());
        QTest::mouseClick(row, Qt::LeftButton);
        // The helper closes the panel at its end, which the loop below relies on: it starts from
        // the bare window and opens the user panel anew for each list.
        showCallBoardPage(product, layer, QStringLiteral("call-home-page"), QStringLiteral("06i-calls-home"));
        if (QTest::currentTestFailed()) return;
        // Both commands open a page of the same name, "call-list-page", so the entry's id and the
        // picture are all that differs between the two rounds.
        const std::pair<const char*, const char*> lists[] = {{"calls:/calls/aggregated", "06j-calls-aggregated"},
                                                             {"calls:/calls/community", "06k-calls-community"}};
        for (const auto& [id, picture] : lists) {
            // A closed panel may leave the focus nowhere; the chord needs a widget of the window.
            QWidget* focused = product.focusedWidget();
            if (focused == nullptr) {
                bar->setFocus();
                QTRY_VERIFY((focused = product.focusedWidget()) != nullptr);
            }
            QTest::keyClick(focused, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
            desktop::DesktopPaletteBody* body = nullptr;
            QTRY_VERIFY((body = product.find<desktop::DesktopPaletteBody>(QStringLiteral("desktop-command-palette"))) !=
                        nullptr);
            // A copy of the list, so the iterator found in it stays valid while the palette closes
            // in answer to the choice.
            const std::vector<desktop::DesktopPaletteEntry> entries = body->filteredEntries();
            const auto entry = std::find_if(entries.begin(), entries.end(),
                                            [id = id](const desktop::DesktopPaletteEntry& item) {
                                                return item.id == QString::fromLatin1(id);
                                            });
            QVERIFY2(entry != entries.end(), id);
            // These commands are not run here; they only have to be on offer. The check is made in
            // both rounds, with the palette open anyway, and the missing id becomes the failure
            // message.
            for (const char* other : {"calls:/mine/calls", "wallet:/wallet", "wallet:/wallet/ledger",
                                      "migration:/settings/migration/legacy-center",
                                      "migration:/settings/migration/legacy-archive-file",
                                      "migration:/settings/migration/legacy-cloud-file"}) {
                QVERIFY2(std::any_of(entries.begin(), entries.end(),
                                     [other](const desktop::DesktopPaletteEntry& item) {
                                         return item.id == QString::fromLatin1(other);
                                     }),
                         other);
            }
            // The palette's own signal is emitted for the entry, so the command runs without
            // typing a title that depends on the language. The way through the keyboard, with the
            // search and Return, is not what this step is about.
            Q_EMIT body->chosen(*entry);
            QPointer<app::AppPanelLayer> panel;
            // The panel has the same name in each round. The test of isFinished() makes sure that
            // a layer which is already on its way out is not taken for the new one.
            QTRY_VERIFY((panel = product.find<app::AppPanelLayer>(QStringLiteral("desktop-utility-dialog-user"))) != nullptr &&
                        !panel->isFinished());
            showCallBoardPage(product, panel, QStringLiteral("call-list-page"), QString::fromLatin1(picture));
            if (QTest::currentTestFailed()) return;
        }
    }

    // A page without a tab of its own, from its palette command into the user panel; ready
    // once the named part shows.
    void showPaletteUserPage(test::TourProduct& product, const QString& id, const QString& pageName,
                             const QString& partName, const QString& picture) {
        // The general path for pages that only a palette command opens: focus, chord, entry,
        // panel, page, named part, picture, close. The page and the part are two conditions
        // because the page is there at once, while the part appears only when the page has reached
        // the state the caller wants, such as a sign-in button or a filled list.
        auto* bar = product.find<desktop::DesktopBookmarkBar>(QStringLiteral("desktop-bookmark-bar"));
        QVERIFY(bar != nullptr);
        QWidget* focused = product.focusedWidget();
        // No focus is a normal case here, since the helpers run one after another and the last one
        // has just closed its panel. The bar belongs to the window and stays, so it can take the
        // focus and pass the chord on.
        if (focused == nullptr) {
            bar->setFocus();
            QTRY_VERIFY((focused = product.focusedWidget()) != nullptr);
        }
        QTest::keyClick(focused, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        desktop::DesktopPaletteBody* body = nullptr;
        QTRY_VERIFY((body = product.find<desktop::DesktopPaletteBody>(QStringLiteral("desktop-command-palette"))) != nullptr);
        const std::vector<desktop::DesktopPaletteEntry> entries = body->filteredEntries();
        // Compares the whole id, because several commands share a beginning: "calls:/calls/mine"
        // and "calls:/calls/publish" must not be mixed up by a prefix.
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&id](const desktop::DesktopPaletteEntry& item) { return item.id == id; });
        QVERIFY2(entry != entries.end(), qPrintable(id));
        Q_EMIT body->chosen(*entry);
        QPointer<app::AppPanelLayer> panel;
        QTRY_VERIFY((panel = product.find<app::AppPanelLayer>(QStringLiteral("desktop-utility-dialog-user"))) != nullptr &&
                    !panel->isFinished());
        QWidget* page = nullptr;
        // Looked for inside the new panel and not in the whole product, so a page of the same name
        // elsewhere in the window does not count.
        QTRY_VERIFY((page = panel->findChild<QWidget*>(pageName)) != nullptr);
        QWidget* part = nullptr;
        // The part is searched below the page. A part of that name which exists but is hidden, as
        // one of several states of a page may be, keeps the wait going.
        QTRY_VERIFY((part = page->findChild<QWidget*>(partName)) != nullptr && part->isVisible());
        QTRY_VERIFY(product.pagesAtRest());
        const QString seen = product.step(product.window(), picture);
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        auto* close = panel->findChild<QAbstractButton*>(QStringLiteral("desktop-utility-panel-close"));
        QVERIFY(close != nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(panel));
    }

    // A page of the mine page's row in the user panel, once its named part shows (and, when it is
    // a list, has rows); the panel is closed afterwards.
    void showMineRowPage(test::TourProduct& product, const QString& rowName, const QString& partName,
                         const QString& picture) {
        // The counterpart of showPaletteUserPage() for pages that have a row on the mine page. It
        // starts at the user button, so the row itself is tested too, and it ends with the panel
        // closed and ready for the next row.
        auto* bar = product.find<desktop::DesktopBookmarkBar>(QStringLiteral("desktop-bookmark-bar"));
        QVERIFY(bar != nullptr);
        QTest::mouseClick(bar->actionButton(QStringLiteral("user")), Qt::LeftButton);
        QPointer<app::AppPanelLayer> layer;
        QTRY_VERIFY((layer = product.find<app::AppPanelLayer>(QStringLiteral("desktop-utility-dialog-user"))) != nullptr &&
                    !layer->isFinished());
        QWidget* row = nullptr;
        // Some rows show only after the account's data has been read, so the row gets fifteen
        // seconds. The message names the row, which tells the calls of a loop apart.
        QTRY_VERIFY2_WITH_TIMEOUT((row = layer->findChild<QWidget*>(rowName)) != nullptr && row->isVisible(),
                                  qPrintable(rowName), 15000);
        QTRY_VERIFY(product.pagesAtRest());
        QTest::mouseClick(row, Qt::LeftButton);
        // After the click the panel shows another page. The condition looks for the part anywhere
        // in the panel, so the caller needs to give a name that the mine page itself does not
        // show.
        QTRY_VERIFY2_WITH_TIMEOUT(filledPart(*layer, partName), qPrintable(partName), 15000);
        QTRY_VERIFY(product.pagesAtRest());
        const QString seen = product.step(product.window(), picture);
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        auto* close = layer->findChild<QAbstractButton*>(QStringLiteral("desktop-utility-panel-close"));
        QVERIFY(close != nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(layer));
    }

    // The named part shows, and a list among its kind has rows.
    static bool filledPart(QWidget& within, const QString& partName) {
        // Goes through all widgets of the name, because the first one found can be hidden while
        // another is on show. One that is shown and filled is enough.
        const QList<QWidget*> parts = within.findChildren<QWidget*>(partName);
        return std::any_of(parts.begin(), parts.end(), [&within](QWidget* part) {
            // Visibility is judged relative to the given widget, so the answer does not depend on
            // whether the window around it is shown.
            if (!part->isVisibleTo(&within)) return false;
            const auto* list = qobject_cast<QAbstractItemView*>(part);
            // A part that is no item view counts as filled as soon as it shows. An item view needs
            // a model with at least one row: a list that is visible with 0 rows gives false, and
            // the same list with 1 row gives true.
            return list == nullptr || (list->model() != nullptr && list->model()->rowCount() > 0);
        });
    }

    // The academy management pages, the follow page and the reading history by their palette
    // commands, in the academy panel. The tour is signed out, so each shows its signed-out (or, for
    // the history of a fresh profile, empty) state; the pages' own tests keep the filled ones.
    void showAcademyManagement(test::TourProduct& product) {
        // One bar serves all four rounds as the fallback for the focus. Each round opens the
        // academy panel and closes it again, so the pages do not lie on top of each other.
        auto* bar = product.find<desktop::DesktopBookmarkBar>(QStringLiteral("desktop-bookmark-bar"));
        QVERIFY(bar != nullptr);
        // Palette entry, page, the state it shows signed out, picture.
        const std::tuple<const char*, const char*, const char*, const char*> pages[] = {
            {"academy:/community-add-edit", "community-add-edit-page", "community-editor-signed-out",
             "06l-academy-create-signed-out"},
            {"academy:/community-verification-review", "community-verification-review-page",
             "community-review-error", "06m-academy-verification-review-signed-out"},
            {"academy:/community-follow", "community-follow-page", "community-follow-login",
             "06m-community-follow-guest"},
            {"academy:/community-history", "community-history-page", "community-history-empty",
             "06m-community-history-guest"}};
        // The four pages differ in what they show to a guest: a notice, an error, a sign-in part
        // and an empty list. The table names the part for each, and the loop needs no special
        // case.
        for (const auto& [id, pageName, stateName, picture] : pages) {
            QWidget* focused = product.focusedWidget();
            if (focused == nullptr) {
                bar->setFocus();
                QTRY_VERIFY((focused = product.focusedWidget()) != nullptr);
            }
            QTest::keyClick(focused, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
            desktop::DesktopPaletteBody* body = nullptr;
            QTRY_VERIFY((body = product.find<desktop::DesktopPaletteBody>(QStringLiteral("desktop-command-palette"))) !=
                        nullptr);
            const std::vector<desktop::DesktopPaletteEntry> entries = body->filteredEntries();
            const auto entry = std::find_if(entries.begin(), entries.end(),
                                            [id = id](const desktop::DesktopPaletteEntry& item) {
                                                return item.id == QString::fromLatin1(id);
                                            });
            QVERIFY2(entry != entries.end(), id);
            Q_EMIT body->chosen(*entry);
            QPointer<app::AppPanelLayer> panel;
            // All four commands open a panel of the same name, so one that has already finished is
            // passed over.
            QTRY_VERIFY((panel = product.find<app::AppPanelLayer>(QStringLiteral("desktop-utility-dialog-academy"))) !=
                            nullptr &&
                        !panel->isFinished());
            QWidget* page = nullptr;
            QTRY_VERIFY((page = panel->findChild<QWidget*>(QString::fromLatin1(pageName))) != nullptr);
            QWidget* state = nullptr;
            // The named part is the state itself, such as "community-history-empty". Waiting for
            // it is also the check: a page that showed something else to a guest would let the
            // time run out.
            QTRY_VERIFY((state = page->findChild<QWidget*>(QString::fromLatin1(stateName))) != nullptr &&
                        state->isVisible());
            QTRY_VERIFY(product.pagesAtRest());
            const QString seen = product.step(product.window(), QString::fromLatin1(picture));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            auto* close = panel->findChild<QAbstractButton*>(QStringLiteral("desktop-utility-panel-close"));
            QVERIFY(close != nullptr);
            QTest::mouseClick(close, Qt::LeftButton);
            QTRY_VERIFY(test::TourProduct::panelGone(panel));
        }
    }

    // The author's submissions, signed out, by the palette command (the mine page's row sends a guest
    // to sign-in first; the signed-in walk takes that row).
    void showMySubmissions(test::TourProduct& product) {
        auto* bar = product.find<desktop::DesktopBookmarkBar>(QStringLiteral("desktop-bookmark-bar"));
        QVERIFY(bar != nullptr);
        // Pictures and closes a panel that is already open. The QVERIFY lines inside a lambda
        // return from the lambda alone; the call below is the last statement of the method, so
        // nothing runs on after a failure.
        const auto showPage = [&product](const QPointer<app::AppPanelLayer>& panel, const QString& picture) {
            QWidget* title = nullptr;
            QTRY_VERIFY((title = panel->findChild<QWidget*>(QStringLiteral("my-submissions-info-title"))) != nullptr &&
                        title->isVisible());
            // The expected words come from the product's own localisation, so the check follows
            // the language the product runs in and does not repeat a sentence here.
            QCOMPARE(qobject_cast<QLabel*>(title)->text(),
                     l10n::AppLocalizations::of().communitySubmissionStatusLoginTitle());
            QTRY_VERIFY(product.pagesAtRest());
            const QString seen = product.step(product.window(), picture);
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            auto* close = panel->findChild<QAbstractButton*>(QStringLiteral("desktop-utility-panel-close"));
            QVERIFY(close != nullptr);
            QTest::mouseClick(close, Qt::LeftButton);
            QTRY_VERIFY(test::TourProduct::panelGone(panel));
        };
        QWidget* focused = product.focusedWidget();
        // The panel before this step has just closed and may have left the window without a focus.
        if (focused == nullptr) {
            bar->setFocus();
            QTRY_VERIFY((focused = product.focusedWidget()) != nullptr);
        }
        QTest::keyClick(focused, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        desktop::DesktopPaletteBody* body = nullptr;
        QTRY_VERIFY((body = product.find<desktop::DesktopPaletteBody>(QStringLiteral("desktop-command-palette"))) != nullptr);
        const std::vector<desktop::DesktopPaletteEntry> entries = body->filteredEntries();
        const auto entry = std::find_if(entries.begin(), entries.end(), [](const desktop::DesktopPaletteEntry& item) {
            // The id is matched in full; a palette without this command fails here and not later
            // with a panel that never opens.
            return item.id == u"submissions:/mine/submissions";
        });
        QVERIFY(entry != entries.end());
        Q_EMIT body->chosen(*entry);
        QPointer<app::AppPanelLayer> panel;
        QTRY_VERIFY((panel = product.find<app::AppPanelLayer>(QStringLiteral("desktop-utility-dialog-user"))) != nullptr &&
                    !panel->isFinished());
        showPage(panel, QStringLiteral("06l-my-submissions-signed-out"));
    }

    // The palettes, the shortcut settings and the utility panels over the open work.
    void showDesktopCommands(test::TourProduct& product) {
        // Both palettes answer to the key P. With Ctrl and Shift it lists commands, with Ctrl
        // alone it is the quick switch between places. The caller has put the caret into the
        // chapter before, so the first chord starts from the editor.
        showPalette(product, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("new-work"),
                    QStringLiteral("06c-command-palette"));
        if (QTest::currentTestFailed()) return;
        // The sample is an example, so the quick switch lists its chapters but not the work.
        showPalette(product, Qt::ControlModifier, QStringLiteral("chapter:"),
                    QStringLiteral("06d-quick-switch"));
        if (QTest::currentTestFailed()) return;

        QWidget* focused = nullptr;
        // The second palette has only just closed, so the focus is awaited again before F1 is
        // sent.
        QTRY_VERIFY((focused = product.focusedWidget()) != nullptr);
        QTest::keyClick(focused, Qt::Key_F1);
        QWidget* shortcuts = nullptr;
        QTRY_VERIFY((shortcuts = product.find<QWidget>(QStringLiteral("desktop-shortcut-settings"))) !=
                    nullptr);
        const QPointer<app::AppPanelLayer> layer = test::openPanel(product.window());
        QVERIFY(layer != nullptr);
        const QString seen = product.step(product.window(), QStringLiteral("06e-shortcut-settings"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        // Closed by its cancel button, so a shortcut cannot be changed by this visit, and the
        // chords used by the steps after it stay as they are.
        auto* cancel = shortcuts->findChild<QAbstractButton*>(QStringLiteral("desktop-shortcut-cancel"));
        QVERIFY(cancel != nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(layer));

        // The names are those of the top bar's buttons; showUtilityPanel() builds the panel's name
        // from them.
        const std::pair<const char*, const char*> panels[] = {{"user", "06f-utility-user"},
                                                              {"settings", "06g-utility-settings"},
                                                              {"academy", "06h-utility-academy"}};
        for (const auto& [name, picture] : panels) {
            // The return after a failed step matters here: a panel left open would cover the
            // window and make each of the following panels fail for a reason that is not theirs.
            showUtilityPanel(product, QString::fromLatin1(name), QString::fromLatin1(picture));
            if (QTest::currentTestFailed()) return;
        }
        showCallBoard(product);
        if (QTest::currentTestFailed()) return;
        // Signed out, my calls, the publish form and the organisation page ask for a sign-in; the console's
        // actor-context request fails at once, so it shows its error with a retry.
        const std::tuple<const char*, const char*, const char*, const char*> callPages[] = {
            {"calls:/calls/mine", "call-mine-page", "call-mine-sign-in", "06i-calls-mine-signed-out"},
            {"calls:/calls/publish", "call-publish-page", "call-publish-sign-in", "06i-calls-publish-signed-out"},
            {"calls:/calls/admin", "call-admin-console-page", "call-admin-error", "06i-calls-console-signed-out"},
            {"calls:/calls/publisher-organization", "publisher-organization-page", "publisher-organization-sign-in",
             "06i-calls-organization-signed-out"}};
        // Each round is a full visit from palette to closed panel. The parts named in the table
        // are sign-in requests except for the console's, which is an error part.
        for (const auto& [id, pageName, partName, picture] : callPages) {
            showPaletteUserPage(product, QString::fromLatin1(id), QString::fromLatin1(pageName),
                                QString::fromLatin1(partName), QString::fromLatin1(picture));
            if (QTest::currentTestFailed()) return;
        }
        // Signed out, the message centre is its sign-in gate.
        showPaletteUserPage(product, QStringLiteral("messages:/messages"), QStringLiteral("message-center-page"),
                            QStringLiteral("message-login-gate"), QStringLiteral("06l-message-centre"));
        if (QTest::currentTestFailed()) return;
        // From here on the forum, the academy, the submissions and the reading pages follow. They
        // have no order among themselves; what they need is that the one before has closed its
        // panel, which each of them does at its end.
        showForumComposer(product);
        if (QTest::currentTestFailed()) return;
        showAcademyManagement(product);
        if (QTest::currentTestFailed()) return;
        showAcademyPage(product);
        if (QTest::currentTestFailed()) return;
        showMySubmissions(product);
        if (QTest::currentTestFailed()) return;
        showCommunitySearch(product);
        if (QTest::currentTestFailed()) return;
        showReadingHome(product);
    }

    // The reading home from its palette command, in the user panel, over the development seed:
    // the storefront of long novels, then of medium and short stories from the genre tabs.
    void showReadingHome(test::TourProduct& product) {
        auto* bar = product.find<desktop::DesktopBookmarkBar>(QStringLiteral("desktop-bookmark-bar"));
        QVERIFY(bar != nullptr);
        // The same fallback as in the other palette steps: without a focused widget the chord
        // would have no receiver.
        QWidget* focused = product.focusedWidget();
        if (focused == nullptr) {
            bar->setFocus();
            QTRY_VERIFY((focused = product.focusedWidget()) != nullptr);
        }
        QTest::keyClick(focused, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        desktop::DesktopPaletteBody* body = nullptr;
        QTRY_VERIFY((body = product.find<desktop::DesktopPaletteBody>(
                         QStringLiteral("desktop-command-palette"))) != nullptr);
        const std::vector<desktop::DesktopPaletteEntry> entries = body->filteredEntries();
        const auto entry = std::find_if(
            entries.begin(), entries.end(),
            [](const desktop::DesktopPaletteEntry& item) { return item.id == u"reading:/mine/reading"; });
        QVERIFY(entry != entries.end());
        // The command has to carry the same name as the tab in the reading area, whatever the
        // language is.
        QCOMPARE(entry->title, l10n::AppLocalizations::of().readingTab());
        Q_EMIT body->chosen(*entry);
        QPointer<app::AppPanelLayer> panel;
        QTRY_VERIFY((panel = product.find<app::AppPanelLayer>(
                         QStringLiteral("desktop-utility-dialog-user"))) != nullptr &&
                    !panel->isFinished());
        reader::ReadingHomePage* home = nullptr;
        QTRY_VERIFY((home = panel->findChild<reader::ReadingHomePage*>(
                         QStringLiteral("reading-home-page"))) != nullptr);
        // In the panel the page comes without a search button of its own.
        QVERIFY(home->searchButton() == nullptr);
        // The storefront is a page of its own inside the reading home. The pointer is kept through
        // both rounds below, which means that a change of genre fills the same storefront anew.
        auto* storefront =
            home->findChild<online_store::CommunityEntryPage*>(QStringLiteral("community-entry-page"));
        QVERIFY(storefront != nullptr);
        const std::pair<online_store::OnlineStoreGenre, const char*> genres[] = {
            {online_store::OnlineStoreGenre::longNovel, "06u-reading-home-long-novel"},
            {online_store::OnlineStoreGenre::mediumShort, "06v-reading-home-medium-short"}};
        for (const auto& [genre, picture] : genres) {
            // The home opens on one genre, so that round needs no click. For the other the tab is
            // clicked; its number is taken from the value of the enum, so the tabs must stand in
            // the order in which the enum lists the genres.
            if (genre != home->genre()) {
                QTabBar* tabs = home->genreTabs();
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(int(genre)).center());
            }
            // Three things have to hold together. The genre alone can change before the new works
            // arrive, the end of loading alone could belong to the genre before, and the list
            // could still be empty.
            QTRY_VERIFY(storefront->activeGenre() == genre && !storefront->isLoading() &&
                        !storefront->dailyPicks().isEmpty());
            // Proves that the works on show were replaced and are not those of the other genre
            // left under a new tab.
            QCOMPARE(storefront->dailyPicks().first().genre, genre);
            auto* daily = storefront->findChild<QWidget*>(QStringLiteral("community-entry-daily"));
            // The part may be visible while the layout has not yet given it its room. Waiting
            // until it is at least as high as its minimum hint keeps a squeezed row out of the
            // picture.
            QTRY_VERIFY(daily->isVisible() && daily->height() >= daily->minimumSizeHint().height());
            QTRY_VERIFY(product.pagesAtRest());
            const QString seen = product.step(product.window(), QString::fromLatin1(picture));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
        }
        // The follow and history segments, as a guest sees them.
        home->selectSegment(reader::ReadingHomeSegment::follow);
        online_store::CommunityFollowPage* follow = nullptr;
        // The segment is set by a direct call, and its page is looked up afterwards, as it need
        // not exist before it is first chosen. Loading must have ended too, or the picture would
        // show a guest's page half built.
        QTRY_VERIFY((follow = home->findChild<online_store::CommunityFollowPage*>(
                         QStringLiteral("community-follow-page"))) != nullptr &&
                    follow->isVisible() && !follow->isLoading());
        QTRY_VERIFY(product.pagesAtRest());
        QString seen = product.step(product.window(), QStringLiteral("06w-reading-home-follow"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        home->selectSegment(reader::ReadingHomeSegment::history);
        online_store::CommunityHistoryPage* history = nullptr;
        // Found by its type within the reading home. The guest has read nothing of the store so
        // far, and the page only has to be shown and done loading.
        QTRY_VERIFY((history = home->findChild<online_store::CommunityHistoryPage*>()) != nullptr &&
                    history->isVisible() && !history->isLoading());
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(product.window(), QStringLiteral("06x-reading-home-history"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        auto* close = panel->findChild<QAbstractButton*>(QStringLiteral("desktop-utility-panel-close"));
        QVERIFY(close != nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(panel));
    }

    // The seed's author with the longest pen name, whose name is elided on the profile, and that
    // author's work with the longest title, whose text cover keeps the title above the author's line.
    void showLongNameAndTextCover(test::TourProduct& product, const QString& prefix) {
        // Visits two pages, one pushed on top of the other, and takes both away again, so the
        // caller finds the window as it was. The prefix names both pictures: "06y" gives
        // "06y-author-profile-long-name" and "06y-work-detail-text-cover".
        QWidget& window = product.window();
        product.root().router()->push(QStringLiteral("/community-author/seed-author-4-3"));
        online_store::CommunityAuthorProfilePage* profile = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((profile = product.find<online_store::CommunityAuthorProfilePage>(
                                      QStringLiteral("community-author-profile-page"))) != nullptr &&
                                     profile->profile().has_value() && !profile->profile()->works.empty(),
                                 15000);
        // Guards the purpose of the picture. If the seed's name became shorter than sixteen
        // characters it might fit on the page, and the picture would no longer show a name that is
        // cut with an ellipsis.
        QVERIFY(profile->profile()->authorName.size() > 15);
        QTRY_VERIFY(product.pagesAtRest());
        QString seen = product.step(window, prefix + QStringLiteral("-author-profile-long-name"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        const online_store::OnlineStoreWorkItem& work = profile->profile()->works.front();
        // The store's id is used where the work has one, and the work's own id otherwise. It is
        // made into a separate text before the next page is pushed, since the work itself is read
        // through a reference into the profile.
        const QString workId = work.storeItemId.value_or(work.id);
        product.root().router()->push(QStringLiteral("/work/") + workId);
        online_store::OnlineWorkDetailPage* detail = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((detail = product.find<online_store::OnlineWorkDetailPage>(
                                      QStringLiteral("online-work-detail-page"))) != nullptr &&
                                     detail->isVisible() && !detail->isLoading() && detail->surface().has_value(),
                                 15000);
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(window, prefix + QStringLiteral("-work-detail-text-cover"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        // The router's pop() comes back before the page has left the screen. A QPointer covers
        // both ways of leaving: the page is deleted and the pointer turns null, or it stays alive
        // and is merely hidden.
        const QPointer<QWidget> shownDetail(detail);
        QVERIFY(product.root().router()->pop());
        QTRY_VERIFY(shownDetail.isNull() || !shownDetail->isVisibleTo(&window));
        const QPointer<QWidget> shownProfile(profile);
        // The second pop answers the first push of this method. Pages have to leave in the reverse
        // order, and each one is awaited before the picture of the next caller.
        QVERIFY(product.root().router()->pop());
        QTRY_VERIFY(shownProfile.isNull() || !shownProfile->isVisibleTo(&window));
        QTRY_VERIFY(product.pagesAtRest());
    }

    // The community search from its palette commands, in the academy panel, over the development
    // seed: the academies, then the works.
    void showCommunitySearch(test::TourProduct& product) {
        auto* bar = product.find<desktop::DesktopBookmarkBar>(QStringLiteral("desktop-bookmark-bar"));
        QVERIFY(bar != nullptr);
        // Palette entry, query, the results it shows, picture.
        const std::tuple<const char*, const char*, const char*, const char*> searches[] = {
            {"academy:/community-search", "书院", "community-search-academies", "06n-community-search-academies"},
            {"academy:/community-search?tab=recommend", "江湖", "community-search-works", "06o-community-search-works"}};
        // Both rounds open the same search page and differ in the tab the command asks for. The
        // name of the results part therefore decides whether the right tab was searched: academies
        // in the first round, works in the second.
        for (const auto& [id, query, resultsName, picture] : searches) {
            QWidget* focused = product.focusedWidget();
            if (focused == nullptr) {
                bar->setFocus();
                QTRY_VERIFY((focused = product.focusedWidget()) != nullptr);
            }
            QTest::keyClick(focused, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
            desktop::DesktopPaletteBody* body = nullptr;
            QTRY_VERIFY((body = product.find<desktop::DesktopPaletteBody>(QStringLiteral("desktop-command-palette"))) !=
                        nullptr);
            const std::vector<desktop::DesktopPaletteEntry> entries = body->filteredEntries();
            const auto entry = std::find_if(entries.begin(), entries.end(),
                                            [id = id](const desktop::DesktopPaletteEntry& item) {
                                                return item.id == QString::fromLatin1(id);
                                            });
            QVERIFY2(entry != entries.end(), id);
            Q_EMIT body->chosen(*entry);
            QPointer<app::AppPanelLayer> panel;
            QTRY_VERIFY((panel = product.find<app::AppPanelLayer>(QStringLiteral("desktop-utility-dialog-academy"))) !=
                            nullptr &&
                        !panel->isFinished());
            online_store::CommunitySearchPage* page = nullptr;
            QTRY_VERIFY((page = panel->findChild<online_store::CommunitySearchPage*>(
                             QStringLiteral("community-search-page"))) != nullptr);
            // The queries are Chinese and have to be read as UTF-8, while the ids and names in the
            // table are plain ASCII and can go through fromLatin1(). The text is set in one go,
            // and Return starts the search.
            page->searchField()->setText(QString::fromUtf8(query));
            QTest::keyClick(page->searchField(), Qt::Key_Return);
            QWidget* results = nullptr;
            // The results are asked for again at each try, because their part may be built only
            // when the answer has arrived.
            QTRY_VERIFY_WITH_TIMEOUT((results = page->findChild<QWidget*>(QString::fromLatin1(resultsName))) != nullptr &&
                                         results->isVisible(),
                                     15000);
            QTRY_VERIFY(product.pagesAtRest());
            const QString seen = product.step(product.window(), QString::fromLatin1(picture));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            auto* close = panel->findChild<QAbstractButton*>(QStringLiteral("desktop-utility-panel-close"));
            QVERIFY(close != nullptr);
            QTest::mouseClick(close, Qt::LeftButton);
            QTRY_VERIFY(test::TourProduct::panelGone(panel));
        }
    }

    // The first development academy in the academy panel: its picture at the top, then scrolled
    // until the bar is opaque and the tabs are pinned under it.
    void showAcademyPage(test::TourProduct& product) {
        // A longer visit than the other academy steps: detail page at the top, scrolled, members,
        // works, the works page, the people page and a forum article, in one panel that is closed
        // only at the end. Each page that is pushed on the way has to be popped again, because the
        // next step works on the detail page.
        auto* bar = product.find<desktop::DesktopBookmarkBar>(QStringLiteral("desktop-bookmark-bar"));
        QVERIFY(bar != nullptr);
        QTest::mouseClick(bar->actionButton(QStringLiteral("academy")), Qt::LeftButton);
        QPointer<app::AppPanelLayer> layer;
        QTRY_VERIFY((layer = product.find<app::AppPanelLayer>(QStringLiteral("desktop-utility-dialog-academy"))) !=
                    nullptr);
        // The panel has a router of its own, apart from the router of the product's window. Routes
        // pushed here change the panel and leave the workspace behind it alone.
        auto* navigator = layer->findChild<app::AppUtilityNavigator*>();
        QVERIFY(navigator != nullptr);
        navigator->router().push(QStringLiteral("/community/seed-comm-1"));
        community::CommunityDetailPage* page = nullptr;
        QTRY_VERIFY((page = layer->findChild<community::CommunityDetailPage*>()) != nullptr && page->isVisible());
        // "loaded" is the state after the academy has been read. Before that the page is visible
        // too, but its cover, bar and tabs have nothing to show.
        QTRY_COMPARE(page->shownState(), QStringLiteral("loaded"));
        auto* renderer = page->findChild<cards::CommunityHeaderBackgroundRenderer*>(
            QStringLiteral("community-detail-cover-background"));
        QVERIFY(renderer != nullptr);
        // The cover is drawn by a renderer that needs time of its own, separate from the loading
        // of the data, so the page being loaded is not enough for the picture.
        QTRY_VERIFY(renderer->isSettled());
        // The progress of the bar runs from 0.0 with the page at the top, where the cover shows
        // through, to 1.0, where the bar is opaque. Waiting for 0.0 makes sure that the first
        // picture shows the start of that range.
        QTRY_COMPARE(page->appBar()->progress(), 0.0);
        QTRY_VERIFY(product.pagesAtRest());
        QString seen = product.step(product.window(), QStringLiteral("06n-academy-detail"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        // Goes to the end of the outer scroll area, the one that moves the cover away. The lists
        // inside the tabs have their own scrolling and are not touched.
        page->outerScroll()->verticalScrollBar()->setValue(page->outerScroll()->verticalScrollBar()->maximum());
        QTRY_COMPARE(page->appBar()->progress(), 1.0);
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(product.window(), QStringLiteral("06o-academy-detail-scrolled"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        // The guest sees the members read-only.
        page->setCurrentTab(community::CommunityDetailPageTab::members);
        // The tab is set by a call and its list awaited, so the picture does not show the tab
        // before it.
        QTRY_VERIFY(page->membersList()->isVisible());
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(product.window(), QStringLiteral("06o-academy-members"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        // The seed academy's works, then its works page by its link, and back.
        page->setCurrentTab(community::CommunityDetailPageTab::works);
        // The page hands out its work tabs under a general type, and the methods needed below
        // belong to this concrete one. The cast gives null if other tabs were put in, and the next
        // line reports that.
        auto* works = dynamic_cast<online_store::CommunityAcademyWorkTabs*>(page->workTabs());
        QVERIFY(works != nullptr);
        // Visible and not empty: the tab shows at once, its works only after they have been read.
        QTRY_VERIFY(works->worksTab()->isVisible() && !works->shownWorks().isEmpty());
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(product.window(), QStringLiteral("06o-academy-works"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        navigator->router().push(QStringLiteral("/community-works?cid=seed-comm-1"));
        online_store::CommunityWorksPage* worksPage = nullptr;
        // Looked up in the panel by its type. The detail page is still alive underneath, so its
        // visibility says nothing here; the new page has to be the visible one.
        QTRY_VERIFY((worksPage = layer->findChild<online_store::CommunityWorksPage*>()) != nullptr &&
                    worksPage->isVisible());
        QTRY_COMPARE(worksPage->shownState(), QStringLiteral("loaded"));
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(product.window(), QStringLiteral("06o-academy-works-page"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        // Takes the works page away, so that the people page opens over the academy and not over a
        // list that is no longer wanted.
        navigator->router().pop();
        // The academy's people page over the tab, then back.
        navigator->router().push(QStringLiteral("/community-people?cid=seed-comm-1"));
        community::CommunityPeoplePage* people = nullptr;
        QTRY_VERIFY((people = layer->findChild<community::CommunityPeoplePage*>()) != nullptr &&
                    people->isVisible());
        QTRY_COMPARE(people->shownState(), QStringLiteral("loaded"));
        // A loaded page could still be an empty one; the picture is meant to show people.
        QVERIFY(!people->shownUserIds().isEmpty());
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(product.window(), QStringLiteral("06o-community-people"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        QVERIFY(navigator->router().pop());
        // The detail page is the same object as at the start of the visit and must be back on show
        // before its tab is changed.
        QTRY_VERIFY(page->isVisible());
        page->setCurrentTab(community::CommunityDetailPageTab::activity);
        // Leaves the article open inside the panel. That needs no pop, since the panel is closed
        // as a whole right after.
        showForumArticle(product, *page);
        if (QTest::currentTestFailed()) return;
        auto* close = layer->findChild<QAbstractButton*>(QStringLiteral("desktop-utility-panel-close"));
        QVERIFY(close != nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(layer));
    }

    // The pinned development article, opened from the academy's forum tab, with its thread loaded.
    community::ForumArticleDetailPage* openPinnedForumArticle(test::TourProduct& product,
                                                              community::CommunityDetailPage& academy) {
        // Shared by the guest's visit and the signed-in one. It returns a value, and QVERIFY and
        // its relatives contain a bare return, so they cannot stand in this method directly. The
        // waits are wrapped in lambdas that return nothing, and the outcome is read from
        // currentTestFailed(). A null result means that the failure has already been reported.
        community::CommunityForumActivityTab* tab = nullptr;
        // The forum tab may come into being only when the activity tab is opened, so the pointer
        // is asked for at each try. "list" is the state in which articles are shown.
        [&] { QTRY_VERIFY((tab = academy.forumTab()) != nullptr && tab->shownState() == u"list"); }();
        if (QTest::currentTestFailed()) return nullptr;
        auto* pinned = tab->findChild<QWidget*>(QStringLiteral("community-forum-pinned-mock-article-seed-1"));
        if (pinned == nullptr) {
            // qFail() records the failure but does not leave the method, so the return has to
            // follow by hand.
            QTest::qFail("no pinned development article", __FILE__, __LINE__);
            return nullptr;
        }
        QTest::mouseClick(pinned, Qt::LeftButton, {}, QPoint(10, 10));
        community::ForumArticleDetailPage* page = nullptr;
        // The article page is not a child of the academy page, so the search starts from the
        // window that contains both.
        QWidget* panel = academy.window();
        // The order goes from the page to its content: first the page shows, then its article is
        // read, then the id confirms that the pinned one was opened, and last the thread has
        // finished loading. Only after that may callers reach into the thread.
        [&] {
            QTRY_VERIFY((page = panel->findChild<community::ForumArticleDetailPage*>()) != nullptr &&
                        page->isVisible());
            QTRY_COMPARE(page->shownState(), QStringLiteral("article"));
            QCOMPARE(page->article()->id, QStringLiteral("mock-article-seed-1"));
            QTRY_VERIFY(page->thread() != nullptr && !page->thread()->isLoading());
            QTRY_VERIFY(product.pagesAtRest());
        }();
        // Even if a page was found, it is withheld when one of the later waits failed, so that a
        // caller does not work on a page that is not ready.
        return QTest::currentTestFailed() ? nullptr : page;
    }

    // As a guest: the pinned development article with its thread collapsed and expanded, and the
    // sign-in banner where the composer would be.
    void showForumArticle(test::TourProduct& product, community::CommunityDetailPage& academy) {
        community::ForumArticleDetailPage* page = openPinnedForumArticle(product, academy);
        // The failure is already on record, so the method just leaves, and its own caller sees it
        // through currentTestFailed().
        if (page == nullptr) return;
        auto* banner = page->thread()->findChild<QWidget*>(QStringLiteral("comment-panel-info"));
        QVERIFY(banner != nullptr);
        QTRY_VERIFY(banner->isVisible());
        // The input field exists for a guest too, but hidden, with the banner in its place. The
        // signed-in walk checks the reverse on the same two widgets.
        QVERIFY(!page->thread()->findChild<QPlainTextEdit*>()->isVisible());
        QString seen = product.step(product.window(), QStringLiteral("06p-forum-article-signed-out"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        // The id of the comment that heads the thread is made from the article's id, here
        // "mock-parent-mock-article-seed-1".
        const QString parent = QStringLiteral("mock-parent-") + page->article()->id;
        page->thread()->toggleThread(parent);
        // The replies open below the parent comment and may lie outside the visible part, so the
        // list goes to its end before the picture.
        page->thread()->list()->scrollToBottom();
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(product.window(), QStringLiteral("06q-forum-article-expanded"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
    }

    // A new article of the first development academy's forum, from its palette command.
    void showForumComposer(test::TourProduct& product) {
        QWidget* focused = product.focusedWidget();
        // The bar is looked up only when it is needed as the receiver of the focus.
        if (focused == nullptr) {
            auto* bar = product.find<desktop::DesktopBookmarkBar>(QStringLiteral("desktop-bookmark-bar"));
            QVERIFY(bar != nullptr);
            bar->setFocus();
            QTRY_VERIFY((focused = product.focusedWidget()) != nullptr);
        }
        QTest::keyClick(focused, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        desktop::DesktopPaletteBody* body = nullptr;
        QTRY_VERIFY((body = product.find<desktop::DesktopPaletteBody>(QStringLiteral("desktop-command-palette"))) !=
                    nullptr);
        const std::vector<desktop::DesktopPaletteEntry> entries = body->filteredEntries();
        const auto entry = std::find_if(entries.begin(), entries.end(), [](const desktop::DesktopPaletteEntry& item) {
            return item.id == u"forum-compose";
        });
        QVERIFY(entry != entries.end());
        Q_EMIT body->chosen(*entry);
        QWidget* editor = nullptr;
        QTRY_VERIFY((editor = product.find<QWidget>(QStringLiteral("forum-article-editor"))) != nullptr &&
                    editor->isVisible());
        // The editor is a widget inside a layer. The layer is what opens and closes, so it is
        // fetched as soon as the editor shows.
        const QPointer<app::AppPanelLayer> layer = test::openPanel(product.window());
        QVERIFY(layer != nullptr);
        QTRY_VERIFY(product.pagesAtRest());
        const QString seen = product.step(product.window(), QStringLiteral("06l-forum-article-editor"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        auto* cancel = editor->findChild<QAbstractButton*>(QStringLiteral("forum-editor-cancel"));
        QVERIFY(cancel != nullptr);
        // Left by cancel with nothing written, so no article is added to the academy that later
        // steps visit.
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(layer));
    }

    // On a chapter: the submission through the bar's publish button, then the work's settings form.
    void showWorkDialogs(test::TourProduct& product, desktop::DesktopWorkWorkspaceFrame& frame,
                         const QString& title) {
        // Three dialogs over one open chapter, each closed before the next: the reader's preview,
        // the submission and the settings form. The frame is needed only for the last, which is
        // opened by a call and not by a button of the bar.
        auto* bar = product.find<desktop::DesktopBookmarkBar>(QStringLiteral("desktop-bookmark-bar"));
        QVERIFY(bar != nullptr);
        // The chapter as a reader sees it, beside the bar's Read; leaving it closes the preview only.
        QAbstractButton* read = bar->actionButton(QStringLiteral("read"));
        QVERIFY(read != nullptr);
        // The button depends on the chapter that is open and can be disabled while the chapter is
        // still being taken over, so the click waits for it.
        QTRY_VERIFY(read->isEnabled());
        QTest::mouseClick(read, Qt::LeftButton);
        QWidget* previewFrame = nullptr;
        QTRY_VERIFY((previewFrame = product.find<QWidget>(QStringLiteral("desktop-reader-phone-preview"))) != nullptr);
        const QPointer<app::AppPanelLayer> preview = test::openPanel(product.window());
        QVERIFY(preview != nullptr);
        reader::ReaderPage* previewPage = nullptr;
        QTRY_VERIFY((previewPage = previewFrame->findChild<reader::ReaderPage*>(QStringLiteral("reader-screen"))) !=
                    nullptr);
        // The page can be found before its text is there. The state "reading" means the chapter
        // has been loaded and is laid out to be read.
        QTRY_VERIFY_WITH_TIMEOUT(previewPage->controller().screenState() == reader::ReaderScreenState::reading,
                                 15000);
        QTRY_VERIFY(product.pagesAtRest());
        QString previewSeen = product.step(product.window(), QStringLiteral("07a-reader-preview"));
        QVERIFY2(previewSeen.isEmpty(), qPrintable(previewSeen));
        // Escape goes to the reader's page and not to the layer, so this also shows that the page
        // passes it on as the wish to leave.
        QTest::keyClick(previewPage, Qt::Key_Escape);
        QTRY_VERIFY(test::TourProduct::panelGone(preview));
        // The editor has to be still there behind the closed preview; the publish button that
        // follows acts on its chapter.
        QVERIFY(product.find<QWidget>(QStringLiteral("library-chapter-editor-page")) != nullptr);
        QAbstractButton* publish = bar->actionButton(QStringLiteral("publish"));
        QVERIFY(publish != nullptr);
        QTRY_VERIFY(publish->isEnabled());
        QTest::mouseClick(publish, Qt::LeftButton);
        QWidget* submit = nullptr;
        QTRY_VERIFY((submit = product.find<QWidget>(QStringLiteral("desktop-submit-work-dialog"))) !=
                    nullptr);
        QPointer<app::AppPanelLayer> layer = test::openPanel(product.window());
        QVERIFY(layer != nullptr);
        // The embedded submit page, once it has published the work and read its academies.
        submission::SubmitWorkPage* embeddedSubmit = nullptr;
        // Publishing the work and reading the academies can take longer than a page usually needs,
        // hence the thirty seconds. The page is found by its type, as it is part of the dialog
        // here and not opened by its route.
        QTRY_VERIFY_WITH_TIMEOUT((embeddedSubmit = submit->findChild<submission::SubmitWorkPage*>()) != nullptr &&
                                     !embeddedSubmit->isLoading(),
                                 30000);
        // Inside the dialog the page goes without its own bar, since the dialog already has a
        // heading and a close button.
        QVERIFY(embeddedSubmit->findChild<QWidget*>(QStringLiteral("submit-work-app-bar")) == nullptr);
        QTRY_VERIFY(product.pagesAtRest());
        QString seen = product.step(product.window(), QStringLiteral("07b-submit-work-dialog"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        auto* closeSubmit = submit->findChild<QAbstractButton*>(QStringLiteral("desktop-submit-close"));
        QVERIFY(closeSubmit != nullptr);
        QTest::mouseClick(closeSubmit, Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(layer));

        // The task begins to run at the call and stays unfinished as long as the form is open, so
        // it must not be waited for here: the wait would never end, because nobody would be there
        // to close the form.
        QCoro::Task<void> settings = frame.openWorkSettings();
        QTRY_VERIFY((layer = product.find<app::AppPanelLayer>(QStringLiteral("desktop-edit-work-dialog"))) !=
                    nullptr);
        QLineEdit* titleInput = nullptr;
        QTRY_VERIFY((titleInput = layer->findChild<QLineEdit*>(QStringLiteral("new-work-title-input"))) !=
                    nullptr);
        // The form first shows and then gets the work's data, so the title is awaited and not
        // compared once.
        QTRY_COMPARE(titleInput->text(), title);
        seen = product.step(product.window(), QStringLiteral("07c-edit-work-dialog"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        auto* closeForm = layer->findChild<QAbstractButton*>(QStringLiteral("new-work-desktop-close"));
        QVERIFY(closeForm != nullptr);
        QTest::mouseClick(closeForm, Qt::LeftButton);
        // Closing the form has to let the call return. A task that stayed open would mean that the
        // code behind the form is still waiting for an answer.
        QTRY_VERIFY(settings.isReady());
        QTRY_VERIFY(test::TourProduct::panelGone(layer));
    }

    // The bar's hand-off as a guest: the backup refuses and the dialog says why; Close leaves the chapter.
    void showHandoffDialog(test::TourProduct& product) {
        // Needs an open chapter and a guest. The dialog tries the hand-off by itself once it is
        // open, and the refusal is the result that is checked.
        auto* bar = product.find<desktop::DesktopBookmarkBar>(QStringLiteral("desktop-bookmark-bar"));
        QVERIFY(bar != nullptr);
        QAbstractButton* handoff = bar->actionButton(QStringLiteral("handoff"));
        QVERIFY(handoff != nullptr);
        QTRY_VERIFY(handoff->isEnabled());
        QTest::mouseClick(handoff, Qt::LeftButton);
        desktop::DesktopWritingHandoffDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = product.find<desktop::DesktopWritingHandoffDialog>(
                         QStringLiteral("desktop-writing-handoff-dialog"))) != nullptr);
        // While the dialog is busy its message can be one about the work in progress. The final
        // text is there only afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isBusy(), 15000);
        auto* message = dialog->findChild<QLabel*>(QStringLiteral("handoff-message"));
        QVERIFY(message != nullptr);
        // Compared with the Chinese sentence itself, which asks the user to sign in before
        // syncing. This method therefore fits a walk in Chinese only.
        QCOMPARE(message->text(), QStringLiteral("请先登录后再同步。"));
        const QPointer<app::AppPanelLayer> layer = test::openPanel(product.window());
        QVERIFY(layer != nullptr);
        QTRY_VERIFY(product.pagesAtRest());
        const QString seen = product.step(product.window(), QStringLiteral("07e-handoff-dialog"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        auto* close = dialog->findChild<QPushButton*>(QStringLiteral("handoff-close"));
        QVERIFY(close != nullptr);
        // The dialog is left through its own button, and the chapter behind it stays open for the
        // version history that follows.
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(layer));
    }

    // The AI panel from the chapter's AI menu, in its ready phase; its close button leaves the chapter as it was.
    void showAiPanel(test::TourProduct& product, QWidget& workFrame) {
        // The page is looked up inside the given frame, because another work's tab can hold an
        // editor page of the same type.
        chapter_page::LibraryChapterEditorPage* page = nullptr;
        QTRY_VERIFY((page = workFrame.findChild<chapter_page::LibraryChapterEditorPage*>()) != nullptr);
        // The content is null until the chapter has been loaded, and the next call reads the
        // menu's context from it.
        QTRY_VERIFY(page->aiEnabled() && page->content() != nullptr);
        // The action is started directly with the context that the menu would pass, without
        // opening the menu. The task lasts until the sheet is closed, so it is kept and checked at
        // the end.
        QCoro::Task<void> running =
            editor::NovelAiMenu::runAction(page->content()->aiMenuContext(), ai::AiFunctionType::continueWriting);
        ai::AiPanelSheet* sheet = nullptr;
        QTRY_VERIFY((sheet = product.find<ai::AiPanelSheet>(QStringLiteral("aiPanelSheet"))) != nullptr);
        // The sheet opens before its session has been prepared. In the ready phase it waits for
        // the user, and the picture shows the choices and not a loading state.
        QTRY_VERIFY_WITH_TIMEOUT(sheet->controller().snapshot().phase == ai::AiSessionPhase::ready, 15000);
        const QPointer<app::AppPanelLayer> layer = test::openPanel(product.window());
        QVERIFY(layer != nullptr);
        QTRY_VERIFY(product.pagesAtRest());
        const QString seen = product.step(product.window(), QStringLiteral("07d-ai-panel"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        auto* close = sheet->findChild<QPushButton*>(QStringLiteral("aiPanelFooterCancel"));
        QVERIFY(close != nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        // The end of the task shows that cancelling was understood as an answer and that the
        // action is no longer running behind the closed sheet.
        QTRY_VERIFY(running.isReady());
        QTRY_VERIFY(test::TourProduct::panelGone(layer));
    }

private Q_SLOTS:
    // One long walk as a guest over a single profile. What an early part leaves is used later: the
    // sample novel's id, the work "雪夜" with its chapter, the threads put into the sample. The
    // parts must keep their order for this reason. After each picture the text from step() has to
    // be empty, and from the list pages on a running number heads the names of the pictures.
    void walksTheFirstStartUnderTheProductTheme() {
        product_ = std::make_unique<test::TourProduct>(QStringLiteral("tour/"));
        test::TourProduct& product = *product_;
        product.start();
        if (QTest::currentTestFailed()) return;
        QWidget& window = product.window();

        // The feature slides, then consent.
        product.passOnboarding();
        if (QTest::currentTestFailed()) return;

        // The desktop bookshelf, once the sample novel it falls back to shows on it.
        QTRY_VERIFY(product.find<QWidget>(QStringLiteral("desktop-bookshelf-home")) != nullptr);
        // The buttons of the works carry the work's id after this beginning, and the id is not
        // known in advance, so a pattern finds them.
        const QRegularExpression shelvedWork(QStringLiteral("^desktop-work-main-"));
        QTRY_VERIFY_WITH_TIMEOUT(!product.find<QWidget>(QStringLiteral("desktop-bookshelf-home"))
                                      ->findChildren<QWidget*>(shelvedWork)
                                      .isEmpty(),
                                 60000);
        // The quotation of the day, read from the product's assets, heads it.
        auto* quote = product.find<desktop::DesktopDailyQuoteStrip>(QStringLiteral("desktop-daily-quote"));
        QVERIFY(quote != nullptr);
        // The strip is there before its quotation has been read, and a picture taken then would
        // show it without a text.
        QTRY_VERIFY(quote->isLoaded());
        QTRY_VERIFY(product.pagesAtRest());
        QString seen = product.step(window, QStringLiteral("04-home"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));

        // The appearance sheet, through every theme preset.
        appearance::AppBackgroundImages images(test::TourProduct::assets());
        // The sheet knows nothing of the settings by itself. It reads the appearance through
        // current and hands each change to publish, which here lead to the settings of the running
        // product. A click in the sheet so changes the real theme, which is what the loop below
        // waits for.
        appearance::AppAppearanceSheetBinding binding;
        binding.current = [&product] { return product.root().settingsInForce().appearance; };
        binding.publish = [&product](const appearance::AppAppearanceState& state) {
            product.root().settingsHolder().updateAppearance(state);
        };
        // The walk does not use the reset, so the function is there only to be callable.
        binding.restoreDefaults = [] {};
        // Taken from the theme in force before the sheet opens, so the sheet starts in the colours
        // of the page behind it.
        const controls::SharedPanelColors colours =
            controls::SharedPanelColors::fromTheme(*appearance::AppTheme::current());
        QCoro::Task<void> sheet = appearance::AppAppearanceSheetHost::show(
            app::AppSurfaceContext::of(product.engine().view()), images,
            appearance::AppAppearanceSheetHost::systemOptions(binding, colours));
        QWidget* shownSheet = nullptr;
        QTRY_VERIFY((shownSheet = product.find<QWidget>(QStringLiteral("sharedAppearanceSheet"))) != nullptr);
        // The list of presets comes from the product, so a new preset is visited without a change
        // here, and one without a card in the sheet fails with its name.
        for (const QString& preset : appearance::themePresetIds()) {
            QWidget* card = shownSheet->findChild<QWidget*>(QStringLiteral("appearanceTheme-") + preset);
            QVERIFY2(card != nullptr, qPrintable(preset));
            QTest::mouseClick(card, Qt::LeftButton);
            // The click reaches the theme by way of the settings, which takes a moment. Without
            // this wait the picture could still show the preset before and be stored under the new
            // name.
            QTRY_COMPARE(appearance::AppTheme::current()->presetId(), preset);
            seen = product.step(window, QStringLiteral("05-appearance-") + preset);
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
        }
        QTest::keyClick(shownSheet, Qt::Key_Escape);
        // show() is one task from the opening to the closing of the sheet, so its end proves that
        // Escape closed it.
        QTRY_VERIFY(sheet.isReady());
        seen = product.step(window, QStringLiteral("06-home-after-appearance"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));

        // The sample novel from the shelf: its tab, its workspace and its chapter.
        auto* shelved =
            qobject_cast<QAbstractButton*>(product.find<QWidget>(QStringLiteral("desktop-bookshelf-home"))
                                               ->findChildren<QWidget*>(shelvedWork)
                                               .first());
        QVERIFY(shelved != nullptr);
        // The beginning "desktop-work-main-" has 18 characters, and what follows them is the id:
        // "desktop-work-main-abc" gives "abc". The id is the key to the sample in the later parts.
        const QString sampleId = shelved->objectName().mid(int(qstrlen("desktop-work-main-")));
        // The shelf shows the sample as soon as its work exists, while its chapters are still
        // being imported; the tour opens it once it has them, as a reader of the shelf would.
        const auto sampleSpace = product.root().registry()->get<story::StoryWorkspaceRepository>();
        // The repository is asked at each try, and test::run() waits for the answer of each
        // question before the next try.
        QTRY_VERIFY_WITH_TIMEOUT(!test::run(sampleSpace->listChapters(sampleId)).empty(), 30000);
        shelved->click();
        // The frame is the work's own tab, named after its id, and shows before the chapter in it
        // has been read. The editor gets a wait of its own below. If that one fails, the message
        // lists the chapter widgets visible at the end of the wait.
        QTRY_VERIFY_WITH_TIMEOUT(
            product.find<QWidget>(QStringLiteral("desktop-workspace-frame-") + sampleId) != nullptr, 15000);
        // The sample's first open reads its whole book; a loaded machine needs the time.
        QTRY_VERIFY2_WITH_TIMEOUT(product.find<editor::EditorShell>(QStringLiteral("chapterEditorShell")) != nullptr,
                                  qPrintable(visibleChapterWidgets(window)), 30000);
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(window, QStringLiteral("06b-sample-work-workspace"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        // The story outline in the workspace's graph panel, beside the chapter.
        {
            auto* frame = product.find<desktop::DesktopWorkWorkspaceFrame>(QStringLiteral("desktop-workspace-frame-") +
                                                                         sampleId);
            QVERIFY(frame != nullptr);
            // The panel opens within the workspace and does not cover it. The task is kept, and
            // its end is checked once the content is there.
            QCoro::Task<void> opening = frame->openPanel(desktop::DesktopWorkPanel::outline);
            library::LibraryGraphPage* panelPage = nullptr;
            // Three conditions that come true one after the other: the page exists, it shows the
            // outline and not another of its views, and the outline's state has been read. They
            // are joined by &&, so the later ones are asked only when the pointer is good.
            QTRY_VERIFY_WITH_TIMEOUT(
                (panelPage = frame->findChild<library::LibraryGraphPage*>(QStringLiteral("library-graph-page"))) !=
                        nullptr &&
                    panelPage->body()->shown() == library::LibraryGraphDetailBody::Shown::rhythmOutline &&
                    panelPage->body()->rhythmWorkspace()->isOutlineStateReady(),
                30000);
            QTRY_VERIFY(opening.isReady());
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("06b-sample-outline-panel"));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            QTest::mouseClick(panelPage->findChild<QAbstractButton*>(QStringLiteral("desktop-graph-panel-close")),
                              Qt::LeftButton);
            // First the frame forgets its panel, then the page itself goes. The second wait
            // matters because later parts look for a page of this very type and must not find the
            // closed one.
            QTRY_VERIFY(!frame->activePanel().has_value());
            QTRY_VERIFY(frame->findChild<library::LibraryGraphPage*>() == nullptr);

            // The sample's threads in the foreshadowing panel, then its plot events in the workbench panel.
            test::seedSampleStoryThreads(*sampleSpace->storyRepository(), sampleId);
            // The threads were put into the store just before this call, so the board reads them
            // when it opens. Opened first, it might show the sample without them.
            QCoro::Task<void> board = frame->openPanel(desktop::DesktopWorkPanel::foreshadowing);
            story_bible::ForeshadowingBoardPage* boardPanel = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT(
                (boardPanel = frame->findChild<story_bible::ForeshadowingBoardPage*>()) != nullptr &&
                    !boardPanel->state().loading && boardPanel->state().data.has_value(),
                30000);
            // Loaded data can still be without findings. This makes sure that the seeded threads
            // gave the board something to show.
            QVERIFY(!boardPanel->state().data->findings.empty());
            QTRY_VERIFY(board.isReady());
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("06c-sample-foreshadowing-panel"));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            // Closed by the frame's method this time, where the outline panel was closed by its
            // button; both ways must leave the frame without an active panel.
            frame->closePanel();
            QTRY_VERIFY(!frame->activePanel().has_value());
            // The helper follows the rule of step(): an empty text means that all its pictures
            // passed. It has to leave the panel closed, which the wait after it confirms.
            seen = test::tourTheCharacterLibraryPanel(product, window, *frame);
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            QTRY_VERIFY(!frame->activePanel().has_value());

            QCoro::Task<void> workbench = frame->openPanel(desktop::DesktopWorkPanel::aiWorkbench);
            library::LibraryAiWorkbenchPanel* workbenchPanel = nullptr;
            // The panel is there before its body is built, and the body is needed at once to
            // choose a tab.
            QTRY_VERIFY_WITH_TIMEOUT((workbenchPanel = frame->findChild<library::LibraryAiWorkbenchPanel*>()) != nullptr &&
                                         workbenchPanel->body() != nullptr,
                                     15000);
            workbenchPanel->body()->selectTab(library::LibraryAiWorkbenchBody::kEventsTabKey);
            story_bible::LibraryEventsPage* events = nullptr;
            // The seed gives the sample three plot events, and the page must list them all. The
            // count also tells this page apart from one that has finished loading without any.
            QTRY_VERIFY_WITH_TIMEOUT((events = workbenchPanel->findChild<story_bible::LibraryEventsPage*>()) != nullptr &&
                                         !events->isLoading() && events->events()->rowCount() == 3,
                                     15000);
            QTRY_VERIFY(workbench.isReady());
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("06d-sample-plot-events"));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            // The health check runs over the sample novel's own story data.
            workbenchPanel->body()->selectTab(library::LibraryAiWorkbenchBody::kHealthTabKey);
            // Choosing the tab starts the check, and the state moves to Reported when the result
            // is there. Only that state has a report to picture.
            auto* health = workbenchPanel->findChild<library::LibraryAiWorkbenchGraphHealthTab*>();
            QVERIFY(health != nullptr);
            QTRY_COMPARE_WITH_TIMEOUT(health->state(), library::LibraryAiWorkbenchGraphHealthTab::State::Reported, 15000);
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("06e-sample-graph-health"));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            // The pending-review and history tabs embed the inbox and the history of the sample.
            test::showAiReviewTabs(product, window, *workbenchPanel);
            // The helper fails through QTest and returns nothing, so the result is asked for here.
            if (QTest::currentTestFailed()) return;
            frame->closePanel();
            QTRY_VERIFY(!frame->activePanel().has_value());
            // The whole-book analysis starts from the book-analysis panel; a guest is sent to sign in.
            test::showBookAnalysisStart(product, window, *frame);
            if (QTest::currentTestFailed()) return;
        }
        // The author's caret in the chapter, where the chords are pressed.
        product.find<editor::EditorShell>(QStringLiteral("chapterEditorShell"))
            ->view()
            .setFocus(Qt::MouseFocusReason);
        // The method sends its first chord to the widget with the focus, which is why the caret
        // was put into the editor just before.
        showDesktopCommands(product);
        if (QTest::currentTestFailed()) return;

        // A chapter opened by its route: what is typed reaches the chapter file.
        const auto workspace = product.root().registry()->get<story::StoryWorkspaceRepository>();
        // This work belongs to the tour and not to the sample. It is made through the repository,
        // with one chapter and one sentence, so the text in the editor is known exactly when
        // something is typed after it.
        library::NouvraWorkDraft draft;
        draft.title = QStringLiteral("雪夜");
        const library::NouvraWork work = test::run(workspace->createWork(draft));
        const library::NouvraChapter chapter =
            test::run(workspace->addChapter(QStringLiteral("风起"), work.id));
        // Saved before the route is opened, so the editor loads this sentence. Saved afterwards,
        // it could be overwritten by the editor or not be shown at all.
        test::run(
            workspace->saveChapterMarkdownDocument(chapter.id, QStringLiteral("他推开门，雪已经积了很厚。")));
        // Both ids go in with one call of arg(), which replaces the two markers together. In a
        // chain, a percent sign inside the first id could be taken for the second marker.
        product.root().router()->go(QStringLiteral("/library/work/%1/chapter/%2").arg(work.id, chapter.id));
        // In the work's own tab.
        QWidget* workFrame = nullptr;
        QTRY_VERIFY((workFrame = product.find<QWidget>(QStringLiteral("desktop-workspace-frame-") +
                                                       work.id)) != nullptr);
        editor::EditorShell* shell = nullptr;
        // The search starts at this work's frame. The sample's tab still exists and has an editor
        // of the same name, which the whole product would offer as well.
        QTRY_VERIFY((shell = workFrame->findChild<editor::EditorShell*>(
                         QStringLiteral("chapterEditorShell"))) != nullptr);
        editor::EditorState& text = shell->view().state();
        // The caret is put after the last character of the first block, {0} being the path to it.
        // The typed text so follows the saved sentence: "他推开门，雪已经积了很厚。甲乙".
        text.setSelection(editor::Selection::collapsed({0}, text.document().nodeAt({0}).textLength()));
        shell->view().setFocus();
        // A commit as an input method sends it, without key presses, because that is how Chinese
        // text reaches the editor.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("甲乙"));
        QApplication::sendEvent(&shell->view(), &commit);
        // Reads the stored document and not the editor. The editor saves in its own time after the
        // typing, so the question is repeated for up to ten seconds; a missing document counts as
        // an empty text and keeps the wait going.
        QTRY_VERIFY_WITH_TIMEOUT(test::run(workspace->getChapterMarkdownDocument(chapter.id))
                                     .value_or(QString())
                                     .contains(u"甲乙"),
                                 10000);
        seen = product.step(window, QStringLiteral("07-chapter-editor"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        showAiPanel(product, *workFrame);
        if (QTest::currentTestFailed()) return;
        test::showChapterGenerationSheets(product, *workFrame, *workspace, chapter.id);
        if (QTest::currentTestFailed()) return;
        // The frame was found as a plain widget. The cast gives the type with openWorkSettings(),
        // and null if the name were carried by something else.
        auto* frame = qobject_cast<desktop::DesktopWorkWorkspaceFrame*>(workFrame);
        QVERIFY(frame != nullptr);
        showWorkDialogs(product, *frame, work.title);
        if (QTest::currentTestFailed()) return;
        showHandoffDialog(product);
        if (QTest::currentTestFailed()) return;

        // Its versions, reached through the chapter's more-actions menu.
        test::run(workspace->saveChapterSnapshot(chapter.id, QStringLiteral("他推开门。"),
                                                 QStringLiteral("autosave")));
        // The snapshot stored just before gives the history one entry to show. It holds a shorter
        // text than the chapter, so the entry differs from what the editor has now.
        auto* page =
            product.find<chapter_page::LibraryChapterEditorPage>(QStringLiteral("library-chapter-editor-page"));
        QVERIFY(page != nullptr);
        // No position is given for the menu. The task lasts through the menu and the dialog that
        // follows from it, up to the dialog's closing.
        QCoro::Task<void> more = page->openDesktopChapterMoreActions(std::nullopt);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
        // A popup is a window of its own and does not appear in the picture of the product's
        // window, so it is saved separately.
        test::saveProductScreenshot(*menu, QStringLiteral("tour/08-chapter-more-actions"));
        const QList<QAction*> entries = menu->actions();
        // The action's number is kept in the entry's data. Comparing the numbers and not the words
        // keeps the search free of the language.
        const auto history = std::find_if(entries.begin(), entries.end(), [](QAction* entry) {
            return chapter_page::ReaderEditorMoreAction(entry->data().toInt()) ==
                   chapter_page::ReaderEditorMoreAction::historyVersions;
        });
        QVERIFY(history != entries.end());
        // The active action is the one Return triggers, so it is set before the key is sent to the
        // menu.
        menu->setActiveAction(*history);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(product.find<QWidget>(QStringLiteral("reader-editor-history-list")) != nullptr);
        seen = product.step(window, QStringLiteral("09-chapter-version-history"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        auto* dialog = product.find<app::AppPanelLayer>(QStringLiteral("desktop-chapter-options-dialog"));
        QVERIFY(dialog != nullptr);
        dialog->dismiss();
        // Dismissing the dialog has to end the task that began with the menu.
        QTRY_VERIFY(more.isReady());

        // The library's list pages, the mine page and the new-work form, each by its route.
        const std::pair<const char*, const char*> listPages[] = {
            {"/library/genre/long-novel", "library-genre-page"},
            {"/library/archive", "library-archive-page"},
            {"/library/trash", "library-trash-page"},
            {"/search", "library-search-page"},
            {"/library/model-essays", "library-model-essays-page"},
            {"/mine", "library-mine-page"},
            {"/stats", "stats-page"},
            {"/settings", "app-settings-page"},
            {"/settings/group/workspace", "app-settings-page"},
            {"/new-work/long-novel", "library-new-work-page"},
            {"/user/profile", "user-profile-page"},
            {"/user/legacy-card", "legacy-user-card-page"},
            // The legacy file imports, waiting for a file.
            {"/settings/migration/legacy-cloud-file", "legacy-cloud-file-page"},
            {"/settings/migration/legacy-archive-file", "legacy-archive-file-page"},
            // The migration centre as a guest: the ways in, the desktop scan and the sign-in card.
            {"/settings/migration/legacy-center", "legacy-migration-center-page"},
            // A guest meets the sign-in prompt.
            {"/cloud-space", "cloud-space-page"},
            // Reached by its path only: the permission and, signed out, why there is no push status.
            {"/dev/notifications", "notification-dev-test-page"}};
        // Counts the pictures from here to the end of the walk. The seventeen pages of the table
        // take 10 to 26, so the first picture is "10-library-genre-page" and the next part begins
        // at 27. A new page in the table moves the numbers of all later pictures. Helpers get the
        // counter as well, so that their pictures fit into the row.
        int number = 10;
        for (const auto& [location, name] : listPages) {
            // go() puts the new place where the old one was and does not pile the pages up, so
            // this loop needs no way back.
            product.root().router()->go(QString::fromLatin1(location));
            // Two entries share the name "app-settings-page": the settings and one of their
            // groups. For the second of them this wait can be met by the page before, and the wait
            // for resting pages below covers the change.
            QTRY_VERIFY_WITH_TIMEOUT(product.find<QWidget>(QString::fromLatin1(name)) != nullptr, 15000);
            if (QString::fromLatin1(name) == u"library-model-essays-page") {
                // The first visit imports the sample novel before it lists it.
                QTRY_VERIFY_WITH_TIMEOUT(product.showsArea(QStringLiteral("work-card-essay-shushan-en")) ||
                                             product.showsArea(QStringLiteral("work-card-essay-shushan")),
                                         30000);
            }
            if (QString::fromLatin1(name) == u"library-search-page") {
                // The works to search come in from the database after the page is shown.
                QTRY_VERIFY(!product.find<library::LibrarySearchPage>(QStringLiteral("library-search-page"))
                                 ->shownWorks()
                                 .empty());
            }
            if (QString::fromLatin1(name) == u"notification-dev-test-page") {
                // The status line comes after the page, when the question about the push service
                // has been answered or refused.
                QTRY_VERIFY(product.find<QWidget>(QStringLiteral("notification-dev-status")) != nullptr &&
                            product.find<QWidget>(QStringLiteral("notification-dev-status"))->isVisible());
            }
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-%2").arg(number++).arg(QString::fromLatin1(name)));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
        }

        // The migration centre from the settings' entry: the scan finds an old desktop
        // profile under the tour's config folder, and the archive card opens the archive page.
        {
            // The folder is read from the environment, as the scan's result is compared with a
            // path below it. The bytes of an environment variable are in the system's encoding,
            // hence fromLocal8Bit().
            const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
            // An empty folder tree is enough for the scan to report a profile: it looks at the
            // places and not, at this point, at the data in them. It has to exist before the scan
            // button is clicked.
            QVERIFY(QDir().mkpath(config + QStringLiteral("/Quillory/Local Storage/leveldb")));
            product.root().router()->go(QStringLiteral("/settings/group/workspace"));
            QWidget* entry = nullptr;
            QTRY_VERIFY((entry = product.find<QWidget>(
                             QStringLiteral("settings-item-legacy-migration.entry"))) != nullptr &&
                        entry->isVisible());
            QTRY_VERIFY(product.pagesAtRest());
            QTest::mouseClick(entry, Qt::LeftButton);
            QAbstractButton* scan = nullptr;
            QTRY_VERIFY((scan = product.find<QAbstractButton>(QStringLiteral("legacy-desktop-scan"))) !=
                            nullptr &&
                        scan->isVisible());
            // The result is numbered from 0, so "legacy-desktop-scan-result-0" is the first
            // profile found.
            scan->click();
            QLabel* found = nullptr;
            QTRY_VERIFY((found = product.find<QLabel>(QStringLiteral("legacy-desktop-scan-result-0"))) !=
                            nullptr &&
                        found->isVisible());
            // Two things are expected in the line: where the profile lies and which of its folders
            // was recognised. The text itself is given as the message, so a failure shows what the
            // scan found in its place.
            QVERIFY2(found->text().contains(config + QStringLiteral("/Quillory")), qPrintable(found->text()));
            QVERIFY2(found->text().contains(u"Local Storage"), qPrintable(found->text()));
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-legacy-migration-center-scanned").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            auto* archive = product.find<QAbstractButton>(QStringLiteral("legacy-migration-center-archive"));
            QVERIFY(archive != nullptr);
            // The card is clicked after the scan, with its result still on the page, and leads on
            // to the same page that the table above opened by its route.
            QTest::mouseClick(archive, Qt::LeftButton);
            QTRY_VERIFY(product.find<QWidget>(QStringLiteral("legacy-archive-file-page")) != nullptr &&
                        product.find<QWidget>(QStringLiteral("legacy-archive-file-page"))->isVisible());
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-legacy-archive-file-from-center").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
        }

        // The old cloud backups from the settings' cloud entry: a guest's start fails with
        // "auth_required", and the manual import leads to the cloud-file page.
        {
            // The workspace group holds both entries, so the walk goes back to it and does not
            // continue from the archive page.
            product.root().router()->go(QStringLiteral("/settings/group/workspace"));
            QWidget* entry = nullptr;
            QTRY_VERIFY((entry = product.find<QWidget>(QStringLiteral("settings-item-legacy-migration.cloud-backup-entry"))) !=
                            nullptr &&
                        entry->isVisible());
            QTRY_VERIFY(product.pagesAtRest());
            QTest::mouseClick(entry, Qt::LeftButton);
            QAbstractButton* start = nullptr;
            QTRY_VERIFY((start = product.find<QAbstractButton>(QStringLiteral("legacy-cloud-recovery-start"))) != nullptr &&
                        start->isVisible());
            // Pictured before the start button is pressed, so that the offer and the refusal each
            // have a picture.
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-legacy-cloud-recovery").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            QTest::mouseClick(start, Qt::LeftButton);
            QLabel* code = nullptr;
            QTRY_VERIFY((code = product.find<QLabel>(QStringLiteral("legacy-cloud-recovery-support-code"))) != nullptr &&
                        code->isVisible());
            // The code is what the user would pass on when asking for help. It has to name the
            // real reason, the missing sign-in, and not a general failure.
            QVERIFY2(code->text().contains(u"auth_required"), qPrintable(code->text()));
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-legacy-cloud-recovery-signed-out").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            auto* manual = product.find<QAbstractButton>(QStringLiteral("legacy-cloud-recovery-manual"));
            QVERIFY(manual != nullptr);
            // A guest cannot fetch the backups but can still bring a file, so this way out must
            // work after the refusal too.
            QTest::mouseClick(manual, Qt::LeftButton);
            QTRY_VERIFY(product.find<QWidget>(QStringLiteral("legacy-cloud-file-page")) != nullptr &&
                        product.find<QWidget>(QStringLiteral("legacy-cloud-file-page"))->isVisible());
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-legacy-cloud-file-from-recovery").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
        }

        // The avatar crop sheet as the account pages open it, over the profile page.
        {
            product.root().router()->go(QStringLiteral("/user/profile"));
            QWidget* profilePage = nullptr;
            QTRY_VERIFY((profilePage = product.find<QWidget>(QStringLiteral("user-profile-page"))) != nullptr);
            const std::shared_ptr<user::UserAvatarServices> avatars =
                product.root().registry()->get<user::UserAvatarServices>();
            // The picture is drawn here and not loaded, so the step needs no image file. It is
            // wider than high, 640 by 480, with a disc of radius 110 around (320, 220), which
            // covers 210 to 430 across and 110 to 330 down and gives the crop frame something to
            // see.
            QImage picture(640, 480, QImage::Format_RGB32);
            QPainter painter(&picture);
            QLinearGradient sky(0, 0, 640, 480);
            sky.setColorAt(0, QColor(0x3a, 0x6e, 0xa5));
            sky.setColorAt(1, QColor(0xf2, 0xc1, 0x7d));
            painter.fillRect(picture.rect(), sky);
            painter.setBrush(QColor(0xfa, 0xf3, 0xe0));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPoint(320, 220), 110, 110);
            // The painter has to be finished before the image is used, as drawing may still be
            // pending until then.
            painter.end();
            QByteArray png;
            // The buffer writes the PNG straight into the byte array, in the form in which a
            // picked file would arrive.
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
            // The task stays open with the sheet and ends with the cropped bytes or with nothing.
            // The profile page is given as the place over which the sheet opens.
            QCoro::Task<std::optional<QByteArray>> cropping = avatars->cropImage(profilePage, png, {});
            QPointer<app::AppPanelLayer> layer;
            QTRY_VERIFY((layer = quillory::test::openPanel(window)) != nullptr);
            QTRY_VERIFY(product.pagesAtRest());
            // Faded in.
            QTRY_VERIFY(layer->graphicsEffect() == nullptr && layer->card()->graphicsEffect() == nullptr);
            seen = product.step(window, QStringLiteral("%1-avatar-crop-sheet").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            auto* cancel = layer->findChild<QAbstractButton*>(QStringLiteral("cropCancel"));
            QVERIFY(cancel != nullptr);
            QTest::mouseClick(cancel, Qt::LeftButton);
            QTRY_VERIFY(test::TourProduct::panelGone(layer));
            // After cancel the task must come to an end without a picture. A task can be moved but
            // not copied, hence std::move.
            QVERIFY(!quillory::test::run(std::move(cropping)).has_value());
        }

        // The about pages, each by its route; the changelog and the feedback lists wait for their answers.
        const std::pair<const char*, settings::SettingsAboutPageKind> aboutPages[] = {
            {"/settings/about/about-us", settings::SettingsAboutPageKind::AboutUs},
            {"/settings/about/help", settings::SettingsAboutPageKind::Help},
            {"/settings/about/share", settings::SettingsAboutPageKind::Share},
            {"/settings/about/creative-tools", settings::SettingsAboutPageKind::CreativeTools},
            {"/settings/about/contact", settings::SettingsAboutPageKind::Contact},
            {"/settings/about/terms", settings::SettingsAboutPageKind::Terms},
            {"/settings/about/changelog", settings::SettingsAboutPageKind::Changelog},
            {"/settings/about/feedback", settings::SettingsAboutPageKind::Feedback},
            {"/settings/about/feedback-reward", settings::SettingsAboutPageKind::FeedbackReward}};
        // The nine pages share one class and one object name, so the kind has to be compared as
        // well. Without that, the page of the round before would be taken for the new one.
        for (const auto& [location, kind] : aboutPages) {
            product.root().router()->go(QString::fromLatin1(location));
            settings::AppSettingsAboutPage* about = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT(
                (about = product.find<settings::AppSettingsAboutPage>(QStringLiteral("settings-about-page"))) !=
                        nullptr &&
                    about->kind() == kind,
                15000);
            // The three sections that load something each belong to some of the pages only.
            // findChild() gives null on the others, and the wait is skipped there, so the loop
            // needs no list of which page waits for what.
            if (auto* changelog = about->findChild<settings::SettingsChangelogSection*>()) {
                QTRY_VERIFY_WITH_TIMEOUT(!changelog->isLoading(), 15000);
            }
            if (auto* centre = about->findChild<settings::FeedbackCenterSection*>()) {
                QTRY_VERIFY_WITH_TIMEOUT(!centre->isLoading(settings::FeedbackCenterSection::AllTab), 15000);
            }
            if (auto* reward = about->findChild<settings::SettingsFeedbackRewardSection*>()) {
                QTRY_VERIFY_WITH_TIMEOUT(!reward->isLoadingClaim(), 15000);
            }
            QTRY_VERIFY(product.pagesAtRest());
            // The picture is named after the page's route name, which the product derives from the
            // kind.
            const QString route = settings::settingsAboutRouteName(kind);
            seen = product.step(window, QStringLiteral("%1-%2").arg(number++).arg(route));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
        }

        // The cover settings, by its route.
        product.root().router()->go(QStringLiteral("/cover-settings"));
        cover::CoverSettingsPage* coverSettings = nullptr;
        // The page shows its controls before the stored settings have been read; loaded turns true
        // after that.
        QTRY_VERIFY_WITH_TIMEOUT((coverSettings = product.find<cover::CoverSettingsPage>(
                                      QStringLiteral("cover-settings-page"))) != nullptr &&
                                     coverSettings->state().loaded,
                                 15000);
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(window, QStringLiteral("%1-cover-settings").arg(number++));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));

        // The hand-off wait page a scanned link opens, signed out: it asks for the sign-in first.
        product.root().router()->go(QStringLiteral("/writing-handoff/") + QStringLiteral("Zx9fQ2bL7mTn4Rv8Kd1Hs6Wj3Yp0Ac5E"));
        cloud_backup::WritingHandoffWaitPage* handoffWait = nullptr;
        // The page decides by itself whether a sign-in is needed. A guest who opens the link must
        // reach that decision and not stay in the waiting state meant for an account.
        QTRY_VERIFY_WITH_TIMEOUT((handoffWait = product.find<cloud_backup::WritingHandoffWaitPage>(
                                      QStringLiteral("writing-handoff-wait-page"))) != nullptr &&
                                     handoffWait->needsSignIn(),
                                 15000);
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(window, QStringLiteral("%1-writing-handoff-wait").arg(number++));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));

        // The AI settings from their item on the settings page: each group, then the whole-book tab.
        {
            // Starts at the settings page and follows its item, so that both the item and the
            // route it leads to are covered; the path is compared once the page is there.
            product.root().router()->go(QStringLiteral("/settings"));
            QWidget* item = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((item = product.find<QWidget>(
                                          QStringLiteral("settings-nav-shortcut.ai.module.ai.settings"))) != nullptr,
                                     15000);
            QTRY_VERIFY(product.pagesAtRest());
            QTest::mouseClick(item, Qt::LeftButton);
            ai::AiPromptConfigPage* aiPage = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT(
                (aiPage = product.find<ai::AiPromptConfigPage>(QStringLiteral("ai-prompt-config-page"))) != nullptr &&
                    !aiPage->isLoading(),
                15000);
            QCOMPARE(product.root().router()->currentPath(), QStringLiteral("/settings/ai-prompt"));
            // Shared by the loop and the two single tabs after it. It takes everything by
            // reference, so the counter and the text of the last check go on across the calls. It
            // returns nothing, which lets the QTRY macros stand in it, and its callers ask for a
            // failure themselves.
            const auto showGroup = [&](int group, const QString& picture) {
                QTRY_COMPARE(aiPage->currentGroup(), group);
                QTRY_VERIFY(product.pagesAtRest());
                // A change of group fades the new view in, and that is separate from the resting
                // of the pages.
                QTRY_VERIFY(!aiPage->groupView(group)->isFading());
                seen = product.step(window, QStringLiteral("%1-%2").arg(number++).arg(picture));
                QVERIFY2(seen.isEmpty(), qPrintable(seen));
            };
            // The six groups are numbered 0 to 5, and the same number is in the name of the tab's
            // button and in the picture's name. After the list pages the counter stands at 44
            // here, so they become 44 to 49.
            for (int group = 0; group < 6; ++group) {
                QTest::mouseClick(aiPage->findChild<QAbstractButton*>(
                                      QStringLiteral("ai-prompt-config-group-tab-%1").arg(group)),
                                  Qt::LeftButton);
                showGroup(group, QStringLiteral("ai-prompt-group-%1").arg(group));
                if (QTest::currentTestFailed()) return;
            }
            QTest::mouseClick(aiPage->findChild<QAbstractButton*>(QStringLiteral("ai-prompt-config-group-tab-1")),
                              Qt::LeftButton);
            QTest::mouseClick(
                aiPage->findChild<QAbstractButton*>(QStringLiteral("ai-prompt-config-action-tab-wholeBookOverview")),
                Qt::LeftButton);
            // The loop ended on group 5, so group 1 is chosen again first, and within it the tab
            // for the whole book. The name of the content shows that the inner tab changed as
            // well, which the group's number alone would not tell.
            QTRY_COMPARE(aiPage->groupView(1)->currentContent()->objectName(),
                         QStringLiteral("ai-whole-book-analysis-tab"));
            showGroup(1, QStringLiteral("ai-prompt-whole-book"));
            if (QTest::currentTestFailed()) return;
            // The polish tab with its surrounding-text card.
            QTest::mouseClick(aiPage->findChild<QAbstractButton*>(QStringLiteral("ai-prompt-config-group-tab-2")),
                              Qt::LeftButton);
            QTest::mouseClick(aiPage->findChild<QAbstractButton*>(QStringLiteral("ai-prompt-config-action-tab-polish")),
                              Qt::LeftButton);
            // The polish tab is awaited by its content too, because group 2 may still show the tab
            // it had during the loop.
            QTRY_COMPARE(aiPage->groupView(2)->currentContent()->objectName(), QStringLiteral("ai-recipe-tab-polish"));
            showGroup(2, QStringLiteral("ai-prompt-editor-polish"));
            if (QTest::currentTestFailed()) return;
        }
        // The photo services' keys, by their route.
        product.root().router()->go(QStringLiteral("/settings/photo-search"));
        settings::PhotoSearchSettingsPage* photoSearch = nullptr;
        // The save button comes on when the stored keys have been read, so an enabled button means
        // that the form is complete.
        QTRY_VERIFY_WITH_TIMEOUT((photoSearch = product.find<settings::PhotoSearchSettingsPage>(
                                      QStringLiteral("photo-search-settings-page"))) != nullptr &&
                                     photoSearch->findChild<QPushButton*>(QStringLiteral("photo-search-save"))->isEnabled(),
                                 15000);
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(window, QStringLiteral("%1-settings-photo-search").arg(number++));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        // The picture and colour collections of the work written above, by their routes.
        for (const char* kind : {"picture", "color"}) {
            // Both kinds open the same page, and only the value in the address differs. The second
            // round must therefore compare the kind too, or it would be content with the picture
            // collection left from the first.
            product.root().router()->go(
                QStringLiteral("/collection-%1?workId=%2").arg(QString::fromLatin1(kind), work.id));
            cover::CoverCollectionPage* collection = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT(
                (collection = product.find<cover::CoverCollectionPage>(QStringLiteral("cover-collection-page"))) !=
                        nullptr &&
                    cover::coverCollectionKindName(collection->kind()) == QString::fromLatin1(kind) &&
                    !collection->state().loading && collection->catalogueLoaded(),
                15000);
            // The catalogue is a list that is loaded first, and its previews come after it one by
            // one. The picture waits until none is outstanding.
            QTRY_COMPARE_WITH_TIMEOUT(collection->catalogue().previewsLoading(), 0, 15000);
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-cover-collection-%2").arg(number++).arg(QString::fromLatin1(kind)));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
        }

        // The work page: writing and reading with the chapter in its list, then its plot and people.
        const std::pair<const char*, const char*> workSections[] = {
            {"", "library-work-page"},
            {"?tab=read", "library-work-read"},
            {"?tab=design", "library-work-plot"},
            {"?tab=characters", "library-work-people"}};
        // The four rounds open the same work page on different tabs. The name in the table is used
        // for the picture only; what shows that a tab is ready is chosen in the branches below.
        for (const auto& [tab, name] : workSections) {
            product.root().router()->go(
                QStringLiteral("/library/work/%1%2").arg(work.id, QString::fromLatin1(tab)));
            // The writing and reading tabs both list the chapters, so the tile of the tour's own
            // chapter is their sign. The empty text stands for the page without a tab in its
            // address, which is the writing tab.
            if (*tab == 0 || QByteArray(tab) == "?tab=read") {
                QTRY_VERIFY_WITH_TIMEOUT(
                    product.find<QWidget>(QStringLiteral("chapter-tile-") + chapter.id) != nullptr, 15000);
            } else if (QByteArray(tab) == "?tab=design") {
                QTRY_VERIFY_WITH_TIMEOUT(
                    product.find<QWidget>(QStringLiteral("work-plot-overview")) != nullptr, 15000);
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(
                    product.find<QWidget>(QStringLiteral("design-graph-entry-bond")) != nullptr, 15000);
            }
            if (QString::fromLatin1(name) == u"notification-dev-test-page") {
                QTRY_VERIFY(product.find<QWidget>(QStringLiteral("notification-dev-status")) != nullptr &&
                            product.find<QWidget>(QStringLiteral("notification-dev-status"))->isVisible());
            }
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-%2").arg(number++).arg(QString::fromLatin1(name)));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
        }

        // The work's cover workbench, from the work page's cover chooser.
        product.root().router()->go(QStringLiteral("/library/work/%1").arg(work.id));
        // Back on the writing tab, as the loop ended on the people. The cover chooser of the work
        // page is opened from here.
        QTRY_VERIFY_WITH_TIMEOUT(product.find<QWidget>(QStringLiteral("chapter-tile-") + chapter.id) != nullptr, 15000);
        QTRY_VERIFY(product.pagesAtRest());
        test::walkCoverWorkbench(product, number);
        // The cover chooser of a work with a story to draw from, and its AI sheet.
        test::showCoverChooserAndAiSheet(product, window, *workspace, number);
        // This helper and the next one take the counter along and report failures through QTest,
        // so each is followed by the question whether it failed.
        if (QTest::currentTestFailed()) return;
        test::showCoverPickerEntry(product, window, number);
        if (QTest::currentTestFailed()) return;

        // The work's AI inbox with one pending suggestion, on its own route.
        {
            test::seedPendingSuggestion(*workspace, work.id, chapter.id);
            // The suggestion was put into the store just before, so the inbox finds it when it
            // reads the work. Without it the list this step waits for would have nothing to show.
            product.root().router()->go(QStringLiteral("/library/work/%1/ai-inbox").arg(work.id));
            QTRY_VERIFY_WITH_TIMEOUT(product.find<QWidget>(QStringLiteral("ai-inbox-list")) != nullptr, 15000);
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-library-ai-inbox").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
        }

        // The work's analysis history with one finished whole-book run, on its own route.
        {
            test::seedFinishedAnalysisRun(*workspace, work.id);
            // The finished run is written straight into the store, so the history can be shown
            // without an analysis ever having been made.
            product.root().router()->go(QStringLiteral("/library/work/%1/analysis-history").arg(work.id));
            QTRY_VERIFY_WITH_TIMEOUT(product.find<QWidget>(QStringLiteral("analysis-history-list")) != nullptr, 15000);
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-library-analysis-history").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
        }

        // The sample novel's outline: a stage opens the node reader; then its first chapter's summary sheet.
        {
            product.root().router()->go(QStringLiteral("/library/work/%1?tab=design").arg(sampleId));
            QAbstractButton* stage = nullptr;
            // The sample's plot page is built from a whole book, so its first stage button gets
            // thirty seconds.
            QTRY_VERIFY_WITH_TIMEOUT((stage = product.find<QAbstractButton>(
                                          QStringLiteral("rhythm-preview-stage-preview-0"))) != nullptr,
                                     30000);
            QTRY_VERIFY(product.pagesAtRest());
            QTest::mouseClick(stage, Qt::LeftButton);
            QPointer<app::AppPanelLayer> layer;
            // The layer variable is used once more below for the chapter's summary sheet, after
            // the first sheet has gone.
            QTRY_VERIFY((layer = test::openPanel(window)) != nullptr);
            QVERIFY(layer->findChild<QWidget*>(QStringLiteral("rhythm-node-reader-sheet")) != nullptr);
            // A sheet fades in through a graphics effect on the layer and on its card, and each
            // effect is removed when the fade is over. No effect on either means that the picture
            // shows the full colours.
            QTRY_VERIFY(layer->graphicsEffect() == nullptr && layer->card()->graphicsEffect() == nullptr);
            seen = product.step(window, QStringLiteral("%1-rhythm-node-reader").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            layer->dismiss();
            QTRY_VERIFY(test::TourProduct::panelGone(layer));

            // The outline card's more button opens the story outline on its own page.
            QAbstractButton* outlineMore = nullptr;
            QTRY_VERIFY((outlineMore = product.find<QAbstractButton>(QStringLiteral("work-outline-more"))) != nullptr);
            QTest::mouseClick(outlineMore, Qt::LeftButton);
            // The helper waits until the outline page is complete and gives null if it does not
            // come, so the result has to be checked before the picture.
            library::LibraryGraphPage* graphPage = test::waitForOutlinePage(product);
            QVERIFY(graphPage != nullptr);
            seen = product.step(window, QStringLiteral("%1-library-graph").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));

            // The world card's more button opens the sample's world settings on the design graph page.
            product.root().router()->go(QStringLiteral("/library/work/%1?tab=design").arg(sampleId));
            QAbstractButton* worldMore = nullptr;
            // The button can be disabled while the world settings are being read, and a click on
            // it would be lost.
            QTRY_VERIFY_WITH_TIMEOUT((worldMore = product.find<QAbstractButton>(QStringLiteral("work-world-more"))) !=
                                             nullptr &&
                                         worldMore->isEnabled(),
                                     15000);
            QTRY_VERIFY(product.pagesAtRest());
            QTest::mouseClick(worldMore, Qt::LeftButton);
            library::LibraryGraphPage* worldPage = nullptr;
            // Here the same page class is expected to show a different view than before. The
            // conditions ask for the world view and for at least one entry in it, so neither the
            // outline page from the step before nor an empty world would pass.
            QTRY_VERIFY_WITH_TIMEOUT(
                (worldPage = product.find<library::LibraryGraphPage>(QStringLiteral("library-graph-page"))) != nullptr &&
                    worldPage->body()->worldView() != nullptr &&
                    worldPage->body()->worldView()->workspace()->totalEntryCount() > 0,
                30000);
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-sample-world-graph").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));

            // The people tab's relationship more button opens the sample's relationships there too.
            product.root().router()->go(QStringLiteral("/library/work/%1?tab=characters").arg(sampleId));
            QAbstractButton* bondMore = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((bondMore = product.find<QAbstractButton>(
                                          QStringLiteral("work-relationship-more"))) != nullptr &&
                                         bondMore->isEnabled(),
                                     15000);
            QTRY_VERIFY(product.pagesAtRest());
            QTest::mouseClick(bondMore, Qt::LeftButton);
            library::LibraryGraphPage* bondPage = nullptr;
            // Again the same page, now with the relationships. As the object name is shared by all
            // three views, the view itself has to be asked for.
            QTRY_VERIFY_WITH_TIMEOUT(
                (bondPage = product.find<library::LibraryGraphPage>(QStringLiteral("library-graph-page"))) != nullptr &&
                    bondPage->body()->bondWorkspace() != nullptr &&
                    bondPage->body()->bondWorkspace()->isOutlineStateReady(),
                30000);
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-sample-relationship-graph").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));

            // The foreshadowing card's more button opens the board on its own page.
            product.root().router()->go(QStringLiteral("/library/work/%1?tab=design").arg(sampleId));
            QAbstractButton* boardMore = nullptr;
            // The fourth visit to the sample's plot or people tab with the same pattern: set the
            // route, wait for the card's button, let the page rest, click, wait for the content.
            QTRY_VERIFY_WITH_TIMEOUT(
                (boardMore = product.find<QAbstractButton>(QStringLiteral("work-foreshadowing-more"))) != nullptr, 15000);
            QTRY_VERIFY(product.pagesAtRest());
            QTest::mouseClick(boardMore, Qt::LeftButton);
            story_bible::ForeshadowingBoardPage* boardPage = nullptr;
            // The board on its own page carries an object name, while the panel in the workspace
            // was found by its type. Data must be there and the loading over, as both can hold for
            // a moment during a reload.
            QTRY_VERIFY_WITH_TIMEOUT(
                (boardPage = product.find<story_bible::ForeshadowingBoardPage>(
                     QStringLiteral("foreshadowing-board-page"))) != nullptr &&
                    !boardPage->state().loading && boardPage->state().data.has_value(),
                30000);
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-library-foreshadowing").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));

            // The chapters are read from the store, because the id of the first one is needed for
            // the route and the sample's ids are not fixed.
            const std::vector<library::NouvraChapter> sampleChapters = test::run(sampleSpace->listChapters(sampleId));
            QVERIFY(!sampleChapters.empty());
            product.root().router()->go(
                QStringLiteral("/library/work/%1/chapter/%2").arg(sampleId, sampleChapters.front().id));
            chapter_page::LibraryChapterEditorPage* samplePage = nullptr;
            // The page of the chapter can exist before its editor does, so the wait reaches down
            // to the editor.
            QTRY_VERIFY_WITH_TIMEOUT(
                (samplePage = product.find<chapter_page::LibraryChapterEditorPage>(
                     QStringLiteral("library-chapter-editor-page"))) != nullptr &&
                    samplePage->findChild<editor::EditorShell*>(QStringLiteral("chapterEditorShell")) != nullptr,
                30000);
            // The sheet is offered only for a chapter that has a summary to show; the sample's
            // first one must.
            QVERIFY(samplePage->offersChapterSummary());
            // Kept to the end, since dismissing the sheet has to finish the task as well as remove
            // the layer.
            QCoro::Task<void> summary = samplePage->openChapterSummarySheet();
            QTRY_VERIFY((layer = test::openPanel(window)) != nullptr);
            QWidget* detail = nullptr;
            QTRY_VERIFY((detail = layer->findChild<QWidget*>(QStringLiteral("chapter-detail-sheet"))) != nullptr);
            QTRY_VERIFY(layer->graphicsEffect() == nullptr && layer->card()->graphicsEffect() == nullptr);
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-chapter-detail-sheet").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            layer->dismiss();
            QTRY_VERIFY(summary.isReady());
            QTRY_VERIFY(test::TourProduct::panelGone(layer));
        }

        // The sample novel's first chapter in the reader, page by page; Escape saves the place and leaves.
        {
            const std::vector<library::NouvraChapter> sampleChapters = test::run(sampleSpace->listChapters(sampleId));
            QVERIFY(!sampleChapters.empty());
            // Pushed and not set with go(), so that Escape in the reader has a page to return to.
            // The address asks for the stored place to be restored; on this first visit there is
            // none yet, and the reader starts at the beginning.
            product.root().router()->push(QStringLiteral("/reader/work/%1/chapter/%2?restoreProgress=1")
                                              .arg(sampleId, sampleChapters.front().id));
            reader::ReaderPage* readerPage = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((readerPage = product.find<reader::ReaderPage>(QStringLiteral("reader-screen"))) !=
                                         nullptr,
                                     15000);
            QTRY_VERIFY_WITH_TIMEOUT(readerPage->controller().screenState() == reader::ReaderScreenState::reading,
                                     15000);
            // The reader has more than one way to show a chapter. The paged one must be on show,
            // because the next step taps on its current page.
            QTRY_VERIFY(readerPage->findChild<QWidget*>(QStringLiteral("reader-paged-chapter"))->isVisible());
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-reader-chapter").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            // A tap in the middle brings the bars over the page.
            QWidget& shownPage = readerPage->contentView().pagedView().currentPageView();
            // The middle is the area that calls up the bars, while taps near the sides are left
            // for turning pages. The progress of the top bar runs from 0.0 to 1.0 as it slides in,
            // and 1.0 is its resting place.
            QTest::mouseClick(&shownPage, Qt::LeftButton, {}, shownPage.rect().center());
            QTRY_COMPARE(readerPage->chrome().topBar()->shownProgress(), 1.0);
            seen = product.step(window, QStringLiteral("%1-reader-chrome").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            // The bottom bar's typesetting sheet over the page, in the reader's colours; a click outside closes it.
            {
                auto* typeset = readerPage->chrome().bottomBar()->findChild<QAbstractButton*>(
                    QStringLiteral("reader-open-typeset"));
                QVERIFY(typeset != nullptr);
                typeset->click();
                // Waits for the panel to open, where openPanel() looks only once. The button was
                // clicked just before, and the sheet may need a moment.
                const QPointer<app::AppPanelLayer> typesetPanel = test::waitForOpenPanel(product.window());
                QVERIFY(typesetPanel);
                QTRY_VERIFY(typesetPanel->findChild<reader::ReaderQuickTypesetSheet*>() != nullptr);
                // The fonts offered in the sheet are gathered after it has opened, and the picture
                // waits for the list.
                QTRY_VERIFY(typesetPanel->findChild<reader::ReaderQuickTypesetSheet*>()->areFontOptionsReady());
                seen = product.step(window, QStringLiteral("%1-reader-typeset-sheet").arg(number++));
                QVERIFY2(seen.isEmpty(), qPrintable(seen));
                typesetPanel->dismiss();
                // The bars are still up when the sheet has gone, which the next block uses for the
                // contents button.
                QTRY_VERIFY(test::TourProduct::panelGone(typesetPanel));
            }
            // The bottom bar's contents button slides the drawer in on the contents; Escape closes it.
            {
                auto* contents = readerPage->chrome().bottomBar()->findChild<QAbstractButton*>(
                    QStringLiteral("reader-open-toc"));
                QVERIFY(contents != nullptr);
                contents->click();
                QTRY_VERIFY(readerPage->slideDrawer() != nullptr);
                // The drawer comes in from the left, so its x rises from below zero and is 0 when
                // it is fully in.
                QTRY_VERIFY(readerPage->drawer()->isVisible() && readerPage->drawer()->x() == 0);
                seen = product.step(window, QStringLiteral("%1-reader-drawer").arg(number++));
                QVERIFY2(seen.isEmpty(), qPrintable(seen));
                QTest::keyClick(readerPage->slideDrawer(), Qt::Key_Escape);
                // The reader gives up its sliding drawer altogether when it closes, so a null
                // pointer is the sign and not a hidden widget.
                QTRY_VERIFY(readerPage->slideDrawer() == nullptr);
            }
            // Works on the open reader and returns the problems as a text, like step(). The
            // counter goes along for the pictures it takes.
            seen = test::tourMarkTheReaderPage(product, window, *readerPage, number);
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            const QPointer<QWidget> shownReader(readerPage);
            QTest::keyClick(readerPage, Qt::Key_Escape);
            QTRY_VERIFY(shownReader.isNull() || !shownReader->isVisibleTo(&window));
            // Leaving writes the place into the store after the page has gone, so the question is
            // repeated. An empty answer would mean that the next visit starts from the first page
            // again.
            QTRY_VERIFY(test::run(product.root().registry()->get<reader::ReaderLocalStateRepository>()->loadProgress(
                                      sampleId))
                            .has_value());
            QTRY_VERIFY(product.pagesAtRest());
        }

        // The same work's detail page by its route, its comment sheet, and its reading button into the
        // reader, whose top bar offers the author, the academy, the favourite and the follow.
        {
            product.root().router()->push(QStringLiteral("/work/store-mock-OnlineStoreGenre.longNovel-0"));
            online_store::OnlineWorkDetailPage* detail = nullptr;
            // A published work of the store's seed, pushed over the page before. Loading must have
            // ended, and the surface, which holds what the page shows about the work, must have a
            // value.
            QTRY_VERIFY_WITH_TIMEOUT((detail = product.find<online_store::OnlineWorkDetailPage>(
                                          QStringLiteral("online-work-detail-page"))) != nullptr &&
                                         !detail->isLoading(),
                                     15000);
            QVERIFY(detail->surface().has_value());
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-work-detail").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            auto* commentsEntry =
                detail->findChild<QWidget*>(QStringLiteral("online-work-detail-open-comments"));
            QVERIFY(commentsEntry != nullptr);
            // The entry is a plain widget, so it is clicked in its middle and not pressed as a
            // button.
            QTest::mouseClick(commentsEntry, Qt::LeftButton, {}, commentsEntry->rect().center());
            comments::CommentPanel* panel = nullptr;
            QTRY_VERIFY((panel = product.find<comments::CommentPanel>(QStringLiteral("comment-panel"))) !=
                            nullptr &&
                        !panel->isLoading());
            // Fetched when the panel's comments are loaded, and used below to dismiss the sheet
            // and to watch it go.
            const QPointer<app::AppPanelLayer> commentsLayer = test::openPanel(window);
            QVERIFY(commentsLayer != nullptr);
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-work-detail-comments").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            QVERIFY(commentsLayer->dismiss());
            QTRY_VERIFY(test::TourProduct::panelGone(commentsLayer));
            // Closing the sheet loads the page again.
            QTRY_VERIFY_WITH_TIMEOUT(!detail->isLoading(), 15000);
            auto* read = detail->findChild<QPushButton*>(QStringLiteral("online-work-detail-read"));
            // The button is disabled while the page has nothing to read, so after the reload it
            // has to be enabled again.
            QVERIFY(read != nullptr && read->isEnabled());
            QTest::mouseClick(read, Qt::LeftButton);
            reader::ReaderPage* storeReader = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT(
                (storeReader = product.find<reader::ReaderPage>(QStringLiteral("reader-screen"))) !=
                        nullptr &&
                    storeReader->controller().screenState() == reader::ReaderScreenState::reading,
                15000);
            // The pages of the chapter are worked out in steps. Until that has settled the current
            // page can be replaced, and a tap could hit one that is about to go.
            QTRY_VERIFY(storeReader->contentView().paginationSettled());
            QWidget& storeShown = storeReader->contentView().pagedView().currentPageView();
            QTest::mouseClick(&storeShown, Qt::LeftButton, {}, storeShown.rect().center());
            QTRY_COMPARE(storeReader->chrome().topBar()->shownProgress(), 1.0);
            QTRY_VERIFY(product.pagesAtRest());
            auto* community =
                storeReader->findChild<QAbstractButton*>(QStringLiteral("reader-chrome-community"));
            QVERIFY(community != nullptr && community->isVisible());
            community->click();
            QMenu* communityMenu = nullptr;
            QTRY_VERIFY((communityMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
            // The menu has to offer at least two ways, as a published work has both an author and
            // an academy to visit.
            QVERIFY(communityMenu->actions().size() >= 2);
            // The counter is not raised here, because the window and the menu over it belong
            // together: both pictures get the same number, and the second one moves it on.
            seen = product.step(window, QStringLiteral("%1-reader-store-actions").arg(number));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            QVERIFY(!test::saveProductScreenshot(
                         *communityMenu, QStringLiteral("tour/%1-reader-community-menu").arg(number++))
                         .isEmpty());
            // Closed by hand, since an open popup would take the Escape that is meant for the
            // reader.
            communityMenu->close();
            const QPointer<QWidget> shownStoreReader(storeReader);
            QTest::keyClick(storeReader, Qt::Key_Escape);
            QTRY_VERIFY(shownStoreReader.isNull() || !shownStoreReader->isVisibleTo(&window));
            QTRY_VERIFY(product.pagesAtRest());
            // Back on the detail page, which loaded again; its back button leaves it.
            QTRY_VERIFY_WITH_TIMEOUT(!detail->isLoading(), 15000);
            // Watched through a QPointer, because the back button may delete the page at once or
            // later, and the raw pointer must not be used after that.
            const QPointer<QWidget> shownDetail(detail);
            detail->findChild<QAbstractButton*>(QStringLiteral("online-work-detail-back"))->click();
            QTRY_VERIFY(shownDetail.isNull() || !shownDetail->isVisibleTo(&window));
            QTRY_VERIFY(product.pagesAtRest());
        }

        // A published work of the store in the reader, from the community's development seed (its demo
        // surface reads through the store's legacy path); the bars name where it comes from.
        {
            const QString item = QStringLiteral("store-mock-OnlineStoreGenre.longNovel-0");
            // Opens the reader straight at a given revision of the work, without the detail page
            // before it. The id is needed in the address only once, since the revision's name is
            // written out.
            product.root().router()->push(QStringLiteral("/reader/online/%1/revision/rev-mock-OnlineStoreGenre.longNovel-0")
                                              .arg(item));
            reader::ReaderPage* onlinePage = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((onlinePage = product.find<reader::ReaderPage>(QStringLiteral("reader-screen"))) !=
                                         nullptr,
                                     15000);
            QTRY_VERIFY_WITH_TIMEOUT(onlinePage->controller().screenState() == reader::ReaderScreenState::reading,
                                     15000);
            // The seed's work has five chapters, and the book in the reader must hold them all,
            // not just the one on show.
            QCOMPARE(onlinePage->controller().book()->chapters.size(), std::size_t(5));
            // As before, the tap on the current page waits until the division into pages is final.
            QTRY_VERIFY(onlinePage->contentView().paginationSettled());
            QWidget& onlineShown = onlinePage->contentView().pagedView().currentPageView();
            QTest::mouseClick(&onlineShown, Qt::LeftButton, {}, onlineShown.rect().center());
            QTRY_COMPARE(onlinePage->chrome().topBar()->shownProgress(), 1.0);
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-reader-online-work").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            // The chapter's comments from the top bar: the development thread, collapsed, then expanded,
            // with a guest's sign-in banner in place of the composer.
            {
                auto* commentsButton = onlinePage->findChild<QAbstractButton*>(QStringLiteral("reader-chrome-comments"));
                QVERIFY(commentsButton != nullptr && commentsButton->isVisible());
                QTest::mouseClick(commentsButton, Qt::LeftButton);
                comments::CommentPanel* panel = nullptr;
                // Loading must be over before the threads are counted, otherwise the model could
                // still be empty.
                QTRY_VERIFY((panel = product.find<comments::CommentPanel>(QStringLiteral("comment-panel"))) != nullptr &&
                            !panel->isLoading());
                const QPointer<app::AppPanelLayer> commentsLayer = test::openPanel(window);
                QVERIFY(commentsLayer != nullptr);
                // The development data gives this chapter one thread, which is also the entry that
                // is opened below.
                QCOMPARE(panel->model().threadCount(), 1);
                QTRY_VERIFY(product.pagesAtRest());
                seen = product.step(window, QStringLiteral("%1-reader-comments").arg(number++));
                QVERIFY2(seen.isEmpty(), qPrintable(seen));
                // The first entry of the model is the thread's parent comment, and its id opens
                // the replies under it.
                panel->toggleThread(panel->model().entries().constFirst().id);
                QVERIFY(panel->findChild<QWidget*>(QStringLiteral("comment-panel-info"))->isVisible());
                QTRY_VERIFY(product.pagesAtRest());
                seen = product.step(window, QStringLiteral("%1-reader-comments-signed-out").arg(number++));
                QVERIFY2(seen.isEmpty(), qPrintable(seen));
                QVERIFY(commentsLayer->dismiss());
                QTRY_VERIFY(test::TourProduct::panelGone(commentsLayer));
            }
            // The comment sheet has gone, so Escape now reaches the reader itself. The steps
            // before left its bars up, and leaving works from that state too.
            const QPointer<QWidget> shownOnline(onlinePage);
            QTest::keyClick(onlinePage, Qt::Key_Escape);
            QTRY_VERIFY(shownOnline.isNull() || !shownOnline->isVisibleTo(&window));
            QTRY_VERIFY(product.pagesAtRest());
        }

        // The sample's submit page by its route, signed out: the sign-in footer; then with an academy of
        // the development seed chosen, that academy's checklist.
        for (const QString& query : {QString(), QStringLiteral("?communityId=seed-comm-1")}) {
            // The two rounds open the same address, the second with an academy added to it. The
            // page is pushed and popped in each, so the second starts with a new one.
            product.root().router()->push(QStringLiteral("/social/submit-work/") + sampleId + query);
            submission::SubmitWorkPage* submitPage = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((submitPage = product.find<submission::SubmitWorkPage>(
                                          QStringLiteral("submit-work-page"))) != nullptr &&
                                         !submitPage->isLoading(),
                                     30000);
            // The page reports trouble in a text of its own. That text is put into the message,
            // and value_or() gives an empty one when there is none.
            QVERIFY2(!submitPage->errorText(), qPrintable(submitPage->errorText().value_or(QString())));
            QVERIFY(submitPage->findChild<QWidget*>(QStringLiteral("submit-work-sign-in"))->isVisible());
            // The checklist belongs to a chosen academy, so only the round with one may wait for
            // it.
            if (!query.isEmpty()) QTRY_VERIFY(submitPage->precheck().has_value());
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-submit-work%2")
                                            .arg(number++)
                                            .arg(query.isEmpty() ? QString() : QStringLiteral("-academy")));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            // The object name is the same in both rounds. The page must have gone before the next
            // push, or the next round could find the old one.
            const QPointer<QWidget> shownSubmit(submitPage);
            product.root().router()->pop();
            QTRY_VERIFY(shownSubmit.isNull() || !shownSubmit->isVisibleTo(&window));
            QTRY_VERIFY(product.pagesAtRest());
        }

        // An academy's verification page by its link, signed out: the load is refused and it offers the retry.
        {
            product.root().router()->push(QStringLiteral("/community/seed-comm-1/verification"));
            QWidget* verification = nullptr;
            // The page itself opens for a guest; it is the reading of the academy's verification
            // that is refused. The error part is therefore looked for inside the page.
            QTRY_VERIFY((verification = product.find<QWidget>(QStringLiteral("community-verification-page"))) != nullptr);
            QWidget* refused = nullptr;
            QTRY_VERIFY((refused = verification->findChild<QWidget*>(QStringLiteral("community-verification-error"))) !=
                            nullptr &&
                        refused->isVisible());
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-academy-verification-signed-out").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            const QPointer<QWidget> shownVerification(verification);
            // pop() says whether there was a page to leave, and the step fails if the verification
            // page had not been put on top of another one.
            QVERIFY(product.root().router()->pop());
            QTRY_VERIFY(shownVerification.isNull() || !shownVerification->isVisibleTo(&window));
            QTRY_VERIFY(product.pagesAtRest());
        }

        // An author of the development seed: the profile on each of its four tabs, then whom the author follows.
        {
            product.root().router()->push(QStringLiteral("/community-author/seed-author-1-1"));
            online_store::CommunityAuthorProfilePage* profile = nullptr;
            // The followers come apart from the profile, and they are shown on the last of the
            // four tabs. Waiting for both here lets the loop go through the tabs without a wait
            // for data in each round.
            QTRY_VERIFY_WITH_TIMEOUT((profile = product.find<online_store::CommunityAuthorProfilePage>(
                                          QStringLiteral("community-author-profile-page"))) != nullptr &&
                                         profile->profile().has_value() && !profile->followers().isEmpty(),
                                     15000);
            const char* tabs[] = {"works", "favorites", "following", "followers"};
            // The names stand in the order of the tabs, as the loop uses one number for the tab
            // and for the name: 0 is "works" and 3 is "followers".
            for (int tab = 0; tab < 4; ++tab) {
                profile->selectTab(tab);
                QTRY_VERIFY(product.pagesAtRest());
                seen = product.step(window, QStringLiteral("%1-author-profile-%2").arg(number++).arg(QLatin1String(tabs[tab])));
                QVERIFY2(seen.isEmpty(), qPrintable(seen));
            }
            product.root().router()->push(QStringLiteral("/community-author-follow?authorId=seed-author-1-1&tab=following"));
            online_store::CommunityAuthorFollowPage* follow = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((follow = product.find<online_store::CommunityAuthorFollowPage>(
                                          QStringLiteral("community-author-follow-page"))) != nullptr &&
                                         !follow->isLoading(),
                                     15000);
            // The seed lets this author follow four others, and the page must list them all.
            QCOMPARE(follow->model().rowCount(), 4);
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-author-following").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            // Two pages were pushed, so two have to be popped, the list first and then the profile
            // below it. Each is awaited by its own pointer.
            const QPointer<QWidget> shownFollow(follow);
            QVERIFY(product.root().router()->pop());
            QTRY_VERIFY(shownFollow.isNull() || !shownFollow->isVisibleTo(&window));
            const QPointer<QWidget> shownProfile(profile);
            QVERIFY(product.root().router()->pop());
            QTRY_VERIFY(shownProfile.isNull() || !shownProfile->isVisibleTo(&window));
            QTRY_VERIFY(product.pagesAtRest());
        }
        // Both pictures of the helper share this number, and their endings tell them apart.
        showLongNameAndTextCover(product, QString::number(number++));
        if (QTest::currentTestFailed()) return;

        // An academy's review queue by its link, signed out: it asks for sign-in.
        {
            product.root().router()->push(QStringLiteral("/social/review-community/seed-comm-1"));
            submission::ReviewCommunityPage* review = nullptr;
            // A guest gets no queue, so there is nothing to load for long. The page only has to
            // settle and show its information part.
            QTRY_VERIFY((review = product.find<submission::ReviewCommunityPage>(QStringLiteral("review-community-page"))) !=
                            nullptr &&
                        !review->isLoading());
            auto* title = review->findChild<QLabel*>(QStringLiteral("review-community-info-title"));
            QTRY_VERIFY(title->isVisible());
            // Compared with the localised text, so that this notice and not another one of the
            // same part is on show.
            QCOMPARE(title->text(), l10n::AppLocalizations::of().communityReviewLoginTitle());
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-review-community-signed-out").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            const QPointer<QWidget> shownReview(review);
            QVERIFY(product.root().router()->pop());
            QTRY_VERIFY(shownReview.isNull() || !shownReview->isVisibleTo(&window));
            QTRY_VERIFY(product.pagesAtRest());
        }

        // The invitation share page and a published work's share page by their routes, signed out:
        // the download link's poster, the site link and the sign-in button.
        const std::pair<QString, QString> shares[] = {
            {QStringLiteral("/invite/share"), QStringLiteral("invite-share")},
            {QStringLiteral("/share/entity?title=%E9%9B%BE%E6%B8%AF%E6%97%A7%E4%BA%8B&path=/work/store-1"),
             QStringLiteral("entity-share")}};
        for (const auto& [location, picture] : shares) {
            // The location is handed on as it stands. It must not go through arg(), which would
            // take a sequence such as "%97" inside the encoded title for a marker.
            product.root().router()->push(location);
            invite::InviteSharePage* share = nullptr;
            // Both addresses open the same class with the same name, and the picture's name keeps
            // them apart.
            QTRY_VERIFY((share = product.find<invite::InviteSharePage>(QStringLiteral("invite-share-page"))) != nullptr &&
                        share->isVisible());
            QVERIFY(share->card() != nullptr);
            // The poster gets its width from the layout after the page is shown. Below its minimum
            // width it would be pictured squeezed.
            QTRY_VERIFY(share->card()->poster()->width() >= invite::InviteSharePoster::kMinWidth);
            // The page can be used without an account, but it must offer the sign-in at the same
            // time.
            QVERIFY(share->findChild<QWidget*>(QStringLiteral("invite-share-sign-in"))->isVisible());
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-%2-signed-out").arg(number++).arg(picture));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            const QPointer<QWidget> shownShare(share);
            QVERIFY(product.root().router()->pop());
            QTRY_VERIFY(shownShare.isNull() || !shownShare->isVisibleTo(&window));
            QTRY_VERIFY(product.pagesAtRest());
        }

        // A lead of the sample novel's people overview opens its preview.
        {
            product.root().router()->go(QStringLiteral("/library/work/%1?tab=characters").arg(sampleId));
            story_bible::CharacterGridList* leads = nullptr;
            // The leads are one group of the people overview, and the list that draws them is
            // found by the name of that group.
            QTRY_VERIFY_WITH_TIMEOUT((leads = product.find<story_bible::CharacterGridList>(
                                          QStringLiteral("work-tier-grid-lead"))) != nullptr,
                                     15000);
            QTRY_VERIFY(product.pagesAtRest());
            // The tiles are drawn by the list and are not widgets, so the first one is clicked
            // through its rectangle in the viewport.
            QTest::mouseClick(leads->viewport(), Qt::LeftButton, {}, leads->tileRect(0).center());
            QPointer<app::AppPanelLayer> layer;
            QTRY_VERIFY((layer = test::openPanel(window)) != nullptr);
            QVERIFY(layer->findChild<story_bible::StoryCharacterPreviewSheet*>() != nullptr);
            // The click on a tile opens the sheet with a fade, and the picture waits until the
            // effects on the layer and the card are gone.
            QTRY_VERIFY(layer->graphicsEffect() == nullptr && layer->card()->graphicsEffect() == nullptr);
            seen = product.step(window, QStringLiteral("%1-story-character-preview").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            layer->dismiss();
            QTRY_VERIFY(test::TourProduct::panelGone(layer));
            // The section's library entry: the library in both modes, a preview, the quick insert menu.
            seen = test::tourTheCharacterLibraryPage(product, window, number);
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            seen = test::tourTheQuickInsertMenu(
                product, *product.root().registry()->get<story::StoryWorkspaceRepository>(), sampleId, number);
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
        }

        // A character of the sample novel in its edit form, by its route.
        {
            // The ids of the sample's people are read from the store, since the address of the
            // form needs one.
            const std::vector<story::StoryCharacterProfile> people =
                test::run(sampleSpace->storyRepository()->characters().listCharacterProfiles(sampleId));
            QVERIFY(!people.empty());
            product.root().router()->go(QStringLiteral("/library/work/%1/characters/%2/edit")
                                            .arg(sampleId, people.front().characterBlockId));
            library::LibraryCharacterEditPage* editPage = nullptr;
            // The page is there before the character has been read, and its sheet is made
            // afterwards, so a sheet that is not null is the sign that the form has its data.
            QTRY_VERIFY_WITH_TIMEOUT(
                (editPage = product.find<library::LibraryCharacterEditPage>(
                     QStringLiteral("library-character-edit-page"))) != nullptr &&
                    editPage->sheet() != nullptr,
                15000);
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-library-character-edit").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
        }

        // A new character of the sample novel by its route: the form, filled from the autofill sheet, stored.
        {
            story::StoryCharacterStore& characters = sampleSpace->storyRepository()->characters();
            // The number before is kept, because the sample brings its own people and the check at
            // the end is for one more.
            const std::size_t before = test::run(characters.listCharacterProfiles(sampleId)).size();
            product.root().router()->push(QStringLiteral("/library/work/%1/characters/new").arg(sampleId));
            library::LibraryCharacterCreatePage* createPage = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((createPage = product.find<library::LibraryCharacterCreatePage>(
                                          QStringLiteral("library-character-create-page"))) != nullptr,
                                     15000);
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-library-character-create").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            // The form is left empty by hand and gets its content from the proposal, so the test
            // covers the way from the sheet back into the form.
            QTest::mouseClick(createPage->autofillButton(), Qt::LeftButton);
            app::AppPanelLayer* autofillLayer = nullptr;
            QTRY_VERIFY((autofillLayer = test::openPanel(window)) != nullptr);
            story_bible::StoryCharacterAutofillView* autofill = nullptr;
            QTRY_VERIFY((autofill = autofillLayer->findChild<story_bible::StoryCharacterAutofillView*>()) != nullptr);
            // Without a reachable catalogue the proposal comes without an avatar.
            QTRY_VERIFY_WITH_TIMEOUT(!autofill->isGenerating() && autofill->applyButton()->isEnabled(), 30000);
            QTRY_VERIFY(autofillLayer->graphicsEffect() == nullptr && autofillLayer->card()->graphicsEffect() == nullptr);
            seen = product.step(window, QStringLiteral("%1-story-character-autofill-sheet").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            // The proposed name is different from run to run as far as this test knows, so it is
            // noted before the sheet closes and used for the two comparisons that follow.
            const QString proposed = autofill->currentDraft()->name;
            const QPointer<app::AppPanelLayer> shownAutofill(autofillLayer);
            QTest::mouseClick(autofill->applyButton(), Qt::LeftButton);
            QTRY_VERIFY(test::TourProduct::panelGone(shownAutofill));
            // Applying must carry the name into the form's field. It is checked before saving,
            // which shows whether a later failure lies in the form or in the store.
            QTRY_COMPARE(createPage->sheet()->nameField()->text(), proposed);
            const QPointer<QWidget> shownCreate(createPage);
            QTest::mouseClick(createPage->createButton(), Qt::LeftButton);
            // The page leaves by itself once the character is stored, so its going is the sign
            // that the store can be read.
            QTRY_VERIFY_WITH_TIMEOUT(shownCreate.isNull() || !shownCreate->isVisibleTo(&window), 15000);
            const std::vector<story::StoryCharacterProfile> after = test::run(characters.listCharacterProfiles(sampleId));
            // One more than before, not a fixed number. That the new one is the proposal is shown
            // by its name and by its source, which stays marked as generated even though it passed
            // through the form.
            QCOMPARE(after.size(), before + 1);
            QVERIFY(std::any_of(after.cbegin(), after.cend(), [&proposed](const story::StoryCharacterProfile& profile) {
                return profile.name == proposed && profile.sourceType == QStringLiteral("batch_generated");
            }));
            QTRY_VERIFY(product.pagesAtRest());
        }

        // A generated batch for the sample novel by its route, stored with "Save All".
        {
            story::StoryCharacterStore& characters = sampleSpace->storyRepository()->characters();
            // Counted again, because the part before has just added a character.
            const std::size_t before = test::run(characters.listCharacterProfiles(sampleId)).size();
            product.root().router()->push(QStringLiteral("/library/work/%1/characters/batch-new").arg(sampleId));
            library::LibraryCharacterBatchCreatePage* batchPage = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((batchPage = product.find<library::LibraryCharacterBatchCreatePage>(
                                          QStringLiteral("library-character-batch-create-page"))) != nullptr,
                                     15000);
            QTRY_VERIFY_WITH_TIMEOUT(!batchPage->editor()->isGenerating(), 30000);
            // The page begins to generate as soon as it opens and offers four drafts without a
            // request from the user.
            QCOMPARE(batchPage->editor()->drafts().size(), std::size_t(4));
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-library-character-batch-create").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            const QPointer<QWidget> shownBatch(batchPage);
            QTest::mouseClick(batchPage->saveAllButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(shownBatch.isNull() || !shownBatch->isVisibleTo(&window), 15000);
            // "Save All" stores each draft as a character of its own, so four drafts must give
            // exactly four more.
            QCOMPARE(test::run(characters.listCharacterProfiles(sampleId)).size(), before + 4);
            QTRY_VERIFY(product.pagesAtRest());
        }

        // The sign-in pages and the account status page, as dialogs over the workspace; each closes again.
        const std::pair<const char*, const char*> authPages[] = {{"/login", "user-sign-in-page"},
                                                                 {"/user/login?from=%2Fsettings", "user-sign-in-page"},
                                                                 {"/user/register", "user-register-page"},
                                                                 {"/user/forgot-password", "user-forgot-password-page"},
                                                                 {"/user/dev-auth-entry", "user-backend-debug-page"}};
        for (const auto& [location, name] : authPages) {
            // Pushed over the page that is open, so that closing a dialog brings that page back.
            // The second entry carries a target to go to after the sign-in, which must not change
            // what a guest sees.
            product.root().router()->push(QString::fromLatin1(location));
            QWidget* authPage = nullptr;
            QTRY_VERIFY((authPage = product.find<QWidget>(QString::fromLatin1(name))) != nullptr);
            QWidget* modal = authPage;
            // Climbs from the page through its parents until it meets the modal layer. At the top
            // window the parent is null, and the loop ends without a result: the page was then
            // shown as an ordinary page and not as a dialog, and the next check fails with its
            // address.
            while (modal != nullptr && qobject_cast<app::AppAuthModalLayer*>(modal) == nullptr) {
                modal = modal->parentWidget();
            }
            QVERIFY2(modal != nullptr, location);
            // Faded in.
            QTRY_VERIFY(modal->graphicsEffect() == nullptr);
            if (QString::fromLatin1(name) == u"notification-dev-test-page") {
                QTRY_VERIFY(product.find<QWidget>(QStringLiteral("notification-dev-status")) != nullptr &&
                            product.find<QWidget>(QStringLiteral("notification-dev-status"))->isVisible());
            }
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-%2").arg(number++).arg(QString::fromLatin1(name)));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            // The sign-in page comes twice in a row under the same name, so the first one must
            // have gone before the second is looked for.
            const QPointer<QWidget> shown(authPage);
            QVERIFY(product.root().router()->pop());
            QTRY_VERIFY(shown.isNull() || !shown->isVisibleTo(&window));
            QTRY_VERIFY(product.pagesAtRest());
        }

        // The growth page needs an account: a guest opening it meets the sign-in page.
        {
            product.root().router()->push(QStringLiteral("/growth"));
            // The router sends a guest to the sign-in and keeps the wanted place in the address,
            // with the slash written as %2F. After signing in, the user can so be brought to the
            // growth page.
            QTRY_COMPARE(product.root().router()->currentLocation(), QStringLiteral("/login?from=%2Fgrowth"));
            QTRY_VERIFY(product.find<QWidget>(QStringLiteral("user-sign-in-page")) != nullptr);
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-growth-signed-out").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            // One pop is enough: the redirection took the place of the pushed page and did not
            // come on top of it.
            QVERIFY(product.root().router()->pop());
            QTRY_VERIFY(product.pagesAtRest());
        }

        // The wallet needs an account as well: a guest opening it meets the sign-in page.
        {
            product.root().router()->push(QStringLiteral("/wallet"));
            // The same rule as for the growth page, with its own target in the address. The path
            // of the wallet has to survive unchanged, or a user would end up somewhere else after
            // the sign-in.
            QTRY_COMPARE(product.root().router()->currentLocation(), QStringLiteral("/login?from=%2Fwallet"));
            QTRY_VERIFY(product.find<QWidget>(QStringLiteral("user-sign-in-page")) != nullptr);
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-wallet-signed-out").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            QVERIFY(product.root().router()->pop());
            QTRY_VERIFY(product.pagesAtRest());
        }

        // So does the cash wallet.
        {
            product.root().router()->push(QStringLiteral("/cash-wallet"));
            // The hyphen in the path needs no encoding, so only the slash is replaced. No picture
            // is taken, as the page is the same as in the two parts before.
            QTRY_COMPARE(product.root().router()->currentLocation(), QStringLiteral("/login?from=%2Fcash-wallet"));
            QTRY_VERIFY(product.find<QWidget>(QStringLiteral("user-sign-in-page")) != nullptr);
            QTRY_VERIFY(product.pagesAtRest());
            QVERIFY(product.root().router()->pop());
            QTRY_VERIFY(product.pagesAtRest());
        }

        // The invitation centre needs an account; an invitation link lands on its entry page, which
        // without a server says so and offers retry and the way home; the registration page shows the
        // reward rules.
        {
            product.root().router()->push(QStringLiteral("/invite"));
            // The centre is for accounts, unlike the entry page opened next, which a guest has to
            // reach by a link before having one.
            QTRY_COMPARE(product.root().router()->currentLocation(), QStringLiteral("/login?from=%2Finvite"));
            QTRY_VERIFY(product.find<QWidget>(QStringLiteral("user-sign-in-page")) != nullptr);
            QVERIFY(product.root().router()->pop());
            QTRY_VERIFY(product.pagesAtRest());

            // The entry page cannot check the code without a server. It must then offer both a new
            // try and a way on, so that a new user with a link does not get stuck.
            product.root().router()->push(QStringLiteral("/invite/entry?invite=ABC234"));
            QWidget* retry = nullptr;
            QTRY_VERIFY((retry = product.find<QWidget>(QStringLiteral("invite-entry-retry"))) != nullptr &&
                        retry->isVisible());
            QVERIFY(product.find<QWidget>(QStringLiteral("invite-entry-home")) != nullptr);
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-invite-entry-offline").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            // Looked up before the pop and watched through a QPointer, so the registration page is
            // opened only after this one has left the window.
            const QPointer<QWidget> entry(product.find<QWidget>(QStringLiteral("invite-entry-page")));
            QVERIFY(product.root().router()->pop());
            QTRY_VERIFY(entry.isNull() || !entry->isVisibleTo(&window));
            QTRY_VERIFY(product.pagesAtRest());

            product.root().router()->push(QStringLiteral("/user/register"));
            QAbstractButton* rewards = nullptr;
            QTRY_VERIFY((rewards = product.find<QAbstractButton>(QStringLiteral("user-register-invite-rewards"))) != nullptr &&
                        rewards->isVisible());
            QTRY_VERIFY(product.pagesAtRest());
            // The rules are opened from the registration page, which itself lies in a dialog, so
            // this sheet is a layer above another one.
            QTest::mouseClick(rewards, Qt::LeftButton);
            QWidget* failed = nullptr;
            // The rules have to come from a server, so here too the retry button is the state that
            // is reached and pictured.
            QTRY_VERIFY((failed = product.find<QWidget>(QStringLiteral("invite-reward-sheet-retry"))) != nullptr &&
                        failed->isVisible());
            const QPointer<app::AppPanelLayer> rewardSheet = test::openPanel(window);
            QVERIFY(rewardSheet != nullptr);
            QTRY_VERIFY(product.pagesAtRest());
            seen = product.step(window, QStringLiteral("%1-invite-reward-sheet").arg(number++));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            // Escape goes to a widget inside the sheet and must close the sheet alone. The
            // registration page below is taken away by the pop that follows.
            QTest::keyClick(failed, Qt::Key_Escape);
            QTRY_VERIFY(test::TourProduct::panelGone(rewardSheet));
            QVERIFY(product.root().router()->pop());
            QTRY_VERIFY(product.pagesAtRest());
        }

        // Changing the password and the account security need an account: a guest is sent to sign in first.
        for (const char* path : {"/user/change-password", "/user/security"}) {
            // The same text is pushed as the address and encoded for the comparison, so the two
            // cannot differ by a slip in writing.
            const QString location = QString::fromLatin1(path);
            product.root().router()->push(location);
            // toPercentEncoding() replaces the slashes too, so "/user/security" is expected as
            // "/login?from=%2Fuser%2Fsecurity".
            QTRY_COMPARE(product.root().router()->currentLocation(),
                         QStringLiteral("/login?from=") + QString::fromLatin1(QUrl::toPercentEncoding(location)));
            QTRY_VERIFY(product.find<QWidget>(QStringLiteral("user-sign-in-page")) != nullptr);
            QVERIFY(product.root().router()->pop());
            QTRY_VERIFY(product.pagesAtRest());
        }
    }

    // Signed in against the local account server: the wallet from the mine row, then its ledger.
    void walksTheWalletSignedIn() {
        // The server must be ready with its answers before the product starts, and it lives as
        // long as this method. It answers the sign-in and the question for the account, and the
        // wallet's data comes from the shared fixture.
        test::FakeQuilloryServer server;
        test::serveFilledWallet(server);
        server.respond(QStringLiteral("POST"), QStringLiteral("/auth/login"), [](const test::FakeQuilloryServer::Request&, int) {
            // The second text is the one the product must send back as its bearer value; the check
            // of the wallet's request further down looks for exactly that.
            return test::FakeQuilloryServer::authAnswer(QStringLiteral("r-tour"), QStringLiteral("j-tour"));
        });
        server.respond(QStringLiteral("GET"), QStringLiteral("/user/me"), [](const test::FakeQuilloryServer::Request&, int) {
            return test::FakeQuilloryServer::userRecord(json::Json{{"id", "u-tour"}, {"nickname", "Mira"}});
        });
        // The product finds the address of its server in this variable. It is set before the
        // product is made, so that a read during the start already gets the local address.
        const QByteArray previousBase = qgetenv(user::kApiBaseOverrideVariable);
        qputenv(user::kApiBaseOverrideVariable, server.apiBaseUrl().toUtf8());
        // Runs whenever the method is left, also by a failed QVERIFY, so the address does not
        // reach the next test. A null array means that the variable was not set before, and then
        // it is removed again and not set to an empty value. The guard is declared after the array
        // it refers to and is therefore destroyed first.
        const auto restoreBase = qScopeGuard([&previousBase] {
            if (previousBase.isNull()) {
                qunsetenv(user::kApiBaseOverrideVariable);
            } else {
                qputenv(user::kApiBaseOverrideVariable, previousBase);
            }
        });
        product_ = std::make_unique<test::TourProduct>(QStringLiteral("tour/wallet/"));
        test::TourProduct& product = *product_;
        product.start();
        if (QTest::currentTestFailed()) return;
        product.passOnboarding();
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY(product.find<QWidget>(QStringLiteral("desktop-bookshelf-home")) != nullptr);
        // Signs in through the session itself, without the form, as the form is not the subject
        // here. The wait after it is for the state that the pages read.
        QVERIFY(test::run(user::userSessionProvider().signInWithPassword(QStringLiteral("mira@example.org"),
                                                                         QStringLiteral("pw"))));
        QTRY_VERIFY(user::userSessionProvider().state().isAuthenticated());

        auto* bar = product.find<desktop::DesktopBookmarkBar>(QStringLiteral("desktop-bookmark-bar"));
        QVERIFY(bar != nullptr);
        QTest::mouseClick(bar->actionButton(QStringLiteral("user")), Qt::LeftButton);
        QPointer<app::AppPanelLayer> layer;
        QTRY_VERIFY((layer = product.find<app::AppPanelLayer>(QStringLiteral("desktop-utility-dialog-user"))) != nullptr);
        QWidget* row = nullptr;
        // The row is part of the mine page only for an account, and it may appear a moment after
        // the panel.
        QTRY_VERIFY((row = layer->findChild<QWidget*>(QStringLiteral("mine-wallet-entry"))) != nullptr && row->isVisible());
        QTRY_VERIFY(product.pagesAtRest());
        QTest::mouseClick(row, Qt::LeftButton);
        QWidget* tile = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tile = layer->findChild<QWidget*>(QStringLiteral("wallet-open-ledger"))) != nullptr &&
                                     tile->isVisible(),
                                 15000);
        // The rules come from the server separately from the balance. One of them is awaited by
        // name, so the picture does not show the wallet with its rules missing.
        QTRY_VERIFY(layer->findChild<QWidget*>(QStringLiteral("wallet-rule-quillory.ai.chat")) != nullptr);
        QTRY_VERIFY(product.pagesAtRest());
        QString seen = product.step(product.window(), QStringLiteral("05-wallet"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));

        // The ledger opens within the same panel, so the layer found at the beginning is still the
        // right one to search in.
        QTest::mouseClick(tile, Qt::LeftButton);
        QWidget* list = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((list = layer->findChild<QWidget*>(QStringLiteral("wallet-ledger-list"))) != nullptr &&
                                     list->isVisible(),
                                 15000);
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(product.window(), QStringLiteral("06-wallet-ledger"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        // The server kept the requests it got. The first one for the balance has to carry the
        // value from the sign-in. If there was none, value(0) gives an empty request, and the
        // comparison fails without reading past the list.
        QVERIFY(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/wallet/balance")).value(0).headers.value(
                    QStringLiteral("authorization")) == QStringLiteral("Bearer j-tour"));
        auto* close = layer->findChild<QAbstractButton*>(QStringLiteral("desktop-utility-panel-close"));
        QVERIFY(close != nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(layer));

        // The ledger by its palette command.
        QWidget* focused = product.focusedWidget();
        // The panel was closed by the mouse just before, and the window may have no focused widget
        // for the chord.
        if (focused == nullptr) {
            bar->setFocus();
            QTRY_VERIFY((focused = product.focusedWidget()) != nullptr);
        }
        QTest::keyClick(focused, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        desktop::DesktopPaletteBody* body = nullptr;
        QTRY_VERIFY((body = product.find<desktop::DesktopPaletteBody>(QStringLiteral("desktop-command-palette"))) != nullptr);
        const std::vector<desktop::DesktopPaletteEntry> entries = body->filteredEntries();
        const auto entry = std::find_if(entries.begin(), entries.end(), [](const desktop::DesktopPaletteEntry& item) {
            return item.id == u"wallet:/wallet/ledger";
        });
        QVERIFY(entry != entries.end());
        Q_EMIT body->chosen(*entry);
        QPointer<app::AppPanelLayer> panel;
        // The same panel name as before the closing, so a finished layer must not be taken for the
        // one the command opens.
        QTRY_VERIFY((panel = product.find<app::AppPanelLayer>(QStringLiteral("desktop-utility-dialog-user"))) != nullptr &&
                    !panel->isFinished());
        // The variable for the list is used again. The list found the first time went with its
        // panel, so it is searched in the new one.
        QTRY_VERIFY_WITH_TIMEOUT((list = panel->findChild<QWidget*>(QStringLiteral("wallet-ledger-list"))) != nullptr &&
                                     list->isVisible(),
                                 15000);
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(product.window(), QStringLiteral("07-wallet-ledger-from-the-palette"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        close = panel->findChild<QAbstractButton*>(QStringLiteral("desktop-utility-panel-close"));
        QVERIFY(close != nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(panel));

        // Signed in while the level cannot be read (the development mode's client sends nothing): the
        // mine page hides its growth row, and the palette still reaches the page in its error state.
        showPaletteUserPage(product, QStringLiteral("growth:/growth"), QStringLiteral("growth-landing-page"),
                            QStringLiteral("growth-empty-state"), QStringLiteral("07-growth-unreadable"));

        // Signed in, the mine page's submissions row opens the author's submissions, filled from the
        // development seed.
        QTest::mouseClick(bar->actionButton(QStringLiteral("user")), Qt::LeftButton);
        // From here on the variables of the first part are set anew, because their widgets
        // belonged to a panel that is closed.
        QTRY_VERIFY((layer = product.find<app::AppPanelLayer>(QStringLiteral("desktop-utility-dialog-user"))) != nullptr &&
                    !layer->isFinished());
        QTRY_VERIFY((row = layer->findChild<QWidget*>(QStringLiteral("mine-submissions-entry"))) != nullptr &&
                    row->isVisible());
        QTRY_VERIFY(product.pagesAtRest());
        QTest::mouseClick(row, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT((list = layer->findChild<QWidget*>(QStringLiteral("my-submissions-list"))) != nullptr &&
                                     list->isVisible(),
                                 15000);
        // Visible is not enough, as a list without rows can show as well. The seed has
        // submissions, so at least one row is expected.
        QVERIFY(qobject_cast<QAbstractItemView*>(list)->model()->rowCount() > 0);
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(product.window(), QStringLiteral("08-my-submissions-filled"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        close = layer->findChild<QAbstractButton*>(QStringLiteral("desktop-utility-panel-close"));
        QVERIFY(close != nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(layer));

        // Signed in, the first development academy's review queue by its link, filled from the seed
        // submissions; a card's read button opens the manuscript, which the seed leaves without chapters.
        product.root().router()->push(QStringLiteral("/social/review-community/seed-comm-1"));
        submission::ReviewCommunityPage* review = nullptr;
        // Opened over the bookshelf by its address. With an account the page shows its list, where
        // a guest got the notice with the sign-in.
        QTRY_VERIFY_WITH_TIMEOUT((review = product.find<submission::ReviewCommunityPage>(
                                      QStringLiteral("review-community-page"))) != nullptr &&
                                     review->list()->isVisible(),
                                 15000);
        QVERIFY(review->model()->rowCount() > 0);
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(product.window(), QStringLiteral("08-review-community-filled"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        // The buttons of the cards are named after the submission, so the id of the first row
        // leads to the first card's read button.
        const QString readButton = QStringLiteral("review-read-submission-") + review->model()->rowAt(0).id;
        // The button is drawn by the list and is no widget of its own, so it is pressed through
        // the list, which says whether it had such a button.
        QVERIFY(review->list()->pressButton(readButton));
        // A manuscript without chapters has no text to show, so the preview turns to its message.
        // That view is expected here and is not a sign of a failed load.
        QTRY_VERIFY(review->preview() != nullptr && review->preview()->isVisible() &&
                    review->preview()->view() == submission::SubmissionReadingPreviewPage::View::message);
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(product.window(), QStringLiteral("08-review-submission-preview"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        // The preview belongs to the review page, so leaving that page takes both away with one
        // pop.
        const QPointer<QWidget> shownReview(review);
        QVERIFY(product.root().router()->pop());
        QTRY_VERIFY(shownReview.isNull() || !shownReview->isVisible());
        QTRY_VERIFY(product.pagesAtRest());
        // Signed in with the development seed: an academy's promotion and the master centre.
        int number = 9;
        test::walkAcademyPromotion(product, number);
    }

    // An account that may see cash earnings: the cash wallet from the mine row, then by its palette command.
    void walksTheCashWalletSignedIn() {
        // Set up like the walk through the wallet, with one difference that matters: the account's
        // record says that it may see cash earnings. The row on the mine page that this walk
        // starts from depends on it.
        test::FakeQuilloryServer server;
        test::serveFilledCashWallet(server, 14);
        server.respond(QStringLiteral("POST"), QStringLiteral("/auth/login"), [](const test::FakeQuilloryServer::Request&, int) {
            return test::FakeQuilloryServer::authAnswer(QStringLiteral("r-tour"), QStringLiteral("j-tour"));
        });
        server.respond(QStringLiteral("GET"), QStringLiteral("/user/me"), [](const test::FakeQuilloryServer::Request&, int) {
            return test::FakeQuilloryServer::userRecord(
                json::Json{{"id", "u-tour"}, {"nickname", "Mira"}, {"cashWalletEligible", true}});
        });
        // The value before is kept as it was, null if the variable was not set, so that the guard
        // can tell the two cases apart.
        const QByteArray previousBase = qgetenv(user::kApiBaseOverrideVariable);
        // Set before the product exists; a product that is already running might have taken its
        // address from an earlier read.
        qputenv(user::kApiBaseOverrideVariable, server.apiBaseUrl().toUtf8());
        const auto restoreBase = qScopeGuard([&previousBase] {
            if (previousBase.isNull()) {
                qunsetenv(user::kApiBaseOverrideVariable);
            } else {
                qputenv(user::kApiBaseOverrideVariable, previousBase);
            }
        });
        product_ = std::make_unique<test::TourProduct>(QStringLiteral("tour/cash-wallet/"));
        test::TourProduct& product = *product_;
        product.start();
        if (QTest::currentTestFailed()) return;
        product.passOnboarding();
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY(product.find<QWidget>(QStringLiteral("desktop-bookshelf-home")) != nullptr);
        QVERIFY(test::run(user::userSessionProvider().signInWithPassword(QStringLiteral("mira@example.org"),
                                                                         QStringLiteral("pw"))));
        // The rows of the mine page depend on the account, so the panel is opened only when the
        // session says that it is signed in.
        QTRY_VERIFY(user::userSessionProvider().state().isAuthenticated());

        auto* bar = product.find<desktop::DesktopBookmarkBar>(QStringLiteral("desktop-bookmark-bar"));
        QVERIFY(bar != nullptr);
        QTest::mouseClick(bar->actionButton(QStringLiteral("user")), Qt::LeftButton);
        QPointer<app::AppPanelLayer> layer;
        QTRY_VERIFY((layer = product.find<app::AppPanelLayer>(QStringLiteral("desktop-utility-dialog-user"))) != nullptr);
        QWidget* row = nullptr;
        // Waiting for this row is also the check that the account's right to the cash wallet
        // reached the page.
        QTRY_VERIFY((row = layer->findChild<QWidget*>(QStringLiteral("mine-cash-wallet-entry"))) != nullptr &&
                    row->isVisible());
        QTRY_VERIFY(product.pagesAtRest());
        QTest::mouseClick(row, Qt::LeftButton);
        QWidget* history = nullptr;
        // The history of withdrawals is filled from the server and stands for the whole page being
        // ready; the ledger's section is asked for right after it, so both parts are in the
        // picture.
        QTRY_VERIFY_WITH_TIMEOUT((history = layer->findChild<QWidget*>(QStringLiteral("cash-withdraw-history-section"))) !=
                                         nullptr &&
                                     history->isVisible(),
                                 15000);
        QTRY_VERIFY(layer->findChild<QWidget*>(QStringLiteral("cash-ledger-section")) != nullptr);
        QTRY_VERIFY(product.pagesAtRest());
        QString seen = product.step(product.window(), QStringLiteral("08-cash-wallet"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        // The summary is asked from another address than the points wallet, so the sign-in is
        // checked for it separately. An absent request gives an empty header and so a failed
        // comparison.
        QVERIFY(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/cash/summary")).value(0).headers.value(
                    QStringLiteral("authorization")) == QStringLiteral("Bearer j-tour"));
        auto* close = layer->findChild<QAbstractButton*>(QStringLiteral("desktop-utility-panel-close"));
        QVERIFY(close != nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(layer));

        QWidget* focused = product.focusedWidget();
        if (focused == nullptr) {
            bar->setFocus();
            QTRY_VERIFY((focused = product.focusedWidget()) != nullptr);
        }
        QTest::keyClick(focused, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        desktop::DesktopPaletteBody* body = nullptr;
        QTRY_VERIFY((body = product.find<desktop::DesktopPaletteBody>(QStringLiteral("desktop-command-palette"))) != nullptr);
        const std::vector<desktop::DesktopPaletteEntry> entries = body->filteredEntries();
        const auto entry = std::find_if(entries.begin(), entries.end(), [](const desktop::DesktopPaletteEntry& item) {
            // Compared in full, as the palette has another entry that begins with "wallet:/".
            return item.id == u"wallet:/cash-wallet";
        });
        QVERIFY(entry != entries.end());
        Q_EMIT body->chosen(*entry);
        QPointer<app::AppPanelLayer> panel;
        QTRY_VERIFY((panel = product.find<app::AppPanelLayer>(QStringLiteral("desktop-utility-dialog-user"))) != nullptr &&
                    !panel->isFinished());
        // The section is looked up in the new panel. The pointer from the first visit belongs to a
        // page that was closed.
        QTRY_VERIFY_WITH_TIMEOUT((history = panel->findChild<QWidget*>(QStringLiteral("cash-withdraw-history-section"))) !=
                                         nullptr &&
                                     history->isVisible(),
                                 15000);
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(product.window(), QStringLiteral("09-cash-wallet-from-the-palette"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        // The pointer to the close button is set again as well, since each panel has a button of
        // its own.
        close = panel->findChild<QAbstractButton*>(QStringLiteral("desktop-utility-panel-close"));
        QVERIFY(close != nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(panel));
    }

    // Signed in over the development seed: the mock user is a member of the open first academy and
    // joins it again from its cover, the post button opens the forum's create sheet, and a reply is
    // written under the pinned article.
    void joinsTheDevelopmentAcademyAndWritesInItsForum() {
        // This server only answers for the account. The academy, its members and its forum come
        // from the development seed within the product, so no answers are prepared for them.
        test::FakeQuilloryServer server;
        server.respond(QStringLiteral("POST"), QStringLiteral("/auth/login"),
                       [](const test::FakeQuilloryServer::Request&, int) {
                           return test::FakeQuilloryServer::authAnswer(QStringLiteral("r-tour"),
                                                                       QStringLiteral("j-tour"));
                       });
        server.respond(QStringLiteral("GET"), QStringLiteral("/user/me"),
                       [](const test::FakeQuilloryServer::Request&, int) {
                           return test::FakeQuilloryServer::userRecord(
                               json::Json{{"id", "u-tour"}, {"nickname", "Mira"}});
                       });
        // The same care for the environment as in the wallet walks: keep the old value, set the
        // local one, and let the guard put the old one back on every way out.
        const QByteArray previousBase = qgetenv(user::kApiBaseOverrideVariable);
        qputenv(user::kApiBaseOverrideVariable, server.apiBaseUrl().toUtf8());
        const auto restoreBase = qScopeGuard([&previousBase] {
            if (previousBase.isNull()) {
                qunsetenv(user::kApiBaseOverrideVariable);
            } else {
                qputenv(user::kApiBaseOverrideVariable, previousBase);
            }
        });
        product_ = std::make_unique<test::TourProduct>(QStringLiteral("tour/academy/"));
        test::TourProduct& product = *product_;
        product.start();
        if (QTest::currentTestFailed()) return;
        product.passOnboarding();
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY(product.find<QWidget>(QStringLiteral("desktop-bookshelf-home")) != nullptr);
        QVERIFY(test::run(user::userSessionProvider().signInWithPassword(QStringLiteral("mira@example.org"),
                                                                         QStringLiteral("pw"))));
        QTRY_VERIFY(user::userSessionProvider().state().isAuthenticated());

        auto* bar = product.find<desktop::DesktopBookmarkBar>(QStringLiteral("desktop-bookmark-bar"));
        QVERIFY(bar != nullptr);
        QTest::mouseClick(bar->actionButton(QStringLiteral("academy")), Qt::LeftButton);
        QPointer<app::AppPanelLayer> layer;
        QTRY_VERIFY((layer = product.find<app::AppPanelLayer>(
                         QStringLiteral("desktop-utility-dialog-academy"))) != nullptr);
        auto* navigator = layer->findChild<app::AppUtilityNavigator*>();
        QVERIFY(navigator != nullptr);
        // The academy is opened on the router of the panel, so the bookshelf in the window stays
        // where it is.
        navigator->router().push(QStringLiteral("/community/seed-comm-1"));
        community::CommunityDetailPage* page = nullptr;
        QTRY_VERIFY((page = layer->findChild<community::CommunityDetailPage*>()) != nullptr &&
                    page->isVisible());
        QTRY_COMPARE(page->shownState(), QStringLiteral("loaded"));
        // Signed in, an open public academy is joined on arrival; the button leaves it and joins again.
        community::CommunityMembershipButton* join = page->membershipButton();
        // All four conditions together describe a button at rest: shown, usable, already a member
        // and without a request under way. A click while it is busy could be ignored, and the
        // count of the next two clicks would be wrong.
        QTRY_VERIFY(join->isVisible() && join->isEnabled() && join->isMember() && !join->isBusy());
        QTest::mouseClick(join, Qt::LeftButton);
        // The membership goes from yes to no and back to yes. Each change is awaited with its
        // request finished before the next click, so the second click cannot meet the first one's
        // answer.
        QTRY_VERIFY_WITH_TIMEOUT(!join->isMember() && !join->isBusy() && join->isEnabled(), 15000);
        QTest::mouseClick(join, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(join->isMember() && !join->isBusy(), 15000);
        QTRY_VERIFY(product.pagesAtRest());
        QString seen = product.step(product.window(), QStringLiteral("06s-academy-joined"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));

        auto* post = page->findChild<QAbstractButton*>(QStringLiteral("community-post-fab"));
        QVERIFY(post != nullptr);
        QTRY_VERIFY(post->isVisible());
        QTest::mouseClick(post, Qt::LeftButton);
        // A QPointer to the editor itself, because it can be deleted when the sheet closes. The
        // wait after cancel accepts both ways, deleted or hidden.
        QPointer<QWidget> editor;
        QTRY_VERIFY((editor = product.find<QWidget>(QStringLiteral("forum-article-editor"))) != nullptr &&
                    editor->isVisible());
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(product.window(), QStringLiteral("06t-academy-forum-create"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        auto* cancel = editor->findChild<QAbstractButton*>(QStringLiteral("forum-editor-cancel"));
        QVERIFY(cancel != nullptr);
        // Nothing is written or sent, so the forum holds the same articles as before when the
        // pinned one is opened next.
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY(editor == nullptr || !editor->isVisible());

        // Signed in, the pinned article's thread takes a reply.
        community::ForumArticleDetailPage* article = openPinnedForumArticle(product, *page);
        if (article == nullptr) return;
        // With an account the banner has to be hidden, where the guest's visit found it in place
        // of the field.
        QVERIFY(!article->thread()->findChild<QWidget*>(QStringLiteral("comment-panel-info"))->isVisible());
        // The parent comment's id is made from the article's, as in the guest's visit. Starting a
        // reply makes the input field appear, and the wait below is for that.
        article->thread()->startReply(QStringLiteral("mock-parent-") + article->article()->id);
        auto* field = article->thread()->findChild<QPlainTextEdit*>();
        QVERIFY(field != nullptr);
        QTRY_VERIFY(field->isVisible());
        field->setPlainText(QStringLiteral("第一章的开头我也想试试倒叙。"));
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(product.window(), QStringLiteral("06u-forum-article-reply"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        // The reply is typed for the picture and then given up, so nothing is posted and no
        // question about unsent text stands in the way of closing the panel.
        article->thread()->cancelComposing();
        auto* close = layer->findChild<QAbstractButton*>(QStringLiteral("desktop-utility-panel-close"));
        QVERIFY(close != nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(layer));
    }

    // An old backup archive by its route: picked, previewed, ticked and imported, then its work on the bookshelf.
    void walksALegacyArchiveIntoTheLibrary() {
        // The folder and the archive in it are removed when this object goes at the end of the
        // method, so they are there for the whole import.
        QTemporaryDir picked;
        const QString archivePath = picked.filePath(QStringLiteral("old-book.qnlegacy"));
        {
            QFile file(archivePath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The block around the file closes it, and only then are all bytes certain to be on
            // disk for the page that reads them.
            file.write(tourLegacyArchive());
        }
        product_ = std::make_unique<test::TourProduct>(QStringLiteral("tour/legacy-archive/"));
        test::TourProduct& product = *product_;
        product.start();
        if (QTest::currentTestFailed()) return;
        product.passOnboarding();
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY(product.find<QWidget>(QStringLiteral("desktop-bookshelf-home")) != nullptr);
        // Put in place before the page is opened, so that its select button gets the path from
        // this object and no system dialog appears.
        product.root().registry()->registerSingleton(
            std::make_shared<app::AppFilePicker>(std::make_shared<TourLegacyArchiveDialog>(archivePath)));
        product.root().router()->go(QStringLiteral("/settings/migration/legacy-archive-file"));
        QAbstractButton* select = nullptr;
        QTRY_VERIFY((select = product.find<QAbstractButton>(QStringLiteral("legacy-archive-file-select"))) != nullptr &&
                    select->isVisible());
        QTRY_VERIFY(product.pagesAtRest());
        QTest::mouseClick(select, Qt::LeftButton);
        QCheckBox* tick = nullptr;
        // The tick box belongs to the preview, so it appears only after the archive has been read
        // and understood. Its showing replaces a separate check that the file was accepted.
        QTRY_VERIFY_WITH_TIMEOUT((tick = product.find<QCheckBox>(QStringLiteral("legacy-archive-file-acknowledge"))) != nullptr &&
                                     tick->isVisible(),
                                 15000);
        QTRY_VERIFY(product.pagesAtRest());
        QString seen = product.step(product.window(), QStringLiteral("01-legacy-archive-preview"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        tick->click();
        auto* importButton = product.find<QAbstractButton>(QStringLiteral("legacy-archive-file-import"));
        // The import is allowed only after the tick, by which the user confirms having read the
        // preview. The button is checked right after it, before the click.
        QVERIFY(importButton != nullptr && importButton->isEnabled());
        QTest::mouseClick(importButton, Qt::LeftButton);
        QAbstractButton* done = nullptr;
        // The done button stands for a finished import. The bookshelf is opened only then, so it
        // cannot be asked for a work that is still being written.
        QTRY_VERIFY_WITH_TIMEOUT((done = product.find<QAbstractButton>(QStringLiteral("legacy-archive-file-done"))) != nullptr &&
                                     done->isVisible(),
                                 15000);
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(product.window(), QStringLiteral("02-legacy-archive-imported"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        product.root().router()->go(QStringLiteral("/home"));
        desktop::DesktopBookshelfHome* shelf = nullptr;
        // The shelf can show before the imported work is on it. The title is the one of the
        // fixture, so this proves that the work itself came through and not only the message of
        // the page.
        QTRY_VERIFY_WITH_TIMEOUT(
            (shelf = product.find<desktop::DesktopBookshelfHome>(QStringLiteral("desktop-bookshelf-home"))) != nullptr &&
                std::any_of(shelf->works().begin(), shelf->works().end(),
                            [](const library::NouvraWork& work) { return work.title == u"长夜行"; }),
            15000);
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(product.window(), QStringLiteral("03-legacy-work-on-the-bookshelf"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
    }

    // Signed in against the development server, whose seed is the one the in-process mode shows,
    // the account centre and each of its pages filled, in both languages.
    void walksTheAccountPagesFromTheDevelopmentServer_data() {
        // Each row runs the walk once, with cleanup() after it, so the second language starts from
        // a new product. The names of the rows appear in the test's output and can be used to run
        // a single language.
        QTest::addColumn<QString>("language");
        QTest::newRow("zh") << QStringLiteral("zh");
        QTest::newRow("en") << QStringLiteral("en");
    }
    void walksTheAccountPagesFromTheDevelopmentServer() {
        QFETCH(QString, language);
        // A row that is not "en" is treated as Chinese, so a third language would need a choice
        // here as well as a row above.
        const settings::AppLocaleSetting locale =
            language == u"en" ? settings::AppLocaleSetting::En : settings::AppLocaleSetting::Zh;
        // The language is part of the folder, "tour-account-zh/" or "tour-account-en/", so the
        // second row does not overwrite the pictures of the first.
        product_ = std::make_unique<test::TourProduct>(QStringLiteral("tour-account-%1/").arg(language),
                                                       test::TourSeed::developmentServer);
        test::TourProduct& product = *product_;
        product.start();
        if (QTest::currentTestFailed()) return;
        product.passOnboarding();
        if (QTest::currentTestFailed()) return;
        // Set after the onboarding, which is then passed in the language the product starts with.
        // The change has to reach the interface before a page is opened, hence the wait for the
        // current language.
        test::run(product.root().settingsHolder().updateLocaleSetting(locale));
        QTRY_COMPARE(l10n::AppLanguage::current().canonicalLanguage(), language);
        // The bar is awaited anew, since the window may rebuild its parts for the new language.
        QTRY_VERIFY(product.find<desktop::DesktopBookmarkBar>(QStringLiteral("desktop-bookmark-bar")) != nullptr);
        QTRY_VERIFY(product.pagesAtRest());
        // The address is taken from the seed's own user record, so the sign-in keeps working when
        // the seed's user changes.
        const QString email = json::toQString(test::developmentUser().at("email").get<std::string>());
        QVERIFY(test::run(user::userSessionProvider().signInWithPassword(email, QStringLiteral("pw"))));
        QTRY_VERIFY(user::userSessionProvider().state().isAuthenticated());

        // The account centre: its growth row shows only once the level was read from the server.
        auto* bar = product.find<desktop::DesktopBookmarkBar>(QStringLiteral("desktop-bookmark-bar"));
        QVERIFY(bar != nullptr);
        QTest::mouseClick(bar->actionButton(QStringLiteral("user")), Qt::LeftButton);
        QPointer<app::AppPanelLayer> layer;
        QTRY_VERIFY((layer = product.find<app::AppPanelLayer>(QStringLiteral("desktop-utility-dialog-user"))) != nullptr);
        // The row stands for the whole page here: it is the last sign that the account's data came
        // from the server and not from an empty default.
        QTRY_VERIFY_WITH_TIMEOUT(filledPart(*layer, QStringLiteral("mine-growth-entry")), 15000);
        QTRY_VERIFY(product.pagesAtRest());
        QString seen = product.step(product.window(), QStringLiteral("account-01-centre"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        auto* close = layer->findChild<QAbstractButton*>(QStringLiteral("desktop-utility-panel-close"));
        QVERIFY(close != nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(layer));

        // Each row's page, ready once a part that only filled data shows.
        const std::tuple<const char*, const char*, const char*> rows[] = {
            {"mine-messages-entry", "message-tile-list", "account-02-messages"},
            {"mine-invites-entry", "invite-code-card", "account-03-invite-centre"},
            {"mine-growth-entry", "growth-rules-section", "account-04-growth"},
            {"mine-wallet-entry", "wallet-open-ledger", "account-05-wallet"},
            {"mine-cash-wallet-entry", "cash-withdraw-history-section", "account-06-cash-wallet"},
            {"mine-calls-entry", "call-home-aggregated", "account-07-calls"},
            {"mine-submissions-entry", "my-submissions-list", "account-08-submissions"}};
        // A part is chosen so that an empty or refused page would not show it. For the two lists
        // filledPart() asks for rows as well. Each round closes its panel, so the next starts from
        // the window.
        for (const auto& [row, part, picture] : rows) {
            showMineRowPage(product, QString::fromLatin1(row), QString::fromLatin1(part), QString::fromLatin1(picture));
            if (QTest::currentTestFailed()) return;
        }

        // Pages without a row of their own, by their palette commands.
        const std::tuple<const char*, const char*, const char*, const char*> commands[] = {
            {"invites:/invite", "invite-center-page", "invite-code-card", "account-09-invite-centre-from-the-palette"},
            {"wallet:/wallet/ledger", "wallet-ledger-page", "wallet-ledger-list", "account-10-wallet-ledger"},
            {"calls:/calls/aggregated", "call-list-page", "call-list-view", "account-11-calls-aggregated"},
            {"calls:/calls/community", "call-list-page", "call-list-view", "account-12-calls-community"}};
        // The first of these pages was already reached by its row; opened by its command it has to
        // show the same filled part. For the others the list named in the table must appear.
        for (const auto& [id, page, part, picture] : commands) {
            showPaletteUserPage(product, QString::fromLatin1(id), QString::fromLatin1(page), QString::fromLatin1(part),
                                QString::fromLatin1(picture));
            if (QTest::currentTestFailed()) return;
        }
        // Every page reached the server with the signed-in account.
        const QList<test::FakeSocialServer::Request> growth =
            product.developmentServer().social().requestsTo(QStringLiteral("GET"), QStringLiteral("/growth/me"));
        // Checked before first() is called, as that may not be used on an empty list.
        QVERIFY(!growth.isEmpty());
        // The value itself is made by the server at the sign-in and is not known here, so only its
        // form is checked: a guest's request would come without it.
        QVERIFY(growth.first().headers.value(QStringLiteral("authorization")).startsWith(u"Bearer "));
    }

    // The community, store and account pages as an English reader meets them:
    // each picture's page is checked for Chinese interface text and cut labels
    // (the seed's own names and posts stay Chinese). It runs last: the
    // language it turns to outlives its product.
    void walksTheCommunityInEnglish() {
        // The folder of the pictures tells this walk from the others. The helpers are the same as
        // in the Chinese walk and compare with localised texts where they compare at all, so they
        // can run in both languages.
        product_ = std::make_unique<test::TourProduct>(QStringLiteral("tour-en/"));
        test::TourProduct& product = *product_;
        product.start();
        if (QTest::currentTestFailed()) return;
        product.passOnboarding();
        if (QTest::currentTestFailed()) return;
        // Turned to English through the settings, as a user would have it after choosing, and not
        // by changing the language of the interface alone.
        test::run(product.root().settingsHolder().updateLocaleSetting(settings::AppLocaleSetting::En));
        QTRY_COMPARE(l10n::AppLanguage::current().canonicalLanguage(), QStringLiteral("en"));
        QTRY_VERIFY(product.find<desktop::DesktopBookmarkBar>(QStringLiteral("desktop-bookmark-bar")) != nullptr);
        QTRY_VERIFY(product.pagesAtRest());
        // Each visit is followed by the question whether it failed. The last one needs none,
        // because nothing comes after it.
        showUtilityPanel(product, QStringLiteral("academy"), QStringLiteral("06h-utility-academy"));
        if (QTest::currentTestFailed()) return;
        showAcademyPage(product);
        if (QTest::currentTestFailed()) return;
        showCommunitySearch(product);
        if (QTest::currentTestFailed()) return;
        // The prefix sets these pictures after those of the search and beside the reading home's,
        // where the Chinese walk puts a running number in the same place.
        showLongNameAndTextCover(product, QStringLiteral("06y"));
        if (QTest::currentTestFailed()) return;
        showReadingHome(product);
    }

    void cleanup() {
        // A slot that failed before it made its product leaves nothing to end. Otherwise the
        // product is shut down in order and only then destroyed.
        if (!product_) return;
        product_->shutdown();
        product_.reset();
    }

private:
    // One product at a time, made by the slot that runs and given up in cleanup(). It is a member
    // and not a local, so that cleanup() reaches it also when the slot has returned early from a
    // failed check.
    std::unique_ptr<test::TourProduct> product_;
};

// The registration stands before the moc output, which is included here because a class with
// Q_OBJECT is declared in this source file and not in a header.
QUILLORY_TEST_CLASS(StartupTourTest)
#include "startup_tour_test.moc"
