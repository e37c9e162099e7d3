/*
 * Checks the candidate dialog that opens when @ or # is typed in the desktop chapter editor, and
 * the lists that feed it. The first tests call the candidate functions directly, for trimming,
 * merging, sorting and categories. The others open a chapter in a window, press the marker key,
 * and pick or cancel in the dialog's search field. A typed marker first becomes a pending trigger,
 * the dialog opens later, and a pick replaces the marker only if it is still in the text. While
 * the dialog is open the editor holds a keep-focus count, which must be back at zero afterwards.
 */
#include "test_registry.h"

#include "chapter_editor_fixture.h"

#include "features/editor/presentation/editor_shell.h"
#include "features/chapter_page/application/desktop_typing_candidates.h"
#include "features/chapter_page/presentation/chapter_desktop_typing_triggers.h"
#include "features/chapter_page/presentation/chapter_editor_content.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_graph_store.h"
#include "platform/editor/editing_commands.h"
#include "platform/editor/node_types.h"
#include "platform/editor/view/editor_view.h"
#include "shell/app_panel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace quillory;
using namespace quillory::chapter_page_test;
using chapter_page::ChapterEditorContent;
using chapter_page::DesktopSceneTagCategories;

namespace {

using Categories = QMap<QString, QString>;

// The content is a child of window and also owned by the unique_ptr. It has to be destroyed before
// the window, which would otherwise delete it as its child and leave the pointer to delete it
// again. The destructor's reset() makes that order explicit.
struct TypingSpace {
    EditorSpace space;
    QWidget window;
    std::unique_ptr<ChapterEditorContent> content;

    TypingSpace() { window.resize(900, 600); }
    ~TypingSpace() { content.reset(); }

    // Opens one chapter and returns once the editor shell is built, which state() and view() rely
    // on. Characters and graphs a test needs should be saved before the dialog is triggered.
    // Passing desktop as false gives the same editor without desktop mode.
    ChapterEditorContent& open(const QString& markdown, bool desktop = true) {
        chapter_page::LibraryChapterEditorBody body;
        body.repository = space.workspace;
        body.chapterId = space.addChapter(QStringLiteral("一"), markdown);
        body.sessions = space.sessions;
        body.autosaveEnabled = false;
        body.desktopMode = desktop;
        // Debounce, delays and clock all come from the one time object of the space, so they can't
        // drift apart.
        body.timers = chapter_page::ChapterEditorTimers{.debounce = &space.time, .delays = &space.time,
                                                   .clock = &space.time.clock};
        content = std::make_unique<ChapterEditorContent>(body, &window);
        content->resize(900, 600);
        window.show();
        content->show();
        content->attach();
        [[maybe_unused]] const bool built = QTest::qWaitFor([this] { return content->shell() != nullptr; }, 20000);
        QTest::qWait(30);
        return *content;
    }
    editor::EditorState& state() { return *content->state().editorState(); }
    editor::EditorView& view() { return content->shell()->view(); }
    QString text(int block = 0) { return state().document().nodeAt({block}).plainText(); }
    QString type(int block = 0) { return state().document().nodeAt({block}).type(); }

    // Types the marker at the end of the block, as a key press.
    void typeAtEnd(char marker, int block = 0) {
        // The view needs the focus and a collapsed caret before the key arrives. The caret offset
        // is the text length in UTF-16 units, so 2 for 他说.
        view().setFocus();
        state().setSelection(editor::Selection::collapsed({block}, int(text(block).size())));
        QTest::keyClick(&view(), marker);
    }
    // Layers already finished can still be children of the window for a while, so they are
    // skipped. Null means that no dialog is open.
    app::AppPanelLayer* dialog() {
        for (app::AppPanelLayer* layer : window.findChildren<app::AppPanelLayer*>()) {
            if (!layer->isFinished()) return layer;
        }
        return nullptr;
    }
    // Gives the dialog up to five seconds to appear, as it opens after the key press has returned.
    // Null if it doesn't, or if it has no search field.
    QLineEdit* waitForSearch() {
        if (!QTest::qWaitFor([this] { return dialog() != nullptr; }, 5000)) return nullptr;
        return dialog()->findChild<QLineEdit*>(QStringLiteral("desktop-typing-candidate-search"));
    }
    void saveCharacter(const QString& name, story::StoryCharacterRoleTier tier) {
        run(space.story->characters().saveCharacter({.name = name, .roleTier = tier}, QStringLiteral("w")));
    }
    QString worldGraph(const QString& kind = QStringLiteral("world")) {
        return run(space.story->graphs().createGraph({.workId = QStringLiteral("w"), .kind = kind, .title = kind})).id;
    }
    // The counter is static, so order keeps rising over all calls and nodes of a graph sort as
    // they were added. The duplicate label in the world graph test depends on that. A summary is
    // added to a copy of the payload, so the caller's JSON stays as it was.
    void addWorldNode(const QString& graphId, const QString& label, const json::Json& payload,
                      const QString& type = QStringLiteral("world_rule")) {
        static int order = 0;
        json::Json withContent = payload;
        withContent["summary"] = "x";
        run(space.story->graphs().createGraphNode(
            {.graphId = graphId, .nodeType = type, .title = label, .payload = withContent, .order = ++order}));
    }
};

}  // namespace

class ChapterDesktopTypingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void candidatesAreTrimmedDedupedAndSortedByCodeUnits() {
        // The blank and the null name drop out and the two 林舟 become one. Sorting compares code
        // units, so upper case comes first: B is 0x42, a is 0x61 and 林 is 0x6797, which gives Bo,
        // al, 林舟.
        const chapter_page::DesktopTypingCandidateList list = chapter_page::finalizeDesktopTypingCandidates(
            chapter_page::desktopMentionCandidates({QStringLiteral("林舟"), QStringLiteral(" "), QStringLiteral("Bo")},
                                              {QStringLiteral("林舟"), QStringLiteral("al"), QString()}));
        QCOMPARE(list.candidates, (QStringList{QStringLiteral("Bo"), QStringLiteral("al"), QStringLiteral("林舟")}));
        QVERIFY(list.categories.isEmpty());
    }

    void sceneCategoriesFollowTheirPrecedence_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<Categories>("expected");
        QTest::newRow("zh") << false
                            << Categories{{QStringLiteral("夜市"), QStringLiteral("地点")},
                                          {QStringLiteral("清晨"), QStringLiteral("时间")},
                                          {QStringLiteral("雨"), QStringLiteral("本章标签")}};
        QTest::newRow("en") << true
                            << Categories{{QStringLiteral("夜市"), QStringLiteral("Location")},
                                          {QStringLiteral("清晨"), QStringLiteral("Time")},
                                          {QStringLiteral("雨"), QStringLiteral("Current chapter")}};
    }
    void sceneCategoriesFollowTheirPrecedence() {
        QFETCH(bool, english);
        QFETCH(Categories, expected);
        // 夜市 is both a world entry and a chapter tag, and the world's category wins. 清晨 is in the
        // chapter tags and in the third argument, and gets the time category. 雨 is only a chapter
        // tag, so it falls through to the current chapter.
        const DesktopSceneTagCategories world{{QStringLiteral("夜市"), english ? "Location" : QStringLiteral("地点")}};
        const chapter_page::DesktopTypingCandidateList list = chapter_page::desktopSceneTagCandidates(
            world, {QStringLiteral("夜市"), QStringLiteral("清晨"), QStringLiteral("雨")}, {QStringLiteral("清晨")},
            english);
        QCOMPARE(list.categories, expected);
        // Names that come from two sources count once, which leaves three candidates.
        QCOMPARE(chapter_page::finalizeDesktopTypingCandidates(list).candidates.size(), 3);
    }

    void worldCategoriesComeFromTheFirstWorldGraph() {
        TypingSpace space;
        // A graph of another kind is created first, so the loader has to select by kind and not
        // just take the first graph.
        space.worldGraph(QStringLiteral("bond"));
        const QString world = space.worldGraph();
        space.addWorldNode(world, QStringLiteral(" 夜市 "), {{"category", "region"}});
        space.addWorldNode(world, QStringLiteral("青帮"), {{"category", "faction"}});
        space.addWorldNode(world, QStringLiteral("剑谱"), {{"category", "item"}});
        space.addWorldNode(world, QStringLiteral("规矩"), json::Json::object());
        // Same label as the first node once that one is trimmed. This later node decides, so 夜市
        // ends up as 势力 and not with the category of its region.
        space.addWorldNode(world, QStringLiteral("夜市"), {{"category", "faction"}});
        // This node has a usable category but the wrong node type, so it must not appear. The item
        // node and the one without a category are left out as well.
        space.addWorldNode(world, QStringLiteral("旁人"), {{"category", "region"}}, QStringLiteral("character"));
        // A second, empty world graph. If the loader used this one, the result would be empty.
        space.worldGraph();
        const DesktopSceneTagCategories categories =
            run(chapter_page::loadDesktopSceneTagCategories(space.space.story, QStringLiteral("w"), false));
        QCOMPARE(categories, (DesktopSceneTagCategories{{QStringLiteral("夜市"), QStringLiteral("势力")},
                                                        {QStringLiteral("青帮"), QStringLiteral("势力")}}));
        QVERIFY(run(chapter_page::loadDesktopSceneTagCategories(space.space.story, QStringLiteral("none"), true)).empty());
    }

    void aPickedCharacterGoesInWithItsBlanks() {
        TypingSpace space;
        space.saveCharacter(QStringLiteral("林舟"), story::StoryCharacterRoleTier::lead);
        space.saveCharacter(QStringLiteral("过客"), story::StoryCharacterRoleTier::supporting);
        space.open(QStringLiteral("他说"));
        space.typeAtEnd('@');
        QCOMPARE(space.text(), QStringLiteral("他说@"));
        QLineEdit* search = space.waitForSearch();
        QVERIFY(search != nullptr);
        // The count is raised while the search field has the focus, and must drop again once the
        // pick is done.
        QCOMPARE(space.state().keepFocusCount(), 1);
        // 林舟 sorts before 过客 by code units and is highlighted first.
        QTest::keyClick(search, Qt::Key_Return);
        // The marker is replaced by the name with a blank on both sides. 他说 takes offsets 0 and 1,
        // the blank 2, @林舟 3 to 5 and the last blank 6, so the caret ends at 7.
        QTRY_COMPARE(space.text(), QStringLiteral("他说 @林舟 "));
        QTRY_COMPARE(space.state().keepFocusCount(), 0);
        QCOMPARE(space.state().selection(), editor::Selection::collapsed({0}, 7));
        // The keyboard is back with the editor, at the inserted mark.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&space.view()));
    }

    void aPresetInAnEmptyParagraphMakesASceneParagraph() {
        TypingSpace space;
        space.open(QString());
        space.typeAtEnd('#');
        QLineEdit* search = space.waitForSearch();
        QVERIFY(search != nullptr);
        // Nothing in this test stores 清晨, so the candidate has to come from the built-in ones. The
        // search text narrows the list to it before Return picks the highlighted entry.
        search->setText(QStringLiteral("清晨"));
        QTest::keyClick(search, Qt::Key_Return);
        // No blank goes in front here because nothing precedes the marker. The trailing one is
        // still added, and the paragraph changes its type.
        QTRY_COMPARE(space.text(), QStringLiteral("#清晨 "));
        QCOMPARE(space.type(), editor::names::sceneParagraph);
    }

    void aGoneMarkerOrACancelDropsThePick_data() {
        QTest::addColumn<bool>("deleteMarker");
        QTest::newRow("marker deleted while open") << true;
        QTest::newRow("escape") << false;
    }
    void aGoneMarkerOrACancelDropsThePick() {
        QFETCH(bool, deleteMarker);
        TypingSpace space;
        space.saveCharacter(QStringLiteral("林舟"), story::StoryCharacterRoleTier::lead);
        space.open(QStringLiteral("他说"));
        space.typeAtEnd('@');
        QLineEdit* search = space.waitForSearch();
        QVERIFY(search != nullptr);
        if (deleteMarker) {
            // The editor's caret is still right behind the marker while the dialog is open, so
            // deleting backward removes exactly the @. Return then picks 林舟, but there is no
            // marker left to replace and the text stays 他说.
            QVERIFY(editor::deleteBackward(space.state()));
            QTest::keyClick(search, Qt::Key_Return);
        } else {
            QTest::keyClick(search, Qt::Key_Escape);
        }
        QTRY_VERIFY(space.dialog() == nullptr);
        // Both ways out must release the focus hold, the dropped pick as well as the cancel.
        QTRY_COMPARE(space.state().keepFocusCount(), 0);
        // Escape leaves the typed @ in the text as an ordinary character.
        QCOMPARE(space.text(), deleteMarker ? QStringLiteral("他说") : QStringLiteral("他说@"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&space.view()));
    }

    void noDialogWithoutACaretOrOffTheDesktop_data() {
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<bool>("range");
        QTest::newRow("a range is replaced") << true << true;
        QTest::newRow("not on the desktop") << false << false;
    }
    void noDialogWithoutACaretOrOffTheDesktop() {
        QFETCH(bool, desktop);
        QFETCH(bool, range);
        TypingSpace space;
        space.open(QStringLiteral("他说"), desktop);
        space.view().setFocus();
        // The range covers the whole of 他说, so typing replaces it and leaves just @. The other row
        // uses a plain caret, where only the missing desktop mode can keep the dialog shut.
        space.state().setSelection(range ? editor::Selection{{{0}, 0}, {{0}, 2}} : editor::Selection::collapsed({0}, 2));
        QTest::keyClick(&space.view(), '@');
        QCOMPARE(space.text(), range ? QStringLiteral("@") : QStringLiteral("他说@"));
        QVERIFY(!space.content->typingTriggers().pendingTrigger());
        // The dialog opens from the event loop, so its absence means something only after the loop
        // has run for a moment.
        QTest::qWait(50);
        QVERIFY(space.dialog() == nullptr);
    }

    void anotherCharacterAtTheOffsetOpensNothing() {
        TypingSpace space;
        space.open(QStringLiteral("他说"));
        space.view().setFocus();
        space.state().setSelection(editor::Selection::collapsed({0}, 2));
        // The shortcut records the trigger, but the next edit types something else there.
        for (const editor::CharacterShortcut& shortcut : space.content->typingTriggers().shortcuts()) {
            // The shortcut returns false, so the key isn't consumed and the editor goes on to
            // insert the character. Calling it directly records the trigger without that
            // insertion.
            if (shortcut.character == u'@') QVERIFY(!shortcut.run(space.state()));
        }
        QVERIFY(space.content->typingTriggers().pendingTrigger());
        // The trigger expects @ at offset 2. This edit puts x there instead, which clears the
        // pending trigger at once, so no dialog may follow.
        QVERIFY(editor::insertText(space.state(), QStringLiteral("x")));
        QVERIFY(!space.content->typingTriggers().pendingTrigger());
        QTest::qWait(50);
        QVERIFY(space.dialog() == nullptr);
    }
};

QUILLORY_TEST_CLASS(ChapterDesktopTypingTest)
#include "chapter_desktop_typing_test.moc"
