/*
 * Drives the novel editor's toolbar items and scene menu against real EditorState objects, with no
 * toolbar around them. Small helpers build a one-block document with a selection and look items up
 * by id; a test then runs an item's action or opens its menu, and compares the block's text, the
 * selection and the undo stack. A menu reports back through a host object that only counts close
 * requests. Where a slot has a partner ending in _data, Qt Test runs that one first and then
 * repeats the slot once per row. The widget tests near the end lay out and show windows.
 */
#include "test_registry.h"

#include "product_look.h"
#include "scoped_product_look.h"
#include "test_locations.h"

#include "features/editor/presentation/novel_toolbar/novel_scene_insert_menu.h"
#include "features/editor/presentation/novel_toolbar/novel_toolbar_items.h"
#include "features/editor/presentation/novel_toolbar/novel_toolbar_menu_panel.h"
#include "l10n/localization_scope.h"
#include "l10n/localized_text.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "platform/preferences/preference_store.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::editor;

namespace novel_toolbar_test {

// Takes the toolbar's place as the menu's host and only counts the calls. Closing deletes nothing
// here, so the menu widget stays alive with its parent after a pick and the test can still look at
// it.
class CountingMenuHost : public MobileToolbarMenuHost {
public:
    void closeMenu() override { ++closed; }
    int closed = 0;
};

// One block of the type holding text, the caret (or range) in it.
std::unique_ptr<EditorState> stateWith(const QString& type, const QString& text, int from, int to) {
    // The path {0} is the single top-level block. Equal from and to stand for a caret, different
    // values for a range; both are offsets in UTF-16 units, so "他说" ends at 2.
    auto state = std::make_unique<EditorState>(Document::fromBlocks({Node::text(type, TextDelta(text))}));
    state->setSelection(Selection::single({0}, from, to));
    return state;
}

// Returns a reference into the caller's vector, so the vector must be a named variable that
// outlives the result. The id has to be in the list; the assertion checks this only in builds
// where Q_ASSERT is active.
const MobileToolbarItem& itemWithId(const std::vector<MobileToolbarItem>& items, const QString& id) {
    const auto found = std::find_if(items.begin(), items.end(), [&](const MobileToolbarItem& item) { return item.id == id; });
    Q_ASSERT(found != items.end());
    return *found;
}

// The AI flag is off here, and with the default argument no builder or tag list is set either,
// which is the barest toolbar a test can ask for.
std::vector<MobileToolbarItem> itemsWith(NovelToolbarCallbacks callbacks = {}) {
    return buildNovelMobileToolbarItems(false, std::move(callbacks), QStringLiteral("chapter-1"),
                                        QStringLiteral("work-1"));
}

// The search is recursive and goes by object name, so chips from several cards end up in one list
// and other buttons are left out. Tests that compare the first chips rely on the order of this
// list.
QList<QAbstractButton*> chips(const QWidget& menu) {
    QList<QAbstractButton*> found;
    for (QAbstractButton* button : menu.findChildren<QAbstractButton*>()) {
        if (button->objectName() == QStringLiteral("novelSceneTagChip")) {
            found.append(button);
        }
    }
    return found;
}

QStringList texts(const QList<QAbstractButton*>& buttons) {
    QStringList result;
    for (const QAbstractButton* button : buttons) {
        result.append(button->text());
    }
    return result;
}

// Compares the sceneTag property and not the label, because the label has a '#' in front of the
// tag. A tag may have a chip in two cards, in which case the first one found is returned. The
// result is null when there is no such chip, so callers check it before clicking.
QAbstractButton* chipFor(const QWidget& menu, const QString& tag) {
    for (QAbstractButton* chip : chips(menu)) {
        if (chip->property("sceneTag").toString() == tag) {
            return chip;
        }
    }
    return nullptr;
}

// Measures how opaque an icon is by its strongest pixel. An average would depend on how much of
// the square the glyph fills and on its soft edges, while the peak follows the opacity it was
// painted with. An icon that paints nothing gives 0.
int strongestAlpha(const QIcon& icon) {
    const QImage image = icon.pixmap(QSize(24, 24), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    int strongest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            strongest = std::max(strongest, qAlpha(image.pixel(x, y)));
        }
    }
    return strongest;
}

}  // namespace novel_toolbar_test

using novel_toolbar_test::CountingMenuHost;

// Every slot builds its own states, items and widgets, so a slot can run alone or in another
// order. Qt Test finds the private slots through the meta-object, and since the class is declared
// in a .cpp file, its moc output has to be included after it.
class NovelToolbarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The AI item needs both the flag and a menu builder. The first two rows leave out one of them
    // each and expect the same plain list; the third has both and expects "ai" right after
    // "scene".
    void listsItsItemsInOrder_data() {
        QTest::addColumn<bool>("showAi");
        QTest::addColumn<bool>("aiMenu");
        QTest::addColumn<QString>("ids");
        const QString plain = QStringLiteral("character scene colon quotes parentheses undo redo");
        QTest::newRow("without the AI flag") << false << true << plain;
        QTest::newRow("AI flag but no AI menu yet") << true << false << plain;
        QTest::newRow("AI shown") << true << true
                                  << QStringLiteral("character scene ai colon quotes parentheses undo redo");
    }
    void listsItsItemsInOrder() {
        QFETCH(bool, showAi);
        QFETCH(bool, aiMenu);
        QFETCH(QString, ids);
        NovelToolbarCallbacks callbacks;
        if (aiMenu) {
            // This test never opens the menu. What the rows vary is only whether a builder is set
            // at all.
            callbacks.aiMenuBuilder = [](EditorState&, MobileToolbarMenuHost&, QWidget* parent) {
                return new QWidget(parent);
            };
        }
        QStringList found;
        for (const MobileToolbarItem& item :
             buildNovelMobileToolbarItems(showAi, callbacks, QStringLiteral("chapter-1"), QStringLiteral("work-1"))) {
            // Cuts the "novel." prefix by its length, so "novel.scene" is compared as "scene" and
            // the rows stay readable.
            found.append(item.id.mid(QStringLiteral("novel.").size()));
            QVERIFY(item.icon);
            // An item either opens a menu or runs an action: having both, or neither, fails here.
            QCOMPARE(item.isMenu(), !item.action);
        }
        QCOMPARE(found.join(QLatin1Char(' ')), ids);
    }

    // Each row gives one starting text and the result of three separate items on it. The caret
    // column is the position after the insertion, one past the start, which for a pair lies
    // between its two marks. A value of -1 marks the row where nothing may happen.
    void punctuationFollowsTheCharacterBeforeTheCaret_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("quotes");
        QTest::addColumn<QString>("parentheses");
        QTest::addColumn<QString>("colon");
        // After a range, the selection is expected unchanged.
        QTest::addColumn<int>("caret");
        // The blanks are skipped and the "o" before them decides, so the ASCII marks are used. The
        // caret goes from 7 to 8, between the two quotes.
        QTest::newRow("Hello and two blanks") << "Hello  " << 7 << 7 << "Hello  \"\"" << "Hello  ()" << "Hello  :" << 8;
        QTest::newRow("ideographic space is blank")
            << "Hello\u3000" << 6 << 6 << "Hello\u3000\"\"" << "Hello\u3000()" << "Hello\u3000:" << 7;
        QTest::newRow("after a Chinese character") << "他说" << 2 << 2 << "他说“”" << "他说（）" << "他说：" << 3;
        QTest::newRow("after an opening quote") << "“" << 1 << 1 << "““”" << "“（）" << "“：" << 2;
        // With nothing before the caret the full-width marks are used, although Latin text follows
        // it. Only what precedes the caret counts.
        QTest::newRow("block start") << "Hello" << 0 << 0 << "“”Hello" << "（）Hello" << "：Hello" << 1;
        QTest::newRow("empty block") << "" << 0 << 0 << "“”" << "（）" << "：" << 1;
        QTest::newRow("a range changes nothing") << "Hello" << 0 << 5 << "Hello" << "Hello" << "Hello" << -1;
    }
    void punctuationFollowsTheCharacterBeforeTheCaret() {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, quotes);
        QFETCH(QString, parentheses);
        QFETCH(QString, colon);
        QFETCH(int, caret);
        const auto items = novel_toolbar_test::itemsWith();
        const std::pair<QString, QString> cases[] = {{novel_toolbar_item_ids::quotes, quotes},
                                                     {novel_toolbar_item_ids::parentheses, parentheses},
                                                     {novel_toolbar_item_ids::colon, colon}};
        for (const auto& [id, expected] : cases) {
            // A fresh state for each item keeps one insertion from moving the text and caret that
            // the next item starts from.
            auto state = novel_toolbar_test::stateWith(names::paragraph, text, from, to);
            const std::optional<Selection> before = state->selection();
            // Attached after stateWith has set the selection, so it records only changes caused by
            // the action.
            QSignalSpy moves(state.get(), &EditorState::selectionChanged);
            novel_toolbar_test::itemWithId(items, id).action(*state);
            QCOMPARE(state->document().nodeAt({0}).plainText(), expected);
            // For a range, an unchanged text is not enough: the selection must be the same and the
            // undo stack empty, which shows that no edit was recorded at all.
            if (caret < 0) {
                QCOMPARE(state->selection(), before);
                QVERIFY(!state->canUndo());
                continue;
            }
            const int colonCaret = from + 1;
            const int expectedCaret = id == novel_toolbar_item_ids::colon ? colonCaret : caret;
            QCOMPARE(state->selection(), std::optional<Selection>(Selection::collapsed({0}, expectedCaret)));
            if (id != novel_toolbar_item_ids::colon) {
                // The caret between the pair is placed as a user's move.
                QVERIFY(!moves.isEmpty());
                // Only the last change is examined, so an earlier selection change made by the
                // insertion itself would not matter.
                QCOMPARE(moves.last().first().value<SelectionChange>().reason, SelectionReason::UiEvent);
            }
        }
    }

    void sceneTagPickedFromTheMenu_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("typeAfter");
        const QString plain = names::paragraph;
        const QString scene = names::sceneParagraph;
        // The block ends up as a scene, yet the tag is followed by a blank and not a comma: the
        // text follows the rule for an ordinary paragraph, which the block was when the tag was
        // picked.
        QTest::newRow("empty paragraph becomes a scene") << plain << "" << 0 << 0 << "清晨" << "#清晨 " << scene;
        QTest::newRow("after prose it stays prose") << plain << "他走了" << 3 << 3 << "清晨" << "他走了 #清晨 " << plain;
        // Inside a scene, tags are separated by a full-width comma. "#清晨" does not end in one, so
        // "，#傍晚，" is inserted; in the next row the comma is already there and "#傍晚，" is enough.
        QTest::newRow("scene gets a comma first") << scene << "#清晨" << 3 << 3 << "傍晚" << "#清晨，#傍晚，" << scene;
        QTest::newRow("no doubled comma") << scene << "#清晨，" << 4 << 4 << "傍晚" << "#清晨，#傍晚，" << scene;
        QTest::newRow("a range changes nothing") << plain << "他走了" << 0 << 3 << "清晨" << "他走了" << plain;
    }
    void sceneTagPickedFromTheMenu() {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, tag);
        QFETCH(QString, expected);
        QFETCH(QString, typeAfter);
        NovelToolbarCallbacks callbacks;
        callbacks.sceneTags = {QStringLiteral("清晨"), QStringLiteral("傍晚")};
        const auto items = novel_toolbar_test::itemsWith(callbacks);
        auto state = novel_toolbar_test::stateWith(type, text, from, to);
        CountingMenuHost host;
        // Declared after the state and the host, so it is destroyed before them. The menu is its
        // child and goes with it, while the objects it was given still exist.
        QWidget area;
        QWidget* menu = novel_toolbar_test::itemWithId(items, novel_toolbar_item_ids::scene).menu(*state, host, &area);
        // The item must hand out the real scene menu, parented to the area it was given, as that
        // parent is what owns and deletes it.
        QVERIFY(qobject_cast<NovelSceneInsertMenu*>(menu));
        QCOMPARE(menu->parent(), &area);
        QAbstractButton* chip = novel_toolbar_test::chipFor(*menu, tag);
        QVERIFY(chip);
        chip->click();
        const Node block = state->document().nodeAt({0});
        QCOMPARE(block.plainText(), expected);
        QCOMPARE(block.type(), typeAfter);
        // One pick closes the menu exactly once. This also holds for the range row, where the pick
        // inserts nothing.
        QCOMPARE(host.closed, 1);
        // In the caret rows the caret starts at the end of the text, so after the insertion it
        // must be at the end of the expected text. The range row is checked by its text and type
        // only.
        if (from == to) {
            QCOMPARE(state->selection(), std::optional<Selection>(Selection::collapsed({0}, int(expected.size()))));
        }
    }

    // Calls the text builder directly for edge cases of what stands before the caret, without an
    // editor state or a menu.
    void sceneInsertionText_data() {
        QTest::addColumn<bool>("inScene");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty scene paragraph") << true << "" << "#夜市，";
        // The trailing blank is skipped and the ASCII comma counts as a separator like the
        // full-width one, so no comma is put in front.
        QTest::newRow("ASCII comma, trailing blank") << true << "#清晨, " << "#夜市，";
        QTest::newRow("only blanks count as empty") << false << " \t\u3000" << "#夜市 ";
        // The ideographic space at the end does not replace the separator: an ordinary blank is
        // still added before the '#'. In the row above there is no visible text before the tag, so
        // none is added.
        QTest::newRow("prose with an ideographic space") << false << "他走了\u3000" << " #夜市 ";
    }
    void sceneInsertionText() {
        QFETCH(bool, inScene);
        QFETCH(QString, before);
        QFETCH(QString, expected);
        QCOMPARE(buildSceneInsertionText(inScene, QStringLiteral("夜市"), before), expected);
    }

    void conversionIsOneUndoStepThatKeepsTheSelection() {
        // The bold run followed by a plain one shows that the conversion carries the formatted
        // text over; rebuilding the block from its plain text would lose the bold and fail the
        // comparison below. The centre alignment does the same for block attributes.
        const TextDelta delta = TextDelta::fromRuns(
            {{QStringLiteral("#清晨"), {{names::bold, true}}}, {QStringLiteral("，#街道"), {}}});
        EditorState state(Document::fromBlocks(
            {Node::text(names::paragraph, delta, {{names::align, "center"}}), Node::paragraph(QStringLiteral("他走了"))}));
        const Selection caret = Selection::collapsed({0}, 3);
        state.setSelection(caret);
        // The selection keeps its value, so the flag shows on the transaction only.
        std::optional<Transaction> applied;
        // Stays connected until the slot ends, so any later transaction would overwrite the stored
        // one. The checks on it therefore come before the undo.
        QObject::connect(&state, &EditorState::transactionApplied, &state,
                         [&applied](const AppliedTransaction& change) { applied = change.transaction; });
        QVERIFY(convertToSceneParagraphIfMatched(state));
        const Node block = state.document().nodeAt({0});
        QCOMPARE(block.type(), names::sceneParagraph);
        QCOMPARE(block.delta(), delta);
        QCOMPARE(block.attributes().text(names::align), QStringLiteral("center"));
        QCOMPARE(state.selection(), std::optional<Selection>(caret));
        QVERIFY(applied);
        QVERIFY(applied->selectionExtra.isTrue(selection_extra::doNotAttachTextService));
        QCOMPARE(applied->selectionAfter, std::optional<Selection>(caret));
        // Type, text, attributes and selection are changed or kept in a single step, so one undo
        // brings the paragraph back and leaves nothing more to undo.
        QCOMPARE(state.undoManager().undoCount(), 1);
        QVERIFY(state.undo());
        QCOMPARE(state.document().nodeAt({0}).type(), names::paragraph);
        QCOMPARE(state.document().nodeAt({0}).delta(), delta);
        QVERIFY(!state.canUndo());

        // Prose, a scene paragraph already, and a range are left alone.
        state.setSelection(Selection::collapsed({1}, 3));
        QVERIFY(!convertToSceneParagraphIfMatched(state));
        // The undo has turned block 0 into an ordinary paragraph again, with text that matched
        // before. This refusal therefore comes from the range and not from the block's type or
        // text.
        state.setSelection(Selection::single({0}, 0, 3));
        QVERIFY(!convertToSceneParagraphIfMatched(state));
        QVERIFY(!state.canUndo());
    }

    // A mention is followed by a blank. One is put before it only when text precedes the caret, so
    // at the start the result is "@林默 他走了" and at the end "他走了 @林默 ".
    void characterMention_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("expected");
        QTest::newRow("paragraph start") << 0 << 0 << "@林默 他走了";
        QTest::newRow("after text") << 3 << 3 << "他走了 @林默 ";
        QTest::newRow("a range changes nothing") << 0 << 3 << "他走了";
    }
    void characterMention() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, expected);
        std::function<void(const QString&)> picked;
        NovelToolbarCallbacks callbacks;
        // Plays the part of a character list: it keeps the callback so that the test can pick a
        // name later, and returns a plain label. The cast below then shows that the item passes on
        // the builder's own widget.
        callbacks.characterMenuBuilder = [&picked](EditorState&, MobileToolbarMenuHost&,
                                                   std::function<void(const QString&)> onPicked, QWidget* parent) {
            picked = std::move(onPicked);
            return new QLabel(QStringLiteral("characters"), parent);
        };
        const auto items = novel_toolbar_test::itemsWith(callbacks);
        auto state = novel_toolbar_test::stateWith(names::paragraph, QStringLiteral("他走了"), from, to);
        CountingMenuHost host;
        QWidget area;
        QVERIFY(qobject_cast<QLabel*>(
            novel_toolbar_test::itemWithId(items, novel_toolbar_item_ids::character).menu(*state, host, &area)));
        QVERIFY(picked);
        // Choosing a name closes the menu once, also in the range row where the text stays as it
        // was.
        picked(QStringLiteral("林默"));
        QCOMPARE(state->document().nodeAt({0}).plainText(), expected);
        QCOMPARE(host.closed, 1);
    }

    // Without a builder the item still returns a widget owned by the area, only one with no
    // children, so a caller need not handle a null menu for this case.
    void characterMenuIsEmptyWithoutAPicker() {
        const auto items = novel_toolbar_test::itemsWith();
        auto state = novel_toolbar_test::stateWith(names::paragraph, QString(), 0, 0);
        CountingMenuHost host;
        QWidget area;
        QWidget* menu = novel_toolbar_test::itemWithId(items, novel_toolbar_item_ids::character).menu(*state, host, &area);
        QVERIFY(menu);
        QCOMPARE(menu->parent(), &area);
        QVERIFY(menu->children().isEmpty());
    }

    void undoAndRedoDimWithAnEmptyStack() {
        const auto items = novel_toolbar_test::itemsWith();
        const MobileToolbarItem& undo = novel_toolbar_test::itemWithId(items, novel_toolbar_item_ids::undo);
        const MobileToolbarItem& redo = novel_toolbar_test::itemWithId(items, novel_toolbar_item_ids::redo);
        auto state = novel_toolbar_test::stateWith(names::paragraph, QStringLiteral("他说"), 2, 2);
        // An opaque ink, so a low alpha in the painted icon comes from the item's dimming. The
        // limits of 80 and 200 out of 255 lie far apart and leave room for soft edges.
        const QColor ink(20, 20, 20);
        QVERIFY(novel_toolbar_test::strongestAlpha(undo.icon(*state, ink)) <= 80);
        // With both stacks empty the actions may still be triggered, and must leave the text
        // alone.
        undo.action(*state);
        redo.action(*state);
        QCOMPARE(state->document().nodeAt({0}).plainText(), QStringLiteral("他说"));

        novel_toolbar_test::itemWithId(items, novel_toolbar_item_ids::quotes).action(*state);
        // The icon is asked for again after each step, since it depends on the state at the time
        // of the call: the quotes enable undo, and undoing them enables redo.
        QVERIFY(novel_toolbar_test::strongestAlpha(undo.icon(*state, ink)) >= 200);
        QVERIFY(novel_toolbar_test::strongestAlpha(redo.icon(*state, ink)) <= 80);
        undo.action(*state);
        QCOMPARE(state->document().nodeAt({0}).plainText(), QStringLiteral("他说"));
        QVERIFY(novel_toolbar_test::strongestAlpha(redo.icon(*state, ink)) >= 200);
        redo.action(*state);
        QCOMPARE(state->document().nodeAt({0}).plainText(), QStringLiteral("他说“”"));
    }

    // The counts hold one entry per card. Without chapter tags their card is missing altogether,
    // not shown with a count of 0, so the only entry is the 12 time presets.
    void sceneMenuGroups_data() {
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QStringList>("counts");
        QTest::addColumn<QStringList>("firstChips");
        QTest::newRow("no tags: only the time group") << QStringList() << QStringList{"12"}
                                                       << QStringList{"#凌晨", "#清晨", "#早晨"};
        QTest::newRow("chapter tags first") << QStringList{"清晨", "夜市"} << QStringList{"2", "12"}
                                            << QStringList{"#清晨", "#夜市", "#凌晨"};
    }
    void sceneMenuGroups() {
        QFETCH(QStringList, tags);
        QFETCH(QStringList, counts);
        QFETCH(QStringList, firstChips);
        QStringList picked;
        // The language is passed in, so the presets do not depend on the locale of the machine.
        NovelSceneInsertMenu menu(tags, [&picked](const QString& tag) { picked.append(tag); }, QStringLiteral("zh"));
        QStringList foundCounts;
        for (const QLabel* label : menu.findChildren<QLabel*>(QStringLiteral("novelSceneGroupCount"))) {
            foundCounts.append(label->text());
        }
        QCOMPARE(foundCounts, counts);
        QCOMPARE(menu.findChildren<QWidget*>(QStringLiteral("novelSceneGroupCard")).size(), counts.size());
        const QList<QAbstractButton*> chips = novel_toolbar_test::chips(menu);
        // The chapter's tags plus the 12 presets: 12 chips in the first row and 14 in the second.
        // A tag that is also a preset is not merged with it.
        QCOMPARE(chips.size(), int(tags.size()) + 12);
        QCOMPARE(novel_toolbar_test::texts(chips.mid(0, 3)), firstChips);
        // Every chip of 清晨, in either card, passes the bare tag.
        for (QAbstractButton* chip : chips) {
            if (chip->text() == QStringLiteral("#清晨")) {
                QTest::mouseClick(chip, Qt::LeftButton);
            }
        }
        // In the second row 清晨 is both a chapter tag and a preset, so two chips are clicked and
        // the tag arrives twice; in the first row it arrives once. The callback gets it without
        // the '#'.
        QCOMPARE(picked, QStringList(tags.contains(QStringLiteral("清晨")) ? 2 : 1, QStringLiteral("清晨")));
    }

    void englishTimePresets() {
        const QStringList english{"Before dawn", "At daybreak", "Morning",    "Late morning",
                                  "Noon",        "Afternoon",   "Evening",    "Nightfall",
                                  "Late night",  "Moments later", "A while later", "The next day"};
        QCOMPARE(NovelSceneInsertMenu::timePresetsForLanguage(QStringLiteral("en")), english);
        QCOMPARE(NovelSceneInsertMenu::timePresetsForLanguage(QStringLiteral("zh")).size(), 12);
        QCOMPARE(NovelSceneInsertMenu::timePresetsForLanguage(QStringLiteral("zh")).last(), QStringLiteral("次日"));
        // An empty tag list leaves only the time card, so the chips must be the presets in their
        // order, each with a '#' in front.
        NovelSceneInsertMenu menu({}, [](const QString&) {}, QStringLiteral("en"));
        QStringList shown;
        for (const QString& preset : english) {
            shown.append(QLatin1Char('#') + preset);
        }
        QCOMPARE(novel_toolbar_test::texts(novel_toolbar_test::chips(menu)), shown);
    }

    void menuAreaHeight_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("a small area scrolls") << 140 << true;
        QTest::newRow("a tall area is filled") << 900 << false;
    }
    void menuAreaHeight() {
        QFETCH(int, height);
        QFETCH(bool, scrolls);
        QWidget area;
        auto* column = new QVBoxLayout(&area);
        column->setContentsMargins(0, 0, 0, 0);
        auto* menu = new NovelSceneInsertMenu({QStringLiteral("清晨"), QStringLiteral("夜市")}, [](const QString&) {},
                                              QStringLiteral("zh"), &area);
        // The limit equals the height of the area. Content taller than 140 must scroll within it,
        // while at 900 the content is stretched to fill the panel.
        menu->panel()->setMaximumHeight(height);
        column->addWidget(menu);
        area.resize(360, height);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        auto* scroll = menu->findChild<QScrollArea*>(NovelSceneInsertMenu::scrollKey());
        QVERIFY(scroll);
        QCOMPARE(scroll->widget(), menu->panel()->child());
        // Retries for a while, because the scroll range is only right once pending layout events
        // have been handled.
        QTRY_COMPARE(scroll->verticalScrollBar()->maximum() > 0, scrolls);
        QVERIFY(menu->panel()->height() <= height);
        if (!scrolls) {
            const QMargins insets = menu->panel()->effectiveInsets();
            // What is left for the content is the panel's full height less its top and bottom
            // insets, which also shows that the panel has grown to the limit.
            QCOMPARE(menu->panel()->child()->height(), height - insets.top() - insets.bottom());
        }
    }

    void screenshotWithTwoTags() {
        // Comes first so that it outlives every widget in this slot, as locals are destroyed in
        // reverse order.
        test::ScopedProductLook look;
        platform::MemoryPreferenceStore preferences;
        // The language has to be in the preferences before the scope is initialised, and the scope
        // installed before the menu is built, for the titles to be looked up in Chinese.
        preferences.writeString(l10n::LocalizationScope::preferenceKey(), QStringLiteral("zh"));
        l10n::LocalizationScope texts(preferences, l10n::QuilloryAssetLoader(test::sourceAssetFolder()));
        texts.initialize();
        texts.install();
        QWidget area;
        area.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&area);
        column->setContentsMargins(0, 0, 0, 0);
        auto* menu = new NovelSceneInsertMenu({QStringLiteral("清晨"), QStringLiteral("夜市")}, [](const QString&) {},
                                              QStringLiteral("zh"), &area);
        menu->panel()->setMaximumHeight(420);
        column->addWidget(menu);
        area.resize(390, 420);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        const QStringList titles = [&] {
            QStringList found;
            for (const QLabel* label : menu->findChildren<QLabel*>(QStringLiteral("novelSceneGroupTitle"))) {
                found.append(label->text());
            }
            return found;
        }();
        QCOMPARE(titles, QStringList({l10n::textOf(QStringLiteral("i18nSceneTemporary")),
                                      l10n::textOf(QStringLiteral("i18nSceneTime"))}));
        // If a lookup fell back to its key, both sides of the comparison above would be equal all
        // the same. This line shows that the title was really translated.
        QVERIFY(titles.first() != QStringLiteral("i18nSceneTemporary"));
        QVERIFY(!test::saveProductScreenshot(area, QStringLiteral("editor/novel-scene-insert-menu")).isEmpty());
    }
};

QUILLORY_TEST_CLASS(NovelToolbarTest)

#include "novel_toolbar_test.moc"
