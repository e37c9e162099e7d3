/*
 * Tests the document toolbar's item list by calling the functions its items carry: icon, menu and
 * action, each given an EditorState. A test builds the list, finds an item by its id and checks
 * what the call did to the document, the undo history or the returned widget. Dimming and
 * highlighting are judged from the drawn pixels, dimming by the strongest alpha and highlighting
 * by the colour of the most opaque pixel. Further tests compare the editor configuration with the
 * standard lists and check that toolbar icons have their artwork.
 */
#include "test_registry.h"

#include "test_locations.h"

#include "features/editor/presentation/document/document_editor_config.h"
#include "features/editor/presentation/document/document_toolbar_icons.h"
#include "features/editor/presentation/document/document_toolbar_items.h"
#include "features/editor/presentation/editor_desktop_toolbar_items.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QTest>

using namespace quillory;
using namespace quillory::editor;

namespace document_toolbar_test {

// A menu function needs a host to be called at all. This one ignores the request to close, so
// menus stay in place for the checks.
class NullMenuHost : public MobileToolbarMenuHost {
public:
    void closeMenu() override {}
};

// The result refers into the given vector, so the caller has to keep that vector alive while it
// uses the item. This is why the tests store the list in a variable before they look anything up.
// The id must be present.
const MobileToolbarItem& itemWithId(const std::vector<MobileToolbarItem>& items, const QString& id) {
    const auto found = std::find_if(items.begin(), items.end(), [&](const MobileToolbarItem& item) { return item.id == id; });
    Q_ASSERT(found != items.end());
    return *found;
}

// Builds the list with fixed chapter and work ids. By default it has no AI item and no menus
// supplied from outside, which is enough for tests of quote, undo and redo.
std::vector<MobileToolbarItem> items(DocumentToolbarMenus menus = {}, bool showAi = false) {
    return buildDocumentMobileToolbarItems(showAi, std::move(menus), QStringLiteral("chapter-1"),
                                           QStringLiteral("work-1"), test::sourceAssetFolder());
}

Document twoParagraphs() {
    return Document::fromBlocks({Node::paragraph(QStringLiteral("First line")), Node::paragraph(QStringLiteral("Second"))});
}

// The strongest alpha of the icon's pixels: an undimmed icon reaches 255.
int strongestAlpha(const QIcon& icon) {
    // ARGB32 holds one plain alpha value per pixel, read with qAlpha. The pixel ratio of 1.0 keeps
    // the size in pixels the same on all screens.
    const QImage image = icon.pixmap(QSize(24, 24), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    int strongest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            strongest = std::max(strongest, qAlpha(image.pixel(x, y)));
        }
    }
    return strongest;
}

// The colour of the icon's most opaque pixel.
QColor strongestColour(const QIcon& icon) {
    // This format is not premultiplied, so a half-transparent pixel keeps its full colour instead
    // of a darkened one.
    const QImage image = icon.pixmap(QSize(24, 24), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    QRgb best = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Of equally opaque pixels the first one found wins. A picture that is transparent
            // throughout leaves the start value and comes out as black.
            if (qAlpha(image.pixel(x, y)) > qAlpha(best)) {
                best = image.pixel(x, y);
            }
        }
    }
    return QColor(qRed(best), qGreen(best), qBlue(best));
}

// The selection extras of every transaction applied while it lives.
struct ExtraRecorder {
    explicit ExtraRecorder(EditorState& state) {
        // The lambda holds a pointer to this recorder. The QObject member rules out copying it, so
        // the pointer stays right, and the connection ends when that member is destroyed.
        QObject::connect(&state, &EditorState::transactionApplied, &context,
                         [this](const AppliedTransaction& applied) { extras.append(applied.transaction.selectionExtra); });
    }
    QObject context;
    QList<Attributes> extras;
};

// One row of the quote test: the first block, the selection, and the block's type after one tap
// and after two. The attributes are expected after both taps alike.
struct QuoteCase {
    Node first;
    Selection selection;
    QString afterOne;
    QString afterTwo;
    Attributes attributes;
};

// Gives the selection a named type of its own to serve as a column in a data table.
struct SelectionCase {
    Selection selection;
};

}  // namespace document_toolbar_test

Q_DECLARE_METATYPE(document_toolbar_test::QuoteCase)
Q_DECLARE_METATYPE(document_toolbar_test::SelectionCase)

using document_toolbar_test::NullMenuHost;

class DocumentToolbarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsItsItemsInOrder_data() {
        QTest::addColumn<bool>("showAi");
        QTest::addColumn<bool>("aiMenu");
        QTest::addColumn<QString>("ids");
        const QString plain = QStringLiteral("format list quote image table undo redo");
        // An AI menu is supplied in this row, yet no AI item may appear while the flag is off.
        // Together with the next row this shows that both the flag and the menu are needed.
        QTest::newRow("AI off: seven, format first") << false << true << plain;
        QTest::newRow("AI flag without an AI menu") << true << false << plain;
        QTest::newRow("AI on: eight, AI first") << true << true << QStringLiteral("ai ") + plain;
    }
    void listsItsItemsInOrder() {
        QFETCH(bool, showAi);
        QFETCH(bool, aiMenu);
        QFETCH(QString, ids);
        DocumentToolbarMenus menus;
        if (aiMenu) {
            menus.aiMenu = [](EditorState&, MobileToolbarMenuHost&, QWidget* parent) { return new QWidget(parent); };
        }
        QStringList listed;
        const std::vector<MobileToolbarItem> built = document_toolbar_test::items(std::move(menus), showAi);
        for (const MobileToolbarItem& item : built) {
            // Cuts the common prefix off the id, so "document.format" is compared as "format".
            listed.append(item.id.mid(QStringLiteral("document.").size()));
            QVERIFY(item.icon);
        }
        QCOMPARE(listed.join(QLatin1Char(' ')), ids);
        // The items not named here, quote, undo and redo, act at once when tapped and must not
        // report a menu.
        const QStringList menusExpected{"ai", "format", "list", "image", "table"};
        for (const MobileToolbarItem& item : built) {
            QCOMPARE(item.isMenu(), menusExpected.contains(item.id.mid(QStringLiteral("document.").size())));
        }
        // The configuration hands out the same list.
        QCOMPARE(DocumentEditorConfig::mobileToolbarItems(showAi, {}, {}, {}, {}).size(), std::size_t(7));
    }

    void configurationTakesTheStandardLists() {
        // Ids are collected in order on both sides, so an item added, removed or moved in just one
        // of the lists makes the comparison fail.
        QStringList desktop;
        for (const FloatingToolbarItem& item : DocumentEditorConfig::desktopToolbarItems()) {
            desktop.append(item.id);
        }
        QStringList standard;
        for (const FloatingToolbarItem& item : defaultEditorDesktopToolbarItems()) {
            standard.append(item.id);
        }
        QCOMPARE(desktop, standard);
        QStringList shortcuts;
        for (const CharacterShortcut& shortcut : DocumentEditorConfig::characterShortcutEvents()) {
            shortcuts.append(shortcut.name);
        }
        QStringList all;
        for (const CharacterShortcut& shortcut : standardCharacterShortcuts()) {
            all.append(shortcut.name);
        }
        QCOMPARE(shortcuts, all);
    }

    void withoutASelectionMenusAreEmptyAndQuoteDoesNothing_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("format") << document_toolbar_item_ids::format;
        QTest::newRow("list") << document_toolbar_item_ids::list;
        QTest::newRow("image") << document_toolbar_item_ids::image;
        QTest::newRow("table") << document_toolbar_item_ids::table;
    }
    void withoutASelectionMenusAreEmptyAndQuoteDoesNothing() {
        QFETCH(QString, id);
        DocumentToolbarMenus menus;
        // The image row supplies a real menu on purpose: without a selection the item must return
        // an empty placeholder and not the widget made here.
        menus.imageMenu = [](EditorState&, const std::optional<Selection>&, MobileToolbarMenuHost&, QWidget* parent) {
            return new QWidget(parent);
        };
        const std::vector<MobileToolbarItem> built = document_toolbar_test::items(std::move(menus));
        EditorState state(document_toolbar_test::twoParagraphs());
        NullMenuHost host;
        QWidget parent;
        // No selection was set on the state, which is the condition under test. The item still has
        // to return a widget that belongs to the given parent.
        QWidget* menu = document_toolbar_test::itemWithId(built, id).menu(state, host, &parent);
        QCOMPARE(menu->parentWidget(), &parent);
        // A maximum size of 0 by 0 keeps the placeholder from taking any room in the layout.
        QCOMPARE(menu->maximumSize(), QSize(0, 0));
        QVERIFY(menu->findChildren<QWidget*>().isEmpty());

        const Document before = state.document();
        // The quote item has no menu to leave empty, so its action itself has to cope with the
        // missing selection, leaving neither a change nor an undo step.
        document_toolbar_test::itemWithId(built, document_toolbar_item_ids::quote).action(state);
        QVERIFY(state.document().root().sameContent(before.root()));
        QVERIFY(!state.canUndo());
    }

    void quoteTogglesTheStartBlocksType_data() {
        using Case = document_toolbar_test::QuoteCase;
        QTest::addColumn<Case>("row");
        const Node heading = Node::text(names::heading, TextDelta(QStringLiteral("Harbour")),
                                        {{names::level, 2}, {names::align, "center"}, {names::blockBgColor, "#DCEBFF"}});
        // The level and the alignment are lost with the heading, while the block background
        // survives both taps. The second tap gives a paragraph, not the heading it began as.
        QTest::newRow("centred heading 2: only the text and bgColor stay")
            << Case{heading, Selection::collapsed({0}, 3), names::quote, names::paragraph,
                    Attributes{{names::blockBgColor, "#DCEBFF"}}};
        // The selection starts in a quote, so the first tap turns quoting off for both blocks. The
        // second one finds a paragraph at the start and makes a quote. The right alignment does
        // not return.
        const Node quote = Node::text(names::quote, TextDelta(QStringLiteral("Said")), {{names::align, "right"}});
        QTest::newRow("from a quote into a paragraph: both become paragraphs")
            << Case{quote, Selection{{{0}, 1}, {{1}, 2}}, names::paragraph, names::quote, Attributes()};
    }
    void quoteTogglesTheStartBlocksType() {
        QFETCH(document_toolbar_test::QuoteCase, row);
        const auto& [first, selection, afterOne, afterTwo, attributes] = row;
        EditorState state(Document::fromBlocks({first, Node::paragraph(QStringLiteral("Second"))}));
        state.setSelection(selection);
        // Created after the selection is set, so that the list begins with what the taps cause.
        document_toolbar_test::ExtraRecorder recorder(state);
        const std::vector<MobileToolbarItem> built = document_toolbar_test::items();
        const MobileToolbarItem& quote = document_toolbar_test::itemWithId(built, document_toolbar_item_ids::quote);

        quote.action(state);
        const Node changed = state.document().nodeAt({0});
        QCOMPARE(changed.type(), afterOne);
        QCOMPARE(changed.attributes(), attributes);
        QCOMPARE(changed.delta(), first.delta());
        QCOMPARE(state.selection(), std::optional<Selection>(selection));
        // The second block is checked only if the selection reaches it; with a caret in the first
        // block it is not part of the change.
        if (!selection.isSingleNode()) {
            QCOMPARE(state.document().nodeAt({1}).type(), afterOne);
        }
        // One tap has to give one transaction even when it changes two blocks, so that the change
        // is applied as a whole.
        QCOMPARE(recorder.extras.size(), 1);
        QVERIFY(recorder.extras.first().isTrue(selection_extra::doNotAttachTextService));

        quote.action(state);
        QCOMPARE(state.document().nodeAt({0}).type(), afterTwo);
        QCOMPARE(state.document().nodeAt({0}).attributes(), attributes);
    }

    void quoteIconHighlightsInAQuote_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("highlighted");
        QTest::newRow("quote") << names::quote << true;
        QTest::newRow("paragraph") << names::paragraph << false;
    }
    void quoteIconHighlightsInAQuote() {
        QFETCH(QString, type);
        QFETCH(bool, highlighted);
        EditorState state(Document::fromBlocks({Node::text(type, TextDelta(QStringLiteral("Said")))}));
        state.setSelection(Selection::collapsed({0}, 1));
        const std::vector<MobileToolbarItem> built = document_toolbar_test::items();
        // The ink has to differ from the palette's highlight colour, or the two rows could not be
        // told apart.
        const QColor ink(20, 20, 20);
        const QColor highlight = QApplication::palette().color(QPalette::Highlight);
        const QColor drawn =
            document_toolbar_test::strongestColour(document_toolbar_test::itemWithId(built, document_toolbar_item_ids::quote)
                                                       .icon(state, ink));
        QCOMPARE(drawn.rgb(), highlighted ? highlight.rgb() : ink.rgb());
    }

    void undoAndRedoDimWithEmptyStacks_data() {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("undone");
        QTest::newRow("both stacks empty") << false << false;
        QTest::newRow("one edit to undo") << true << false;
        QTest::newRow("one step to redo") << true << true;
    }
    void undoAndRedoDimWithEmptyStacks() {
        QFETCH(bool, edited);
        QFETCH(bool, undone);
        EditorState state(document_toolbar_test::twoParagraphs());
        state.setSelection(Selection::collapsed({0}, 0));
        if (edited) {
            // The one edit of this test: it turns the first paragraph into a quote, so the block's
            // type tells later whether undo or redo took effect.
            toggleBlockType(state, *state.selection(), names::quote);
        }
        if (undone) {
            // Undoing the edit moves it from the undo stack to the redo stack, which leaves undo
            // with nothing to do.
            state.undo();
        }
        const std::vector<MobileToolbarItem> built = document_toolbar_test::items();
        const MobileToolbarItem& undo = document_toolbar_test::itemWithId(built, document_toolbar_item_ids::undo);
        const MobileToolbarItem& redo = document_toolbar_test::itemWithId(built, document_toolbar_item_ids::redo);
        const bool canUndo = edited && !undone;
        const bool canRedo = undone;
        // An undimmed icon reaches 255, so 200 leaves a margin for separating it from a dimmed
        // one.
        QCOMPARE(document_toolbar_test::strongestAlpha(undo.icon(state, Qt::black)) > 200, canUndo);
        QCOMPARE(document_toolbar_test::strongestAlpha(redo.icon(state, Qt::black)) > 200, canRedo);
        // Holds in the dimmed state too: the icon has to become fainter but must not vanish.
        QVERIFY(document_toolbar_test::strongestAlpha(undo.icon(state, Qt::black)) > 40);

        const QString typeBefore = state.document().nodeAt({0}).type();
        undo.action(state);
        // With an empty undo stack the action must change nothing. In the row with one edit it has
        // to turn the quote back into a paragraph.
        QCOMPARE(state.document().nodeAt({0}).type(), canUndo ? names::paragraph : typeBefore);
        // Redo is tried only where undo did nothing, because a successful undo has just put a step
        // on the redo stack and canRedo no longer describes it. In the third row redo turns the
        // paragraph into a quote again.
        if (!canUndo) {
            redo.action(state);
            QCOMPARE(state.document().nodeAt({0}).type(), canRedo ? names::quote : typeBefore);
        }
    }

    void aRangeDimsImageAndTableButTheirMenusOpen_data() {
        using Case = document_toolbar_test::SelectionCase;
        QTest::addColumn<Case>("row");
        QTest::addColumn<bool>("dimmed");
        QTest::newRow("caret") << Case{Selection::collapsed({0}, 2)} << false;
        QTest::newRow("range") << Case{Selection::single({0}, 0, 5)} << true;
    }
    void aRangeDimsImageAndTableButTheirMenusOpen() {
        QFETCH(document_toolbar_test::SelectionCase, row);
        QFETCH(bool, dimmed);
        const Selection selection = row.selection;
        // Written by the image menu's lambda through a reference, so it is declared before the
        // items that hold the lambda and outlives them.
        std::optional<Selection> given;
        DocumentToolbarMenus menus;
        menus.imageMenu = [&given](EditorState&, const std::optional<Selection>& current, MobileToolbarMenuHost&,
                                   QWidget* parent) {
            given = current;
            auto* content = new QWidget(parent);
            content->setObjectName(QStringLiteral("imageMenuContent"));
            return content;
        };
        const std::vector<MobileToolbarItem> built = document_toolbar_test::items(std::move(menus));
        EditorState state(document_toolbar_test::twoParagraphs());
        state.setSelection(selection);
        NullMenuHost host;
        QWidget parent;
        for (const QString& id : {document_toolbar_item_ids::image, document_toolbar_item_ids::table}) {
            const MobileToolbarItem& item = document_toolbar_test::itemWithId(built, id);
            // Dimming is only a look: the item's menu is opened in both rows, and the checks on it
            // are the same for a range as for a caret.
            QCOMPARE(document_toolbar_test::strongestAlpha(item.icon(state, Qt::black)) < 100, dimmed);
            QWidget* menu = item.menu(state, host, &parent);
            // Both the supplied image content and the built-in table menu arrive inside the same
            // surface, with a margin of 8 on all sides.
            QCOMPARE(menu->objectName(), QStringLiteral("documentMenuSurface"));
            QCOMPARE(menu->layout()->contentsMargins(), QMargins(8, 8, 8, 8));
        }
        // The selection handed to the image menu has to be the state's own, including the range
        // for which the icon is dimmed.
        QCOMPARE(given, std::optional<Selection>(selection));
        QVERIFY(parent.findChild<QWidget*>(QStringLiteral("imageMenuContent")));
        QVERIFY(parent.findChild<QWidget*>(QStringLiteral("documentTableMenu")));
        // The format and list items never dim.
        for (const QString& id : {document_toolbar_item_ids::format, document_toolbar_item_ids::list}) {
            QVERIFY(document_toolbar_test::strongestAlpha(
                        document_toolbar_test::itemWithId(built, id).icon(state, Qt::black)) > 200);
        }
    }

    void everyIconHasItsTintedArtwork() {
        QSet<QString> files;
        // Walks the enum by number, so its values have to run from 0 to the count less one without
        // a gap.
        for (int index = 0; index < kEditorToolbarIconCount; ++index) {
            const auto icon = static_cast<EditorToolbarIcon>(index);
            const QString path = editorToolbarIconAssetPath(icon);
            QVERIFY2(path.startsWith(QStringLiteral("assets/editor/toolbar/")), qPrintable(path));
            // The first six characters, "assets", are cut because the folder path takes their
            // place. The rest begins with a slash and can be appended directly.
            QVERIFY2(QFileInfo::exists(test::sourceAssetFolder() + path.mid(6)), qPrintable(path));
            files.insert(path);
            const QPixmap tinted = editorToolbarIconPixmap(icon, test::sourceAssetFolder(), QColor(200, 30, 60), 20, 1.0);
            QCOMPARE(tinted.size(), QSize(20, 20));
            // The tint has to replace the artwork's own colour completely, so the most opaque
            // pixel must have exactly the requested red, green and blue.
            const QColor drawn = document_toolbar_test::strongestColour(QIcon(tinted));
            QCOMPARE(drawn.rgb(), QColor(200, 30, 60).rgb());
        }
        // The set drops repeated paths, so reaching the full count means that no two icons share a
        // file.
        QCOMPARE(files.size(), kEditorToolbarIconCount);
        QVERIFY(editorToolbarIconPixmap(EditorToolbarIcon::bold, QString(), Qt::black, 20).isNull());
    }
};

QUILLORY_TEST_CLASS(DocumentToolbarTest)

#include "document_toolbar_test.moc"
