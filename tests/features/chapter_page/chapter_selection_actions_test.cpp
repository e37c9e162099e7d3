/*
 * Checks what a chapter offers for selected text: the desktop toolbar, the context menu, the touch
 * toolbar, the AI sheet and the slash menu. Some tests call the building functions directly with
 * an EditorState made in memory, which needs no window. The others open a whole editor body
 * through SelectionSpace and work it with mouse and keyboard. In those, open() comes first, then
 * the view gets focus and a selection is set, because the toolbar and the typed slash act on the
 * focused view and its selection.
 */
#include "test_registry.h"

#include "chapter_editor_fixture.h"
#include "screenshots.h"
#include "scoped_product_look.h"
#include "test_locations.h"

#include "features/editor/presentation/editor_shell.h"
#include "features/chapter_page/presentation/chapter_desktop_typing_triggers.h"
#include "features/chapter_page/presentation/chapter_editor_content.h"
#include "features/chapter_page/presentation/chapter_selection_actions.h"
#include "l10n/localization_scope.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "platform/editor/view/editor_view.h"
#include "platform/editor/view/slash_command_menu.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_panel.h"

#include <QMenu>
#include <QTest>

using namespace quillory;
using namespace quillory::chapter_page_test;
using chapter_page::ChapterSelectionFacts;
using chapter_page::ChapterSelectionHandlers;

namespace {

// Completes at once without an acceptance, so no AI result ever reaches the text in these tests.
QCoro::Task<std::optional<ai::AiPanelAcceptance>> selectionTestPanel(ai::AiPanelRequest) { co_return std::nullopt; }

// Keeps the order of the items, so a comparison also checks how the toolbar is arranged.
QStringList selectionItemIds(const std::vector<editor::FloatingToolbarItem>& items) {
    QStringList ids;
    for (const editor::FloatingToolbarItem& item : items) ids << item.id;
    return ids;
}

// Puts a bar after each group, the last one included. The number of bars is the number of groups,
// and a caller that wants only the items subtracts them.
QStringList selectionMenuLabels(const std::vector<editor::EditorContextMenuGroup>& groups) {
    QStringList labels;
    for (const editor::EditorContextMenuGroup& group : groups) {
        for (const editor::EditorContextMenuItem& item : group) labels << item.label();
        labels << QStringLiteral("|");
    }
    return labels;
}

struct SelectionSpace {
    EditorSpace space;
    QWidget window;
    std::unique_ptr<chapter_page::ChapterEditorContent> content;

    SelectionSpace() { window.resize(900, 600); }
    // The body goes first, while the window it is a child of and the space it takes its timers and
    // sessions from still exist.
    ~SelectionSpace() { content.reset(); }

    // Adds a chapter with the given Markdown and opens it with AI enabled. It returns once the
    // shell exists, which state(), view() and the tests' toolbar access all need.
    chapter_page::ChapterEditorContent& open(const QString& markdown, bool readOnly = false) {
        chapter_page::LibraryChapterEditorBody body;
        body.repository = space.workspace;
        body.chapterId = space.addChapter(QStringLiteral("一"), markdown);
        body.sessions = space.sessions;
        body.autosaveEnabled = false;
        body.readOnly = readOnly;
        body.aiEnabled = true;
        body.aiPanel = [](ai::AiPanelRequest request) { return selectionTestPanel(std::move(request)); };
        body.timers = chapter_page::ChapterEditorTimers{.debounce = &space.time, .delays = &space.time,
                                                   .clock = &space.time.clock};
        content = std::make_unique<chapter_page::ChapterEditorContent>(body, &window);
        content->resize(900, 600);
        window.show();
        content->show();
        content->attach();
        [[maybe_unused]] const bool built = QTest::qWaitFor([this] { return content->shell() != nullptr; }, 20000);
        // Runs the event loop a little longer, so that work queued while the shell was built is
        // done before a test sets focus or a selection.
        QTest::qWait(30);
        return *content;
    }
    editor::EditorState& state() { return *content->state().editorState(); }
    editor::EditorView& view() { return content->shell()->view(); }
    // A dismissed layer may remain a child of the window for some time, so finished ones are
    // passed over.
    app::AppPanelLayer* openPanel() {
        for (app::AppPanelLayer* layer : window.findChildren<app::AppPanelLayer*>()) {
            if (!layer->isFinished()) return layer;
        }
        return nullptr;
    }
};

}  // namespace

class ChapterSelectionActionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void toolbarAndMenuFollowTheFacts_data() {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("ai");
        QTest::addColumn<bool>("range");
        QTest::addColumn<QStringList>("toolbar");
        QTest::addColumn<int>("menuItems");
        const QStringList styles{"desktop.bold", "desktop.italic", "desktop.underline"};
        // The AI button is on the toolbar even for a caret, but the menu then has only three items
        // and no AI entry.
        QTest::newRow("a caret") << true << true << false << (styles + QStringList{"desktop.ai"}) << 3;
        // One item more than the row without AI; that item is the AI entry.
        QTest::newRow("a range with AI") << true << true << true << (styles + QStringList{"desktop.ai"}) << 9;
        QTest::newRow("a range without AI") << true << false << true << styles << 8;
        // AI is switched on here, yet toolbar and menu leave it out until the chapter is loaded.
        // The other items don't depend on loading.
        QTest::newRow("before the load") << false << true << true << styles << 8;
    }
    void toolbarAndMenuFollowTheFacts() {
        QFETCH(bool, loaded);
        QFETCH(bool, ai);
        QFETCH(bool, range);
        QFETCH(QStringList, toolbar);
        QFETCH(int, menuItems);
        editor::EditorState state(editor::Document::fromBlocks({editor::Node::text(
            editor::names::paragraph, editor::TextDelta(QStringLiteral("风起长安")))}));
        // The range covers the first two of four characters; the caret stands after the first one.
        state.setSelection(range ? editor::Selection{{{0}, 0}, {{0}, 2}} : editor::Selection::collapsed({0}, 1));
        ChapterSelectionHandlers handlers;
        handlers.openAiMenu = [](editor::EditorState&) {};
        const ChapterSelectionFacts facts{loaded, ai, true};
        const std::vector<editor::FloatingToolbarItem> items = chapter_page::chapterDesktopSelectionToolbarItems(facts, handlers);
        QCOMPARE(selectionItemIds(items), toolbar);
        // Every button, AI included, counts as active for a range and inactive for a caret, even
        // though it is listed in both cases.
        for (const editor::FloatingToolbarItem& item : items) QCOMPARE(item.isActive(state), range);
        const QStringList labels = selectionMenuLabels(chapter_page::chapterSelectionMenu(facts, handlers, state));
        // Takes the group bars out of the count, so the number is that of real items.
        QCOMPARE(int(labels.size()) - int(labels.count(QStringLiteral("|"))), menuItems);
        QCOMPARE(labels.contains(QStringLiteral("AI…")), range && loaded && ai);
    }

    void aToggleClearsAStyleTheWholeRangeHas() {
        // Two runs: the first two characters are bold, the last two are plain.
        editor::EditorState state(editor::Document::fromBlocks({editor::Node::text(
            editor::names::paragraph, editor::TextDelta::fromRuns({{QStringLiteral("风起"), {{editor::names::bold, true}}},
                                                                   {QStringLiteral("长安"), {}}}))}));
        const std::vector<editor::FloatingToolbarItem> items =
            chapter_page::chapterDesktopSelectionToolbarItems({true, false, true}, {});
        editor::FloatingToolbar toolbar(state, items, {}, nullptr);
        // The first item is bold. Its button is built anew for each click, because it acts on the
        // selection of that moment, and deleted by hand because no parent takes it. The cast
        // relies on the item building a QAbstractButton.
        const auto clickBold = [&] {
            QWidget* button = items.front().buildButton({state, toolbar, 0, Qt::black, true});
            QTest::mouseClick(static_cast<QAbstractButton*>(button), Qt::LeftButton);
            delete button;
        };
        // Offsets 0 to 2 are bold throughout, so the click removes the style.
        state.setSelection(editor::Selection{{{0}, 0}, {{0}, 2}});
        clickBold();
        QVERIFY(!state.document().nodeAt({0}).delta().runs().front().attributes.contains(editor::names::bold));
        // None of the four characters is bold any more, so the click sets the style on all of
        // them, and the equal runs end up as a single one.
        state.setSelection(editor::Selection{{{0}, 0}, {{0}, 4}});
        clickBold();
        QCOMPARE(int(state.document().nodeAt({0}).delta().runs().size()), 1);
        QVERIFY(state.document().nodeAt({0}).delta().runs().front().attributes.contains(editor::names::bold));
    }

    void theTouchToolbarKeepsItsButtonsAndPlacement_data() {
        QTest::addColumn<double>("anchorX");
        QTest::addColumn<double>("anchorY");
        QTest::addColumn<double>("top");
        QTest::addColumn<int>("alignment");
        // With a width of 600 the left third ends at 200, so 100 aligns left. An anchor at 30
        // would put the toolbar at 30 - 52 = -22, so the lower limit of 28 applies.
        QTest::newRow("left third, high up") << 100.0 << 30.0 << 28.0 << int(Qt::AlignLeft);
        // 300 lies between 200 and 400 and is centred; the top is 200 - 52 = 148.
        QTest::newRow("middle") << 300.0 << 200.0 << 148.0 << int(Qt::AlignHCenter);
        // 400 is exactly two thirds of 600, and the border already belongs to the right side.
        QTest::newRow("right two thirds") << 400.0 << 200.0 << 148.0 << int(Qt::AlignRight);
    }
    void theTouchToolbarKeepsItsButtonsAndPlacement() {
        QFETCH(double, anchorX);
        QFETCH(double, anchorY);
        QFETCH(double, top);
        QFETCH(int, alignment);
        const chapter_page::ChapterMobileSelectionPlacement placement =
            chapter_page::chapterMobileSelectionPlacement(600, QPointF(anchorX, anchorY), 20);
        QCOMPARE(placement.top, top);
        // The available width of 600 less 24.
        QCOMPARE(placement.maxWidth, 576.0);
        QCOMPARE(int(placement.alignment), alignment);

        editor::EditorState state(editor::Document::fromBlocks(
            {editor::Node::text(editor::names::paragraph, editor::TextDelta(QStringLiteral("风起长安")))}));
        // Without an editor state there is nothing to act on, so the list is empty.
        QVERIFY(chapter_page::chapterMobileSelectionButtons({}, nullptr).empty());
        state.setSelection(editor::Selection::collapsed({0}, 1));
        // A caret gives three buttons and a range seven.
        QCOMPARE(int(chapter_page::chapterMobileSelectionButtons({}, &state).size()), 3);
        state.setSelection(editor::Selection{{{0}, 0}, {{0}, 2}});
        const auto buttons = chapter_page::chapterMobileSelectionButtons({}, &state);
        QCOMPARE(int(buttons.size()), 7);
        // The border lies between the third and the fourth button: the third acts with the toolbar
        // still open, while the fourth has it dismissed before it acts.
        QVERIFY(!buttons[2].dismissFirst && buttons[3].dismissFirst);
    }

    void theAiSheetHoldsTheFocusUntilAFrameAfterItCloses() {
        SelectionSpace space;
        space.open(QStringLiteral("风起长安"));
        space.view().setFocus();
        space.state().setSelection(editor::Selection{{{0}, 0}, {{0}, 2}});
        // The toolbar follows the selection with a delay, so its buttons can be searched only
        // after it has become visible.
        QTRY_VERIFY(space.content->shell()->toolbar().isVisible());
        QAbstractButton* ai = nullptr;
        for (QAbstractButton* button : space.content->shell()->toolbar().findChildren<QAbstractButton*>()) {
            // Toolbar buttons carry their item id as a dynamic property, which finds the AI button
            // without relying on its position or label.
            if (button->property("floatingToolbarItem").toString() == chapter_page::selection_item_ids::ai) ai = button;
        }
        QVERIFY(ai != nullptr);
        QTest::mouseClick(ai, Qt::LeftButton);
        QTRY_VERIFY(space.openPanel() != nullptr);
        QVERIFY(space.openPanel()->findChild<QWidget*>(QStringLiteral("novelAiMenu")) != nullptr);
        // The sheet takes the keyboard focus away from the editor. The count of one keeps the
        // editor treating itself as focused meanwhile, so the selection stays usable.
        QCOMPARE(space.state().keepFocusCount(), 1);
        space.openPanel()->dismiss();
        // The hold is released some time after dismiss() and not within it, so the test waits for
        // zero. A count left at one would keep the hold for good.
        QTRY_COMPARE(space.state().keepFocusCount(), 0);
    }

    void theAiSlashMenuOpensOnlyInNovelParagraphs_data() {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<bool>("opens");
        QTest::newRow("paragraph") << QStringLiteral("风起") << true;
        QTest::newRow("heading") << QStringLiteral("风起") << false;
    }
    void theAiSlashMenuOpensOnlyInNovelParagraphs() {
        QFETCH(QString, markdown);
        QFETCH(bool, opens);
        SelectionSpace space;
        space.open(markdown);
        // Both rows load the same text. For the second, a transaction turns the block into a level
        // 1 heading, so the block type is the only difference between them.
        if (!opens) {
            editor::Transaction heading;
            heading.replaceNode({0}, editor::Node::text(editor::names::heading, editor::TextDelta(QStringLiteral("风起")),
                                                        {{editor::names::level, 1}}));
            space.state().apply(heading);
        }
        space.view().setFocus();
        // The caret goes behind the last character, offset 2 for this text, where a user would
        // type the slash.
        space.state().setSelection(editor::Selection::collapsed({0}, int(space.state().document().nodeAt({0}).textLength())));
        QTest::keyClick(&space.view(), '/');
        auto* menu = space.view().findChild<editor::SlashCommandMenu*>(QStringLiteral("chapterEditorAiSlashMenu"));
        // The menu object exists in both rows; only its visibility tells whether the slash opened
        // it.
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->isVisible(), opens);
    }

    void readOnlyRecordsNoTrigger() {
        SelectionSpace space;
        space.open(QStringLiteral("风起"), true);
        space.state().setSelection(editor::Selection::collapsed({0}, 2));
        // Runs each typing shortcut directly, without key events. A result of false means that the
        // shortcut did not handle the key.
        for (const editor::CharacterShortcut& shortcut : space.content->typingTriggers().shortcuts()) {
            QVERIFY(!shortcut.run(space.state()));
        }
        QVERIFY(!space.content->typingTriggers().pendingTrigger());
        // A read-only body doesn't create the menu at all, unlike the heading case above, where it
        // exists but stays hidden.
        QVERIFY(space.view().findChild<editor::SlashCommandMenu*>(QStringLiteral("chapterEditorAiSlashMenu")) == nullptr);
    }

    void screenshotOfTheToolbarAndTheMenu() {
        test::ScopedProductLook look;
        platform::MemoryPreferenceStore preferences;
        // Written before initialize(), which reads the preference, and installed before the body
        // is built, so its labels come out in Chinese.
        preferences.writeString(l10n::LocalizationScope::preferenceKey(), QStringLiteral("zh"));
        l10n::LocalizationScope texts(preferences, l10n::QuilloryAssetLoader(test::sourceAssetFolder()));
        texts.initialize();
        texts.install();
        SelectionSpace space;
        space.open(QStringLiteral("夜色渐深，林舟走过长街，灯火一盏一盏熄灭。\n\n风从河面吹来。"));
        space.view().setFocus();
        // Offsets 5 to 11 take the six characters after the first comma and stop before the next
        // one.
        space.state().setSelection(editor::Selection{{{0}, 5}, {{0}, 11}});
        QTRY_VERIFY(space.content->shell()->toolbar().isVisible());
        // Lets painting come to rest, so that the picture doesn't catch the window halfway.
        test::settleForPicture(space.window);
        QVERIFY(space.window.grab().save(test::screenshotPath(QStringLiteral("library/selection-toolbar.png"))));

        QMenu menu;
        ChapterSelectionHandlers handlers;
        handlers.openAiMenu = [](editor::EditorState&) {};
        editor::EditorContextMenu::fill(menu, space.state(),
                                        chapter_page::chapterSelectionMenu({true, true, true}, handlers, space.state()));
        // The table above counts nine items for these facts; the separator between the two groups
        // makes ten actions.
        QCOMPARE(menu.actions().size(), 10);  // four clipboard and AI items, a separator, the annotation group
        // popup() returns at once, whereas exec() would block here until somebody closed the menu.
        menu.popup(QPoint(0, 0));
        QTRY_VERIFY(menu.isVisible());
        QVERIFY(menu.grab().save(test::screenshotPath(QStringLiteral("library/selection-context-menu.png"))));
        menu.hide();
    }
};

QUILLORY_TEST_CLASS(ChapterSelectionActionsTest)
#include "chapter_selection_actions_test.moc"
