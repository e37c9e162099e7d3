/*
 * Clicks the real buttons of the rhythm node and chapter toolbars and checks which host callback
 * runs, in what order and for which node. The callbacks append short strings such as "child:n" to
 * a list, which a test then compares with the expected one. Buttons are looked up by object name,
 * so those names are part of what the toolbars have to keep. Further tests move a bar to another
 * node with rebind, look at buttons that are disabled or absent, and save a picture of the bars in
 * English and Chinese.
 */
#include "product_look.h"
#include "rhythm_sheet_fixture.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "features/story/presentation/rhythm_node_toolbar.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::story;

namespace rhythm_node_toolbar_test {

using test::rhythm_sheets::outlineNode;

// Every callback records what it was handed, in order.
struct ToolbarCalls {
    QStringList calls;
    // The lambdas capture this, so the recorder must not move and must outlive the bar that holds
    // them. The tests declare it before the bar, which makes it the later one to be destroyed.
    // Callbacks that take a node add its id, so node "n" gives "edit:n"; analyze and hide take
    // none and write the bare word.
    RhythmNodeToolbarCallbacks node() {
        RhythmNodeToolbarCallbacks callbacks;
        callbacks.addChild = [this](const database::StoryGraphNode& n) { calls << QStringLiteral("child:") + n.id; };
        callbacks.addSibling = [this](const database::StoryGraphNode& n) { calls << QStringLiteral("sibling:") + n.id; };
        callbacks.analyzeBook = [this] { calls << QStringLiteral("analyze"); };
        callbacks.editNode = [this](const database::StoryGraphNode& n) { calls << QStringLiteral("edit:") + n.id; };
        callbacks.openChapterPlanner = [this](const database::StoryGraphNode& n) {
            calls << QStringLiteral("planner:") + n.id;
        };
        callbacks.deleteNode = [this](const database::StoryGraphNode& n) { calls << QStringLiteral("delete:") + n.id; };
        callbacks.hideToolbar = [this] { calls << QStringLiteral("hide"); };
        return callbacks;
    }
};

// A failed QVERIFY2 normally returns from this helper only, so the calling test carries on with
// the failure already recorded. The enabled check matters because click() on a disabled button
// does nothing, and the cause would then show only as a missing call.
void press(QWidget& bar, const QString& key) {
    auto* button = bar.findChild<QAbstractButton*>(key);
    QVERIFY2(button != nullptr, qPrintable(key));
    QVERIFY2(button->isEnabled(), qPrintable(key));
    button->click();
}

}  // namespace rhythm_node_toolbar_test

using namespace rhythm_node_toolbar_test;

class RhythmNodeToolbarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest pairs this slot with the test of the same name without "_data". The level travels as
    // a plain int and is cast back in the test, so the enum needs no metatype.
    void buttonsRunTheHostsCallbacks_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("calls");
        const int book = int(RhythmTreeOutlineLevel::book);
        const int stage = int(RhythmTreeOutlineLevel::stage);
        const int beat = int(RhythmTreeOutlineLevel::beat);
        // The expected list is ordered: adding and deleting must hide the bar before they reach
        // the host, while edit, analyze and the planner leave it up. One key can mean different
        // things by level: add-act gives "child:n" on the book but "sibling:n" on a stage.
        QTest::newRow("book: add act hides first") << book << "rhythm-toolbar-add-act" << QStringList{"hide", "child:n"};
        QTest::newRow("book: analyze") << book << "rhythm-toolbar-analyze-book" << QStringList{"analyze"};
        QTest::newRow("stage: add act beside it") << stage << "rhythm-toolbar-add-act" << QStringList{"hide", "sibling:n"};
        QTest::newRow("stage: add beat under it") << stage << "rhythm-toolbar-add-beat" << QStringList{"hide", "child:n"};
        QTest::newRow("stage: edit keeps the bar") << stage << "rhythm-toolbar-edit" << QStringList{"edit:n"};
        QTest::newRow("beat: add beat beside it") << beat << "rhythm-toolbar-add-beat" << QStringList{"hide", "sibling:n"};
        QTest::newRow("beat: edit chapters") << beat << "rhythm-toolbar-chapters" << QStringList{"planner:n"};
        QTest::newRow("beat: delete") << beat << "rhythm-toolbar-delete" << QStringList{"hide", "delete:n"};
    }
    void buttonsRunTheHostsCallbacks() {
        QFETCH(int, level);
        QFETCH(QString, key);
        QFETCH(QStringList, calls);
        ToolbarCalls recorded;
        RhythmNodeToolbar bar(outlineNode(RhythmTreeOutlineLevel(level), QStringLiteral("n"), QStringLiteral("节点"), 1, 3),
                              recorded.node());
        press(bar, key);
        // The whole list is compared, so an extra call fails as well, for example a "hide" before
        // "edit:n".
        QCOMPARE(recorded.calls, calls);
    }

    // A refresh keeps the bar while its buttons stay, and the kept buttons act on the new node.
    void rebindKeepsTheBarForTheSameButtons() {
        ToolbarCalls recorded;
        RhythmNodeToolbar bar(outlineNode(RhythmTreeOutlineLevel::beat, QStringLiteral("a"), QStringLiteral("甲"), 1, 3),
                              recorded.node());
        // Both nodes are beats, so the button set is the same and rebind answers true. The next
        // click must report "b", not the "a" the bar was built with.
        QVERIFY(bar.rebind(outlineNode(RhythmTreeOutlineLevel::beat, QStringLiteral("b"), QStringLiteral("乙"), 4, 6),
                           recorded.node()));
        press(bar, QStringLiteral("rhythm-toolbar-edit"));
        // A book needs other buttons, so rebind answers false and must leave the bar as it was:
        // the click after it still reports "b", not "n".
        QVERIFY(!bar.rebind(outlineNode(RhythmTreeOutlineLevel::book, QStringLiteral("n"), QStringLiteral("书"), 1, 6),
                            recorded.node()));
        press(bar, QStringLiteral("rhythm-toolbar-edit"));
        // The inner parentheses keep the preprocessor from splitting the braced list at its comma.
        QCOMPARE(recorded.calls, (QStringList{"edit:b", "edit:b"}));
    }

    // The language is fixed before the bar is built because the tooltip is compared as English
    // text. The button is looked up directly, since press() would fail on a disabled one. Delete
    // stays visible but disabled on a book, whereas add-beat must not exist there at all.
    void theBooksDeleteIsShownDisabled() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        ToolbarCalls recorded;
        RhythmNodeToolbar bar(outlineNode(RhythmTreeOutlineLevel::book, QStringLiteral("n"), QStringLiteral("书"), 1, 3),
                              recorded.node());
        auto* remove = bar.findChild<QAbstractButton*>(QStringLiteral("rhythm-toolbar-delete"));
        QVERIFY(remove != nullptr && !remove->isEnabled());
        QCOMPARE(remove->toolTip(), QStringLiteral("The book node cannot be deleted"));
        QVERIFY(bar.findChild<QAbstractButton*>(QStringLiteral("rhythm-toolbar-add-beat")) == nullptr);
    }

    // Add hands the host the parent's graph node, because a new chapter goes under the parent;
    // edit and delete hand over the chapter itself. That is why one bar yields "add:book" but
    // "edit:c4" and "delete:c4".
    void theChapterBarActsOnItsParent() {
        QStringList calls;
        RhythmChapterToolbarCallbacks callbacks;
        callbacks.addChapter = [&calls](const database::StoryGraphNode& n) { calls << QStringLiteral("add:") + n.id; };
        callbacks.editChapter = [&calls](const RhythmTreeOutlineNode& n) { calls << QStringLiteral("edit:") + n.id(); };
        callbacks.deleteChapter = [&calls](const RhythmTreeOutlineNode& n) { calls << QStringLiteral("delete:") + n.id(); };
        // The chapter is built on the id "book", the same as its parent. Expecting "edit:c4" later
        // shows that id() answers with the ids set on the next lines instead.
        RhythmTreeOutlineNode chapter = outlineNode(RhythmTreeOutlineLevel::chapter, QStringLiteral("book"), QString(), 4, 4);
        chapter.syntheticId = QStringLiteral("c4");
        chapter.chapterId = QStringLiteral("c4");
        const RhythmTreeOutlineNode book = outlineNode(RhythmTreeOutlineLevel::book, QStringLiteral("book"), QString(), 1, 9);
        RhythmChapterToolbar bar(chapter, &book, callbacks);
        press(bar, QStringLiteral("rhythm-toolbar-add-chapter"));
        press(bar, QStringLiteral("rhythm-toolbar-edit-chapter"));
        press(bar, QStringLiteral("rhythm-toolbar-delete-chapter"));
        QCOMPARE(calls, (QStringList{"add:book", "edit:c4", "delete:c4"}));
        RhythmTreeOutlineNode next = chapter;
        next.syntheticId = QStringLiteral("c5");
        next.chapterId = QStringLiteral("c5");
        // Same parent and another chapter: the bar is kept, and delete must now name c5. Only the
        // last entry is checked because the list still holds the three earlier calls.
        QVERIFY(bar.rebind(next, &book, callbacks));
        press(bar, QStringLiteral("rhythm-toolbar-delete-chapter"));
        QCOMPARE(calls.back(), QStringLiteral("delete:c5"));
        // Losing the parent alone is enough for rebind to refuse, though the chapter still has its
        // id.
        QVERIFY(!bar.rebind(next, nullptr, callbacks));
        // No parent found, no chapter id: nothing can be pressed.
        chapter.chapterId.reset();
        RhythmChapterToolbar orphan(chapter, nullptr, callbacks);
        for (QAbstractButton* button : orphan.findChildren<QAbstractButton*>()) QVERIFY(!button->isEnabled());
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("zh") << QStringLiteral("zh");
    }
    void screenshots() {
        QFETCH(QString, language);
        const test::ScopedProductLook look;
        const test::ScopedLanguage scoped(language);
        ToolbarCalls recorded;
        // The host is declared after the recorder, look and language, so it goes first at the end
        // of the test. Its layout makes it the parent of the bars created with new, and it deletes
        // them.
        QWidget host;
        // With margins of 12 on each side, 536 by 176 pixels are left for the three bars and the
        // gaps between them.
        host.resize(560, 200);
        auto* column = new QVBoxLayout(&host);
        column->setContentsMargins(12, 12, 12, 12);
        column->addWidget(new RhythmNodeToolbar(
            outlineNode(RhythmTreeOutlineLevel::book, QStringLiteral("n"), QStringLiteral("书"), 1, 3), recorded.node()));
        column->addWidget(new RhythmNodeToolbar(
            outlineNode(RhythmTreeOutlineLevel::stage, QStringLiteral("s"), QStringLiteral("离乡"), 1, 3), recorded.node()));
        RhythmTreeOutlineNode chapter = outlineNode(RhythmTreeOutlineLevel::chapter, QStringLiteral("b"), QString(), 4, 4);
        chapter.chapterId = QStringLiteral("c4");
        const RhythmTreeOutlineNode beat = outlineNode(RhythmTreeOutlineLevel::beat, QStringLiteral("b"), QString(), 1, 9);
        RhythmChapterToolbarCallbacks chapterCallbacks;
        // Nothing is pressed in this test, so empty callbacks are enough.
        chapterCallbacks.addChapter = [](const database::StoryGraphNode&) {};
        chapterCallbacks.editChapter = [](const RhythmTreeOutlineNode&) {};
        chapterCallbacks.deleteChapter = [](const RhythmTreeOutlineNode&) {};
        column->addWidget(new RhythmChapterToolbar(chapter, &beat, chapterCallbacks));
        host.show();
        // The language is part of the name, so the second row does not overwrite the picture of
        // the first. The test checks that the file exists, not what it shows.
        const QString path = test::saveProductScreenshot(host, QStringLiteral("story/rhythm-toolbars-%1").arg(language));
        QVERIFY(QFileInfo::exists(path));
    }
};

QUILLORY_TEST_CLASS(RhythmNodeToolbarTest)
#include "rhythm_node_toolbar_test.moc"
