/*
 * Drives a painted card list through its public options in a real window and checks what it shows,
 * names, announces and reports back. Most tests follow one path: options with recording callbacks
 * go into the list, setItems fills its model, and the view's named areas are then measured,
 * clicked or reached by keyboard. The cover test swaps in an art object whose loads wait on
 * latches, so the test decides when each picture arrives. Geometry and input are used only after
 * the window is exposed.
 */
#include "latch.h"
#include "scoped_language.h"
#include "test_registry.h"

#include "shared/cards/elided_label.h"
#include "shared/cards/painted_work_card_list.h"
#include "shared/cards/shared_work_card_list.h"
#include "shared/cards/work_card_list_model.h"
#include "shared/cards/work_cover_art.h"
#include "shared/cards/work_cover_pictures.h"
#include "shared/controls/hit_area_list_view.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <map>
#include <memory>

using namespace quillory::cards;
using quillory::controls::HitAreaListView;

namespace painted_work_card_parts_test {

// Works differ by index alone, so "w1" is at once the id, part of the area name and part of the
// recorded event. No cover URL is set, and the three chapters are what the library look's "3
// chapters" label reads.
WorkCardData work(int index) {
    WorkCardData data;
    data.id = QStringLiteral("w%1").arg(index);
    data.title = QStringLiteral("Harbour Lights %1").arg(index);
    data.authorName = QStringLiteral("Lin Qiu");
    data.summary = QStringLiteral("A lamp-keeper walks the cliff road.");
    data.chapterCount = 3;
    return data;
}

// Covers of one colour a key, each read only once the test lets it through.
class HeldCoverArt final : public WorkCoverArt {
public:
    // The key joins id and cover, so a card given a new cover asks for a new picture under the
    // same id. A card without a cover still has a key of its own, such as "w1@".
    QString pictureKey(const WorkCardData& card) const override { return card.id + u'@' + card.coverUrl.value_or(QString()); }

    // The card is taken by value because the coroutine suspends below; its own copy lives in the
    // coroutine frame until the load ends, whatever the caller does with its card.
    QCoro::Task<std::optional<QImage>> loadPicture(WorkCardData card) override {
        const QString key = pictureKey(card);
        // Noted before the wait, so a test can see that a load was asked for while it is still
        // held.
        asked << key;
        // Indexing creates the latch on first use, so the load and the test may come to a key in
        // either order. The reference is kept across the wait, which std::map allows: adding other
        // keys does not move existing entries.
        quillory::test::Latch& latch = latches[key];
        co_await latch.wait();
        // Tested after the wait, so a card without a cover also stays in the loading state until
        // its latch is released, and only then settles with no picture.
        if (card.coverUrl.value_or(QString()).isEmpty()) co_return std::nullopt;
        QImage picture(20, 30, QImage::Format_ARGB32);
        // The cover URL doubles as a colour name: "#ff0000" fills the image red, and paint reads
        // the same text back from a pixel.
        picture.fill(QColor(card.coverUrl.value_or(QString())));
        co_return picture;
    }

    // Each call leaves one line that tells the three states apart: "w0 none loading" before a
    // picture, "w0 #ff0000" once it is there, and "w0 #ff0000 loading" when an earlier picture
    // stands in for a new one.
    void paint(QPainter& painter, const QRect& box, const WorkCardData& card, const QImage* picture,
               bool loading) override {
        drawn << QStringLiteral("%1 %2%3")
                     .arg(card.id, picture != nullptr ? QColor(picture->pixel(0, 0)).name() : QStringLiteral("none"),
                          loading ? QStringLiteral(" loading") : QString());
        if (picture != nullptr) painter.drawImage(box, *picture);
    }

    QStringList asked;
    QStringList drawn;
    std::map<QString, quillory::test::Latch> latches;
};

// The "More" menu button a screen puts on its cards.
QList<WorkCardButton> moreButton(bool enabled) {
    // The name becomes the last part of the area name ("/menu") and the name handed to onButton,
    // while the label is what is announced and shown as a tooltip. The 36 by 36 size is what the
    // geometry checks below count on.
    return QList<WorkCardButton>{{.name = QStringLiteral("menu"),
                                  .icon = quillory::appearance::AppIconRole::moreHorizontal,
                                  .label = QStringLiteral("More"),
                                  .size = QSize(36, 36),
                                  .enabled = enabled}};
}

}  // namespace painted_work_card_parts_test

using namespace painted_work_card_parts_test;

// Qt Test runs each slot ending in _data first, then calls the slot of the same name once for
// every row it added, so each row gets a new list and an empty record of events.
class PaintedWorkCardPartsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A screen's tags and buttons are data on the card's row: the buttons
    // are named areas after the card's own, heard by their labels, and a
    // disabled one is listed but never pressed.
    void theScreensButtonsAreNamedAreas_data() {
        QTest::addColumn<bool>("community");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("areas");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("pressed");
        // The card's own area has this bare name, and each part inside the card adds a suffix to
        // it. The expected lists are in area order, which is also the order of the labels and of
        // the clicks.
        const QString card = QStringLiteral("shared-work-list-w1");
        QTest::newRow("library look, a menu")
            << false << true << QStringList{card, card + "/menu"}
            << QStringList{QStringLiteral("Harbour Lights 1, 3 chapters"), QStringLiteral("More")}
            << QStringList{QStringLiteral("open w1"), QStringLiteral("menu w1")};
        // Only the pressed list differs from the row above: disabling the button takes away
        // neither its area nor its label.
        QTest::newRow("library look, the menu disabled")
            << false << false << QStringList{card, card + "/menu"}
            << QStringList{QStringLiteral("Harbour Lights 1, 3 chapters"), QStringLiteral("More")}
            << QStringList{QStringLiteral("open w1")};
        // The community look announces the author where the library look announces the chapter
        // count, and its favourite button comes before the screen's own button.
        QTest::newRow("community look, after the favourite")
            << true << true << QStringList{card, card + "/collect", card + "/menu"}
            << QStringList{QStringLiteral("Harbour Lights 1, Lin Qiu"), QStringLiteral("Add to favourites"),
                           QStringLiteral("More")}
            << QStringList{QStringLiteral("open w1"), QStringLiteral("collect w1"), QStringLiteral("menu w1")};
    }
    void theScreensButtonsAreNamedAreas() {
        QFETCH(bool, community);
        QFETCH(bool, enabled);
        QFETCH(QStringList, areas);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, pressed);
        const quillory::test::ScopedLanguage texts(QStringLiteral("en"));
        // The callbacks hold references to this list and to the point below, so both are declared
        // before the card list and outlive it.
        QStringList heard;
        SharedWorkCardListOptions options;
        options.mode = WorkCardMode::List;
        options.communityStyle = community;
        options.onTap = [&heard](const WorkCardData& data) { heard << "open " + data.id; };
        options.onToggleCollect = [&heard](const WorkCardData& data) { heard << "collect " + data.id; };
        options.buttonsBuilder = [enabled](const WorkCardData&) { return moreButton(enabled); };
        QPoint below;
        options.onButton = [&heard, &below](const WorkCardData& data, const QString& name, const QPoint& at) {
            heard << name + u' ' + data.id;
            below = at;
        };
        PaintedWorkCardList list(options);
        list.resize(480, 300);
        list.setItems({work(1)});
        list.show();
        // Area rectangles and clicks are used from here on, so the window has to be up and laid
        // out first.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        HitAreaListView* view = list.view();
        QCOMPARE(view->areaNames(), areas);
        QStringList said;
        for (const QString& area : areas) said << view->buttonLabel(area);
        QCOMPARE(said, labels);
        // The menu is the last area in every row, which is why the last name stands for it
        // throughout.
        QCOMPARE(view->isAreaEnabled(areas.last()), enabled);
        // Assistive tools see one child for each area, in the same order. The child's accessible
        // name is the area's name, not the label a user hears.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
        QCOMPARE(accessible->childCount(), int(areas.size()));
        QCOMPARE(accessible->child(int(areas.size()) - 1)->text(QAccessible::Name), areas.last());

        // The button's label is its tooltip, as the tool button's was.
        const QPoint onButton = view->areaRect(areas.last()).center();
        // The tooltip request is built by hand and sent to the viewport, so the test need not
        // hover and wait. The point is given in both viewport and screen coordinates, as the event
        // requires.
        QHelpEvent help(QEvent::ToolTip, onButton, view->viewport()->mapToGlobal(onButton));
        QApplication::sendEvent(view->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("More"));
        QToolTip::hideText();

        for (const QString& area : areas) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->areaRect(area).center());
        }
        // The whole list is compared, so a click on a disabled menu must add nothing at all:
        // neither "menu w1" nor a second "open w1" from the card beneath it.
        QCOMPARE(heard, pressed);
        if (enabled) {
            // A menu it opens stands under the button's left edge.
            const QRect button = view->areaRect(areas.last());
            // QRect's bottom is the last row inside the rectangle, so one more pixel down is the
            // first row below the button.
            QCOMPARE(below, view->viewport()->mapToGlobal(button.bottomLeft() + QPoint(0, 1)));
            QCOMPARE(button.size(), QSize(36, 36));
            // The button sits at the tile's right end, centred in its height.
            const QRect inner = view->areaRect(areas.first()).adjusted(12, 12, -12, -12);
            // The tile's padding is 12 on each side. With an inner height of 96, for example, the
            // button would start (96 - 36) / 2 = 30 below the inner top.
            QCOMPARE(button.right(), inner.right());
            QCOMPARE(button.top(), inner.top() + (inner.height() - 36) / 2);
        }
    }

    // A grid card's badge and corner buttons are data on its row: the badge
    // a pill at the cover's top left, heard with the card; the buttons named
    // areas at the cover's bottom right, pressed by click, by Tab and Enter,
    // and a disabled one listed but never pressed.
    void theGridCardsPartsAreNamedAreas_data() {
        QTest::addColumn<bool>("community");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<bool>("menu");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("areas");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("pressed");
        const QString card = QStringLiteral("shared-work-grid-w1");
        QTest::newRow("library look, a corner menu")
            << false << QString() << true << true << QStringList{card, card + "/menu"}
            << QStringList{QStringLiteral("Harbour Lights 1, 3 chapters"), QStringLiteral("More")}
            << QStringList{QStringLiteral("open w1"), QStringLiteral("menu w1")};
        QTest::newRow("library look, the menu disabled")
            << false << QString() << true << false << QStringList{card, card + "/menu"}
            << QStringList{QStringLiteral("Harbour Lights 1, 3 chapters"), QStringLiteral("More")}
            << QStringList{QStringLiteral("open w1")};
        // In these community rows the author is an area of its own, pressed separately from the
        // card, and the badge is the last part of the card's label rather than an area.
        QTest::newRow("community look, a badge")
            << true << QStringLiteral("Ongoing") << false << true << QStringList{card, card + "/author"}
            << QStringList{QStringLiteral("Harbour Lights 1, Lin Qiu, Ongoing"), QStringLiteral("Lin Qiu")}
            << QStringList{QStringLiteral("open w1"), QStringLiteral("author w1")};
        QTest::newRow("community look, a badge and a menu")
            << true << QStringLiteral("Pinned") << true << true << QStringList{card, card + "/author", card + "/menu"}
            << QStringList{QStringLiteral("Harbour Lights 1, Lin Qiu, Pinned"), QStringLiteral("Lin Qiu"),
                           QStringLiteral("More")}
            << QStringList{QStringLiteral("open w1"), QStringLiteral("author w1"), QStringLiteral("menu w1")};
    }
    void theGridCardsPartsAreNamedAreas() {
        QFETCH(bool, community);
        QFETCH(QString, badge);
        QFETCH(bool, menu);
        QFETCH(bool, enabled);
        QFETCH(QStringList, areas);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, pressed);
        const quillory::test::ScopedLanguage texts(QStringLiteral("en"));
        QStringList heard;
        SharedWorkCardListOptions options;
        options.mode = WorkCardMode::Grid;
        options.communityStyle = community;
        // The caption goes with the look in every row: the titled one has the author area that the
        // community rows expect, and the compact one has none.
        options.caption = community ? WorkCardGridCaption::Titled : WorkCardGridCaption::Compact;
        options.onTap = [&heard](const WorkCardData& data) { heard << "open " + data.id; };
        options.onAuthorTap = [&heard](const WorkCardData& data) { heard << "author " + data.id; };
        options.badgeBuilder = [badge](const WorkCardData&) -> std::optional<QString> { return badge; };
        // A list tile's buttons never stand on a grid card.
        options.buttonsBuilder = [](const WorkCardData&) {
            return QList<WorkCardButton>{{.name = QStringLiteral("comments"), .label = QStringLiteral("Comments")}};
        };
        // Without a menu the builder stays unset, so the badge-only row also covers a grid whose
        // screen supplies no corner buttons.
        if (menu) {
            options.cornerButtonsBuilder = [enabled](const WorkCardData&) { return moreButton(enabled); };
        }
        QPoint below;
        options.onButton = [&heard, &below](const WorkCardData& data, const QString& name, const QPoint& at) {
            heard << name + u' ' + data.id;
            below = at;
        };
        PaintedWorkCardList list(options);
        // Attached while the model is still empty, so it watches the insertion made by setItems. A
        // breach of the model rules then counts as a failure of this test.
        QAbstractItemModelTester tester(list.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Cards 120 wide, covers 160 tall, in three columns or two.
        list.resize(community ? 388 : 254, 600);
        list.setItems({work(1)});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.model()->row(0).badge, badge);
        HitAreaListView* view = list.view();
        QCOMPARE(view->areaNames(), areas);
        QStringList said;
        for (const QString& area : areas) said << view->buttonLabel(area);
        QCOMPARE(said, labels);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
        QCOMPARE(accessible->childCount(), int(areas.size()));
        QCOMPARE(accessible->child(int(areas.size()) - 1)->text(QAccessible::Name), areas.last());

        // The cover fills the top of the card's area. The list widths fit cards of 120 with gaps
        // of 14: 2 * 120 + 14 = 254 and 3 * 120 + 2 * 14 = 388.
        const QRect cover(view->areaRect(areas.first()).topLeft(), QSize(120, 160));
        if (menu) {
            const QRect button = view->areaRect(areas.last());
            QCOMPARE(view->isAreaEnabled(areas.last()), enabled);
            // The button ends 2 pixels inside the cover's right and bottom edges. Horizontally,
            // cover.right() is left + 119, so the button starts at left + 82 and its last column
            // is left + 117.
            QCOMPARE(button, QRect(cover.right() - 2 - 35, cover.bottom() - 2 - 35, 36, 36));
            QHelpEvent help(QEvent::ToolTip, button.center(), view->viewport()->mapToGlobal(button.center()));
            QApplication::sendEvent(view->viewport(), &help);
            QTRY_COMPARE(QToolTip::text(), QStringLiteral("More"));
            QToolTip::hideText();
        }
        // The centre of a card 120 wide is about 59 from its left edge, clear of a corner button
        // that starts at 82, so the first click opens the card and not the menu.
        for (const QString& area : areas) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->areaRect(area).center());
        }
        QCOMPARE(heard, pressed);
        if (menu && enabled) {
            // A menu it opens stands under the button's left edge; Tab reaches it after the card's other areas.
            const QRect button = view->areaRect(areas.last());
            QCOMPARE(below, view->viewport()->mapToGlobal(button.bottomLeft() + QPoint(0, 1)));
            // Emptied so that the key press below is the only event left to compare.
            heard.clear();
            view->setFocus();
            // Focus arrives through the window system and may take a few turns of the event loop,
            // so it is waited for before any key is sent.
            QTRY_VERIFY(view->hasFocus());
            // Focus starts on the first area, so it takes one Tab fewer than there are areas: one
            // for the card and menu, two when the author stands between them.
            for (int at = 1; at < areas.size(); ++at) QTest::keyClick(view, Qt::Key_Tab);
            QCOMPARE(view->focusedAreaName(), areas.last());
            QTest::keyClick(view, Qt::Key_Return);
            QCOMPARE(heard, QStringList{QStringLiteral("menu w1")});
        }
    }

    // The library look's pills take the chapter tag's place and the tile's
    // height follows them; a row's tags or buttons changing is that row changed.
    void tagsAndButtonsAreTheRowsData() {
        const quillory::test::ScopedLanguage texts(QStringLiteral("en"));
        QStringList tags{QStringLiteral("Model essays"), QStringLiteral("3/3 chapters")};
        SharedWorkCardListOptions options;
        options.mode = WorkCardMode::List;
        // The tags are captured by reference, so assigning to the variable later changes what the
        // builder returns the next time the list asks. The other work gets no tags and keeps its
        // chapter tag.
        options.tagsBuilder = [&tags](const WorkCardData& data) { return data.id == u"w1" ? tags : QStringList(); };
        PaintedWorkCardList list(options);
        QAbstractItemModelTester tester(list.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.resize(480, 400);
        list.setItems({work(0), work(1)});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.model()->row(1).tags, tags);
        QVERIFY(list.model()->row(0).tags.isEmpty());
        HitAreaListView* view = list.view();
        const QRect withTags = view->areaRect(QStringLiteral("shared-work-list-w1"));
        const QRect withTag = view->areaRect(QStringLiteral("shared-work-list-w0"));
        // Not shorter is all that is asked, since pills that fit on one line need not make the
        // tile taller.
        QVERIFY(withTags.height() >= withTag.height());

        // A new record of the same work, with new tags, changes its row alone.
        QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);
        // Both spies start after the first setItems, so the rows it inserted are not counted.
        QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
        tags = QStringList{QStringLiteral("1/3 chapters")};
        WorkCardData read = work(1);
        // The record differs from the one already shown only in its revision, and w0 is passed
        // again as it was, so one row alone has a reason to change.
        read.revision = 1;
        list.setItems({work(0), read});
        // One change on row 1 and no insertion mean the row was updated in place, not removed and
        // added again.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(list.model()->row(1).tags, tags);
    }

    // A library tile's height counts its summary's lines without shaping
    // them: the count is the lines the tile then draws, at every width
    // around the one where the text stops fitting.
    void theLineCountIsTheLinesDrawn_data() {
        QTest::addColumn<QString>("text");
        // The texts break in different ways: at spaces, between Chinese characters, inside a word
        // with no break, at a forced line end, and with spaces that hang at the end.
        QTest::newRow("a sentence") << QStringLiteral("A lamp-keeper walks the cliff road each night.");
        QTest::newRow("Chinese") << QStringLiteral("江湖夜雨十年灯，一座渡口和几代摆渡人的故事。");
        QTest::newRow("one long word") << QStringLiteral("Lampkeeperswalkingthecliffroadeachnight");
        QTest::newRow("a new line") << QStringLiteral("Night road\nand the lamps");
        QTest::newRow("trailing spaces") << QStringLiteral("Night road   ");
    }
    void theLineCountIsTheLinesDrawn() {
        QFETCH(QString, text);
        QFont font;
        font.setPixelSize(12);
        const int advance = QFontMetrics(font).horizontalAdvance(text);
        // Widths go up by 7 while far from the text's full width, then by 1 up to 39 beyond it.
        // With an advance of 200 the coarse steps end at 197, and 198 to 239 are tried one by one.
        // A coarse step lands at least 2 short of the advance, so it cannot skip the point where
        // the text begins to fit.
        for (int width = 1; width < advance + 40; width += width < advance - 8 ? 7 : 1) {
            for (const int lines : {1, 2, 3}) {
                // The cheap count must agree with the number of lines really built for the same
                // font, limit and width, or a tile's height would not match its text.
                QCOMPARE(elidedLineCount(text, font, lines, width), int(elidedLines(text, font, lines, width).size()));
            }
        }
    }

    // A screen's covers come from its art: blank and loading until the
    // picture is read, then the picture; a card whose cover changes keeps
    // its previous picture while the new one is read; a cover without a
    // picture is drawn settled, without one. The grid's covers alike.
    void theArtsPicturesComeInLater_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("list") << int(WorkCardMode::List);
        QTest::newRow("grid") << int(WorkCardMode::Grid);
    }
    void theArtsPicturesComeInLater() {
        QFETCH(int, mode);
        // Shared with the list through the options, so the test can read the records and release
        // latches while the list uses the same object.
        auto art = std::make_shared<HeldCoverArt>();
        SharedWorkCardListOptions options;
        options.mode = WorkCardMode(mode);
        options.coverArt = art;
        PaintedWorkCardList list(options);
        WorkCardData red = work(0);
        red.coverUrl = QStringLiteral("#ff0000");
        const WorkCardData bare = work(1);
        list.resize(480, 400);
        list.setItems({red, bare});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Both cards are asked for, in row order, even the one with no cover: whether there is a
        // picture is for the art to say.
        QTRY_COMPARE(art->asked, (QStringList{QStringLiteral("w0@#ff0000"), QStringLiteral("w1@")}));
        QVERIFY(art->drawn.contains(QStringLiteral("w0 none loading")));
        WorkCoverPictures* covers = list.covers();
        QVERIFY(!covers->showsPicture(red));

        QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);
        // Cleared before the release, so the lines found below can only come from later painting.
        art->drawn.clear();
        art->latches[QStringLiteral("w0@#ff0000")].release();
        art->latches[QStringLiteral("w1@")].release();
        // One change for each cover that settles. The bare card counts too, because it goes from
        // loading to settled without gaining a picture.
        QTRY_COMPARE(changed.count(), 2);
        QTRY_VERIFY(art->drawn.contains(QStringLiteral("w0 #ff0000")));
        // The list is searched for a whole entry, so an earlier "w1 none loading" would not
        // satisfy this.
        QTRY_VERIFY(art->drawn.contains(QStringLiteral("w1 none")));
        QVERIFY(covers->showsPicture(red));
        QVERIFY(!covers->showsPicture(bare));

        WorkCardData blue = red;
        // The id stays and the cover changes, which makes the new key "w0@#0000ff". It has its own
        // unreleased latch, so the card is held between its two pictures.
        blue.coverUrl = QStringLiteral("#0000ff");
        art->drawn.clear();
        list.setItems({blue, bare});
        QTRY_VERIFY(art->drawn.contains(QStringLiteral("w0 #ff0000 loading")));
        art->latches[QStringLiteral("w0@#0000ff")].release();
        QTRY_VERIFY(art->drawn.contains(QStringLiteral("w0 #0000ff")));
        // Each picture was read once.
        QCOMPARE(art->asked.size(), 3);
    }
};

QUILLORY_TEST_CLASS(PaintedWorkCardPartsTest)
#include "painted_work_card_parts_test.moc"
