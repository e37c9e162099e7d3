// The avatar picker against the local catalogue, and the crop sheet's area,
// crop and conversion.

#include "test_registry.h"
#include "avatar_catalogue_rig.h"
#include "product_look.h"

#include "features/story_bible/presentation/avatar_box_filter.h"
#include "features/story_bible/presentation/avatar_crop_area.h"
#include "features/story_bible/presentation/story_character_avatar_crop_sheet.h"
#include "features/story_bible/presentation/story_character_avatar_picker_sheet.h"
#include "features/story/presentation/story_character_strings.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QUrlQuery>

using namespace quillory;
using namespace quillory::story_bible;
using avatar_catalogue_rig::AvatarRepositoryRig;
using quillory::test::FakeQuilloryServer;

namespace avatar_sheets_test {

// Ids run from the first number up to, but not including, first plus count: (50, 50) gives 50 to
// 99. The picture paths are relative to the server and carry the id, so a chosen address tells
// which item it came from.
json::Json avatarItems(int from, int count) {
    json::Json items = json::Json::array();
    for (int i = from; i < from + count; ++i) {
        items.push_back({{"id", i}, {"picture", QStringLiteral("/pics/%1.png").arg(i).toStdString()}});
    }
    return items;
}

// The parse result is used unchecked, so the list must be valid JSON.
FakeQuilloryServer::Reply avatarCategories(const char* list) {
    return FakeQuilloryServer::dataList(*json::parse(QByteArrayView(list)));
}

// Puts the picker view on top of the repository rig. Queue the server's replies first and then
// call open, after which the view fetches by itself. The finders below need an opened view.
struct PickerRig {
    explicit PickerRig(std::optional<QString> gender = std::nullopt, std::optional<QString> current = std::nullopt)
        : gender(std::move(gender)), current(std::move(current)) {}

    StoryCharacterAvatarPickerView* open() {
        // The rig's unique_ptr keeps ownership, so this shared_ptr has a deleter that does
        // nothing. With the default one the repository would be deleted twice.
        repository = std::shared_ptr<CharacterAvatarRepository>(rig.repository.get(), [](CharacterAvatarRepository*) {});
        view = std::make_unique<StoryCharacterAvatarPickerView>(repository, nullptr, current, gender);
        // Checks the model's signals and indexes on each change and reports a broken rule as a
        // test failure. It is the view's child and goes away with it.
        new QAbstractItemModelTester(view->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, view.get());
        // A set size before showing keeps the grid's layout independent of the view's size hint.
        view->resize(640, 520);
        view->show();
        return view.get();
    }
    // The raw query strings let a test compare category, start and limit in one go, and an
    // unwanted extra request shows up as an extra entry.
    QStringList avatarQueries() const {
        QStringList queries;
        for (const auto& request : rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/avatar"))) {
            queries.append(request.query);
        }
        return queries;
    }
    // Found by object name, so renaming the widget in the view makes this null and the tests that
    // use it crash.
    QPushButton* loadMore() const { return view->findChild<QPushButton*>(QStringLiteral("avatarLoadMore")); }
    QLabel* message() const { return view->findChild<QLabel*>(QStringLiteral("avatarPageMessage")); }
    QTabBar* tabs() const { return view->findChild<QTabBar*>(QStringLiteral("avatarCategoryTabs")); }

    // Declared first and so destroyed last: the view goes before the repository it uses.
    AvatarRepositoryRig rig;
    std::optional<QString> gender;
    std::optional<QString> current;
    std::shared_ptr<CharacterAvatarRepository> repository;
    std::unique_ptr<StoryCharacterAvatarPickerView> view;
};

QImage numberedPicture(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        // Red and green give the pixel's own position in pictures up to 256 a side, so a crop that
        // is one pixel off cannot match: (10, 20) has red 10, green 20 and blue 70 + 60 = 130.
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y * 3) % 256));
    }
    return image;
}

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG keeps the pixels exactly, which the comparisons without tolerance below rely on.
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace avatar_sheets_test

using avatar_sheets_test::PickerRig;

class AvatarSheetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other slots, so the look is in place before the first view
    // is made.
    void initTestCase() { test::applyProductLook(); }

    void pagesOfFiftyUntilTheTotal() {
        PickerRig picker;
        auto& server = picker.rig.server;
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/term"), avatar_sheets_test::avatarCategories(R"([{"id":3,"title":"卡通","titleEn":"Cartoon"}])"));
        // The second number is the total the server reports. 120 items come as 50, 50 and 20, and
        // the replies are queued in the order the pages are asked for.
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/avatar"), FakeQuilloryServer::dataList(avatar_sheets_test::avatarItems(0, 50), 120));
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/avatar"), FakeQuilloryServer::dataList(avatar_sheets_test::avatarItems(50, 50), 120));
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/avatar"), FakeQuilloryServer::dataList(avatar_sheets_test::avatarItems(100, 20), 120));
        StoryCharacterAvatarPickerView* view = picker.open();
        QTRY_COMPARE(view->model()->size(), qsizetype(50));
        QTRY_VERIFY(picker.loadMore()->isVisible());
        QCOMPARE(picker.loadMore()->text(), QStringLiteral("Load more"));
        QTest::mouseClick(picker.loadMore(), Qt::LeftButton);
        QTRY_COMPARE(view->model()->size(), qsizetype(100));
        QTRY_VERIFY(picker.loadMore()->isVisible());
        QTest::mouseClick(picker.loadMore(), Qt::LeftButton);
        QTRY_COMPARE(view->model()->size(), qsizetype(120));
        // Waits for the load to end first, so the hidden button reflects 120 of 120 items and not
        // a passing state during the request.
        QTRY_VERIFY(!view->isPageLoading());
        QVERIFY(!picker.loadMore()->isVisible());
        // The start moves on by the items already loaded, and the last request still asks for 50
        // although 20 are left.
        QCOMPARE(picker.avatarQueries(), QStringList({QStringLiteral("tid=3&start=0&limit=50"),
                                                      QStringLiteral("tid=3&start=50&limit=50"),
                                                      QStringLiteral("tid=3&start=100&limit=50")}));
        // The spy has to be there before the click, as it records nothing emitted earlier.
        QSignalSpy chosen(view, &StoryCharacterAvatarPickerView::chosen);
        auto* grid = view->findChild<QListView*>(QStringLiteral("avatarGrid"));
        // visualRect is in the viewport's coordinates, so the click goes to the viewport and not
        // to the list itself. Row 1 holds id 1, since the ids start at 0.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(view->model()->index(1)).center());
        // The item had a path relative to the server; the picker hands out the full address.
        QCOMPARE(chosen.value(0).value(0).toString(), server.apiBaseUrl() + QStringLiteral("/pics/1.png"));
    }

    void aTabChangeStartsAgain() {
        PickerRig picker;
        auto& server = picker.rig.server;
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/term"),
                       avatar_sheets_test::avatarCategories(R"([{"id":3,"title":"卡通","titleEn":"Cartoon"},{"id":4,"title":"男","titleEn":"Male"}])"));
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/avatar"), FakeQuilloryServer::dataList(avatar_sheets_test::avatarItems(0, 50), 120));
        // Three items numbered from 200, with a total of 3, for the second tab. The reply waits in
        // the queue behind the first tab's page.
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/avatar"), FakeQuilloryServer::dataList(avatar_sheets_test::avatarItems(200, 3), 3));
        StoryCharacterAvatarPickerView* view = picker.open();
        QTRY_COMPARE(view->model()->size(), qsizetype(50));
        picker.tabs()->setCurrentIndex(1);
        // 3 and not 53: the first tab's items are dropped, not added to.
        QTRY_COMPARE(view->model()->size(), qsizetype(3));
        QCOMPARE(view->selectedCategoryId(), std::optional<qint64>(4));
        // The start is back at 0 under the new category, although 50 items of the other one were
        // loaded.
        QCOMPARE(picker.avatarQueries().value(1), QStringLiteral("tid=4&start=0&limit=50"));
        QTRY_VERIFY(!view->isPageLoading());
        QVERIFY(!picker.loadMore()->isVisible());
    }

    void failuresShowTheirTexts() {
        PickerRig picker;
        auto& server = picker.rig.server;
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/term"), avatar_sheets_test::avatarCategories(R"([{"id":3,"title":"卡通","titleEn":"Cartoon"}])"));
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/avatar"), FakeQuilloryServer::answer(500, "{}"));
        StoryCharacterAvatarPickerView* view = picker.open();
        // The reply can arrive only when the event loop runs, which it first does in the wait
        // below, so attaching the spy after open misses nothing.
        QSignalSpy settled(view, &StoryCharacterAvatarPickerView::settled);
        QTRY_VERIFY(!settled.isEmpty());
        QTRY_VERIFY(picker.message()->isVisible());
        QCOMPARE(picker.message()->text(), QStringLiteral("Could not fetch a new avatar, please try again later"));
        // The message takes the grid's place; the two are not shown together.
        QVERIFY(!view->findChild<QListView*>(QStringLiteral("avatarGrid"))->isVisible());

        // A second rig with its own server, so nothing queued or requested above carries over.
        // Here the category list itself fails, no page is expected, and the picker shows its empty
        // text instead of the page message.
        PickerRig failedCatalogue;
        failedCatalogue.rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/term"), FakeQuilloryServer::answer(503, "{}"));
        StoryCharacterAvatarPickerView* empty = failedCatalogue.open();
        auto* emptyText = empty->findChild<QLabel*>(QStringLiteral("avatarPickerEmpty"));
        QTRY_VERIFY(emptyText->isVisible());
        QCOMPARE(emptyText->text(), QStringLiteral("No online avatars available."));
    }

    void genderChoosesTheFirstTab_data() {
        QTest::addColumn<QByteArray>("categories");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("query");
        QTest::newRow("with Female") << QByteArray(R"([{"id":3,"title":"卡通","titleEn":"Cartoon"},{"id":5,"title":"女","titleEn":"Female"}])")
                                     << 1 << QStringLiteral("tid=5&start=0&limit=50");
        // With no Female category the first tab is taken, whatever it holds: here Male, with id 3.
        QTest::newRow("without Female") << QByteArray(R"([{"id":3,"title":"男","titleEn":"Male"},{"id":4,"title":"卡通","titleEn":"Cartoon"}])")
                                        << 0 << QStringLiteral("tid=3&start=0&limit=50");
    }
    void genderChoosesTheFirstTab() {
        QFETCH(QByteArray, categories);
        QFETCH(int, tab);
        QFETCH(QString, query);
        // The lower-case value has to find the category titled Female.
        PickerRig picker(QStringLiteral("female"));
        picker.rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/term"), avatar_sheets_test::avatarCategories(categories.constData()));
        picker.rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/avatar"), FakeQuilloryServer::dataList(avatar_sheets_test::avatarItems(0, 2), 2));
        StoryCharacterAvatarPickerView* view = picker.open();
        QTRY_COMPARE(view->model()->size(), qsizetype(2));
        QCOMPARE(picker.tabs()->currentIndex(), tab);
        // The list must have exactly one entry, so the tab is settled before the first page is
        // requested and the first tab's page is not fetched in passing.
        QCOMPARE(picker.avatarQueries(), QStringList{query});
    }

    // Four cells a row at any width, whether or not the cells need the scroll bar: a row of four
    // as wide as the list once wrapped its last cell and, with the bar, flipped to and fro.
    void fourCellsFillEachRow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        // Four widths in a row leave the remainders 0 to 3 when divided by four, so some rows
        // cannot be split evenly, whatever fixed margins the view takes off.
        for (const int width : {640, 641, 642, 643}) {
            // 8 items make two full rows, which fit without a scroll bar. The 50 of the next row
            // make 13 rows, which do not.
            QTest::addRow("%d wide, two rows", width) << width << 8;
            QTest::addRow("%d wide, scrolled", width) << width << 50;
        }
    }
    void fourCellsFillEachRow() {
        QFETCH(int, width);
        QFETCH(int, count);
        PickerRig picker;
        auto& server = picker.rig.server;
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/term"), avatar_sheets_test::avatarCategories(R"([{"id":3,"title":"卡通","titleEn":"Cartoon"}])"));
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/avatar"), FakeQuilloryServer::dataList(avatar_sheets_test::avatarItems(0, count), count));
        StoryCharacterAvatarPickerView* view = picker.open();
        // Resized after opening, so the cells must follow a change of width too and not just the
        // first layout.
        view->resize(width, 520);
        QTRY_COMPARE(view->model()->size(), qsizetype(count));
        auto* grid = view->findChild<QListView*>(QStringLiteral("avatarGrid"));
        const auto topOf = [grid](int row) { return grid->visualRect(grid->model()->index(row, 0)).top(); };
        // Item 3 level with item 0 and item 4 below it means exactly four in the row; either half
        // alone would also accept rows of another length.
        const auto fourInARow = [&] { return topOf(3) == topOf(0) && topOf(4) > topOf(0); };
        QTRY_VERIFY(fourInARow());
        test::settleForPicture(*view);
        // Asked again once the view has settled. A layout that flips between two states could pass
        // the wait above by being caught at the right moment.
        QVERIFY(fourInARow());
        // Ties the two cases to the scroll bar, so the scrolled rows really test the narrower
        // grid.
        QCOMPARE(grid->verticalScrollBar()->isVisible(), count > 8);
    }

    void anSvgCellShowsItsColour() {
        // The capitals in the suffix are deliberate: the picture must be drawn as an SVG with this
        // spelling too.
        const QString current = QStringLiteral("/pics/green.SVG");
        PickerRig picker;
        auto& server = picker.rig.server;
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/term"), avatar_sheets_test::avatarCategories(R"([{"id":3,"title":"卡通","titleEn":"Cartoon"}])"));
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/avatar"),
                       FakeQuilloryServer::dataList({{{"id", 1}, {"picture", "/pics/green.SVG"}}, {{"id", 2}, {"picture", "/pics/missing.png"}}}, 2));
        // The path is the one in the first item, so the cell's own request receives this drawing.
        // It is one flat colour, and the middle of the cell shows it whatever the scaling.
        server.enqueue(QStringLiteral("GET"), current,
                       avatar_catalogue_rig::pictureReply("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
                                                          "<rect width='10' height='10' fill='#22aa44'/></svg>",
                                                          "image/svg+xml"));
        StoryCharacterAvatarPickerView* view = picker.open();
        QTRY_COMPARE(view->model()->size(), qsizetype(2));
        auto* grid = view->findChild<QListView*>(QStringLiteral("avatarGrid"));
        const QPoint centre = grid->visualRect(view->model()->index(0)).center();
        // Grabs the grid again on each try, as the picture is fetched and painted some time after
        // the model has its rows.
        QTRY_COMPARE(grid->viewport()->grab().toImage().pixelColor(centre).name(), QStringLiteral("#22aa44"));
        test::saveProductScreenshot(*view, QStringLiteral("story_bible/avatar-picker"));
    }

    void cropAreaSizes_data() {
        QTest::addColumn<QSizeF>("available");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSize>("size");
        // Both portrait rows keep the height of 420. The width is 280 or, when there is less room,
        // all that is available.
        QTest::newRow("portrait with room") << QSizeF(432, 700) << 2.0 / 3.0 << QSize(280, 420);
        QTest::newRow("portrait, narrow") << QSizeF(200, 700) << 2.0 / 3.0 << QSize(200, 420);
        QTest::newRow("square with room") << QSizeF(432, 700) << 1.0 << QSize(432, 320);
        QTest::newRow("square, low sheet") << QSizeF(432, 150) << 1.0 << QSize(432, 200);
        // The square rows fit the available height less 96, held between 200 and 320: 350 gives
        // 254, while 700 would give 604 and is cut to 320, and 150 would give 54 and is raised to
        // 200.
        QTest::newRow("square, medium") << QSizeF(432, 350) << 1.0 << QSize(432, 254);
    }
    void cropAreaSizes() {
        QFETCH(QSizeF, available);
        QFETCH(double, ratio);
        QFETCH(QSize, size);
        QCOMPARE(StoryCharacterAvatarCropView::cropAreaSize(available, ratio), size);
    }

    void aFrameCropsExactlyItsPixels() {
        const QImage picture = avatar_sheets_test::numberedPicture(120, 90);
        AvatarCropArea area(AvatarCropPicture(avatar_sheets_test::pngOf(picture)), 1.0);
        // The first frame is the largest of the ratio that fits, centred: 90 high gives a side of
        // 90, and (120 - 90) / 2 = 15 is left on either side.
        QCOMPARE(area.frame(), QRectF(15, 0, 90, 90));
        area.setFrame(QRectF(10, 20, 30, 30));
        QCOMPARE(area.cropRegion(), QRect(10, 20, 30, 30));
        // Region and output are both 30 by 30, so nothing is resampled and the pixels must match
        // exactly.
        QCOMPARE(area.picture().crop(area.cropRegion(), QSize(30, 30)).convertToFormat(QImage::Format_ARGB32),
                 picture.copy(10, 20, 30, 30));
        // A square frame between pixels still crops a square.
        area.setFrame(QRectF(10.5, 20.5, 30, 30));
        // The frame runs from 10.5 to 40.5. Rounding both edges outwards would take 31 pixels, so
        // the size has to be settled apart from the position.
        QCOMPARE(area.cropRegion().size(), QSize(30, 30));
        // Kept inside the picture and to the ratio.
        area.setFrame(QRectF(100, 80, 50, 40));
        // 50 by 40 shrinks to 40 by 40 for the ratio of 1, then moves back inside: the left edge
        // to 120 - 40 = 80 and the top to 90 - 40 = 50.
        QCOMPARE(area.frame(), QRectF(80, 50, 40, 40));
        QCOMPARE(area.cropRegion(), QRect(80, 50, 40, 40));
        area.resize(240, 180);
        area.setFocus();
        QTest::keyClick(&area, Qt::Key_Left);
        // The frame still stands at 80 from the step before. The test asks just that the key moves
        // it left, not how far.
        QVERIFY(area.frame().left() < 80);
    }

    void conversion() {
        const QImage exact = avatar_sheets_test::numberedPicture(200, 200);
        const QByteArray reencoded = StoryCharacterAvatarCropView::convertCrop(
            AvatarCropPicture(avatar_sheets_test::pngOf(exact)), QRect(0, 0, 200, 200), QSize(200, 200));
        // Equal sizes mean no resampling, and the encoded result must be lossless to compare
        // equal. The format is converted because the decoder may choose another one.
        QCOMPARE(QImage::fromData(reencoded).convertToFormat(QImage::Format_ARGB32), exact);
        const QImage large = QImage::fromData(StoryCharacterAvatarCropView::convertCrop(
            AvatarCropPicture(avatar_sheets_test::pngOf(avatar_sheets_test::numberedPicture(640, 640))),
            QRect(0, 0, 640, 640), QSize(200, 200)));
        // Here 640 pixels go into 200, a factor of 3.2 that is not whole, and the result must
        // still have exactly the output's size.
        QCOMPARE(large.size(), QSize(200, 200));
        // Failure is reported as empty bytes.
        QVERIFY(StoryCharacterAvatarCropView::convertCrop(AvatarCropPicture("not a picture"), QRect(0, 0, 9, 9),
                                                          QSize(200, 200))
                    .isEmpty());

        QImage checkerboard(64, 64, QImage::Format_ARGB32);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) checkerboard.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
        const QImage halved = boxResize(checkerboard, QSize(32, 32));
        for (int y = 0; y < 32; ++y) {
            // Each output pixel covers two black and two white pixels: (0 + 0 + 255 + 255) / 4 =
            // 127.5, rounded up to 128. A filter that picked single pixels would give 0 or 255.
            // The picture is grey, so checking red is enough.
            for (int x = 0; x < 32; ++x) QCOMPARE(QColor(halved.pixel(x, y)).red(), 128);
        }
    }

    void undecodableBytesFailAndTheSheetStays() {
        // The view accepts the bytes as they are; the failure comes up when the crop is confirmed.
        StoryCharacterAvatarCropView view("not a picture", {}, QSizeF(432, 500));
        QSignalSpy cropped(&view, &StoryCharacterAvatarCropView::cropped);
        view.show();
        QTest::mouseClick(view.findChild<QPushButton*>(QStringLiteral("cropConfirm")), Qt::LeftButton);
        auto* failure = view.findChild<QLabel*>(QStringLiteral("cropFailure"));
        QTRY_VERIFY(failure->isVisible());
        QCOMPARE(failure->text(), QStringLiteral("Crop failed, please retry"));
        // After the failure the sheet must be ready for another try: no longer busy, the button
        // enabled again and no result sent out.
        QVERIFY(!view.isBusy());
        QVERIFY(view.findChild<QPushButton*>(QStringLiteral("cropConfirm"))->isEnabled());
        QVERIFY(cropped.isEmpty());
    }

    void busyDisablesBothButtons() {
        const QByteArray png = avatar_sheets_test::pngOf(avatar_sheets_test::numberedPicture(1200, 900));
        StoryCharacterAvatarCropView view(png, {}, QSizeF(432, 500));
        QSignalSpy cropped(&view, &StoryCharacterAvatarCropView::cropped);
        view.show();
        test::saveProductScreenshot(view, QStringLiteral("story_bible/avatar-crop"));
        auto* confirm = view.findChild<QPushButton*>(QStringLiteral("cropConfirm"));
        auto* cancel = view.findChild<QPushButton*>(QStringLiteral("cropCancel"));
        QTest::mouseClick(confirm, Qt::LeftButton);
        // Checked right after the click, before the event loop runs again, so the end of the
        // conversion cannot have enabled the buttons yet.
        QVERIFY(view.isBusy());
        QVERIFY(!confirm->isEnabled());
        QVERIFY(!cancel->isEnabled());
        // The result arrives through the event loop, and the wait gives up after ten seconds. The
        // spy was made before the click and would also hold an earlier signal.
        QVERIFY(cropped.wait(10000));
        QCOMPARE(QImage::fromData(cropped.value(0).value(0).toByteArray()).size(), QSize(200, 200));
    }

    void genderValues_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("gender");  // -1: none
        // Surrounding space and capitals are accepted, but a short form such as m is not taken for
        // a gender and gives none.
        QTest::newRow(" Female") << QStringLiteral(" Female") << int(story::StoryCharacterGender::female);
        QTest::newRow("OTHER") << QStringLiteral("OTHER") << int(story::StoryCharacterGender::other);
        QTest::newRow("m") << QStringLiteral("m") << -1;
        QTest::newRow("empty") << QString() << -1;
    }
    void genderValues() {
        QFETCH(QString, text);
        QFETCH(int, gender);
        const std::optional<story::StoryCharacterGender> read = story::storyCharacterGenderFromValue(text);
        QCOMPARE(read ? int(*read) : -1, gender);
    }

    void valueTexts_data() {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("expected");
        // Builds the texts of one language in a fixed order. The two lists below are matched to it
        // by position, so a new text has to be added at the same place in all three.
        const auto rows = [](bool chinese) {
            const StoryCharacterStrings s{chinese};
            return QList<QString>{s.saveSuccess(QStringLiteral("林")), s.deleteSuccess(QStringLiteral("林")),
                                  s.deleteConfirmTitle(QStringLiteral("林")),
                                  s.pickerSubtitle(story::StoryCharacterReferenceScope::core, 2),
                                  s.pickerSubtitle(story::StoryCharacterReferenceScope::formal, 3),
                                  s.batchGeneratedCount(4), s.powerStageLabel(QStringLiteral("金丹")),
                                  s.saveFailed(QStringLiteral("x")), s.deleteFailed(QStringLiteral("y")),
                                  s.tierLabel(story::StoryCharacterRoleTier::secondaryLead),
                                  s.genderValueLabel(story::StoryCharacterGender::female)};
        };
        const QStringList chinese = {"已保存角色“林”", "已删除角色“林”", "删除角色“林”？", "已选 2 个核心角色",
                                     "已选 3 个正式角色", "已生成 4 个角色草稿", "当前境界 金丹", "保存角色失败：x",
                                     "删除角色失败：y", "次主角", "女"};
        // Names and stages are inserted as given and not translated, so the Chinese values stand
        // inside the English sentences.
        const QStringList english = {"Saved character \"林\"", "Deleted character \"林\"", "Delete character \"林\"?",
                                     "2 core characters selected", "3 formal characters selected",
                                     "4 drafts generated", "Current stage: 金丹", "Failed to save character: x",
                                     "Failed to delete character: y", "Secondary Lead", "Female"};
        for (int i = 0; i < chinese.size(); ++i) {
            // value(i) gives an empty string past the end, so a text missing from the built list
            // shows up as a failed comparison and not as a crash. The expected lists are indexed
            // directly and must be equally long.
            QTest::addRow("zh %d", i) << true << rows(true).value(i) << chinese[i];
            QTest::addRow("en %d", i) << false << rows(false).value(i) << english[i];
        }
    }
    void valueTexts() {
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        // The texts were already built while the rows were made, so this merely compares them, and
        // a failure names the language and position, such as zh 3.
        QCOMPARE(shown, expected);
    }
};

QUILLORY_TEST_CLASS(AvatarSheetsTest)
#include "avatar_sheets_test.moc"
