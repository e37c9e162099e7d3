/*
 * Drives the desktop bookshelf page as a user would, over a workspace of its own, and checks which
 * works it shows, which slide is current and which callbacks run. A test fills ShelfSpace with
 * works first, then calls show, which builds the page from those settings in a separate window.
 * Works arrive from the repository after the page is made, so tests wait for them before they
 * click or turn the shelf. Clicks leave short texts in a shared list, and a clock that tests move
 * by hand decides the timing of the wheel. The last test saves pictures of the page.
 */
#include "test_registry.h"

#include "open_panel.h"

#include "scoped_language.h"

#include "../story/workspace/workspace_fixture.h"
#include "../user/fake_checkin_repository.h"

#include "features/desktop/presentation/desktop_bookshelf_home.h"
#include "features/desktop/presentation/desktop_bookshelf_slides.h"
#include "features/desktop/presentation/desktop_daily_quote_strip.h"
#include "features/desktop/presentation/desktop_shelf_pager.h"
#include "features/stats/data/stats_repository.h"
#include "l10n/localization_scope.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/preferences/preference_store.h"
#include "shared/assets/app_asset_store.h"
#include "scoped_product_look.h"
#include "screenshots.h"
#include "test_locations.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QWheelEvent>

using namespace quillory;
using namespace quillory::desktop;
using quillory::story::test::WorkspaceSpace;

namespace bookshelf_home_test {

// A page over one workspace, shown in a window of its own, with recorded callbacks.
struct ShelfSpace {
    // Reduced motion is the default so that most tests need not wait for the shelf to glide. Tests
    // about drawing, dragging or positions in between pass false and wait for the pager's
    // position.
    explicit ShelfSpace(bool reduceMotion = true) : reduceMotion(reduceMotion) {}

    WorkspaceSpace space;
    // Opened from space, which therefore has to be declared first. The window comes later in the
    // class and so is destroyed before both, which keeps the page from outliving its repository or
    // its clock.
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    bool reduceMotion;
    // The built-in quotation heads the page when null.
    std::shared_ptr<const assets::AppAssetStore> quoteAssets;
    // What the callbacks recorded, in order, for example "open a" or "create". An empty list shows
    // that a gesture opened nothing.
    QStringList calls;
    // With both, the statistics dialog shows the page the factory makes.
    std::shared_ptr<user::CheckinRepository> checkin;
    std::function<QWidget*(std::function<void()>)> statsDialogPage;
    std::unique_ptr<QWidget> window;
    // Owned by the window as its child, so it must not be deleted here and is valid only as long
    // as that window.
    DesktopBookshelfHome* home = nullptr;

    // Reads the fields at the moment of the call, so quoteAssets, checkin and statsDialogPage have
    // to be set beforehand; later changes do not reach the page. Calling it again replaces the
    // window and the page within it.
    DesktopBookshelfHome& show(std::shared_ptr<stats::StatsRepository> stats = nullptr) {
        window = std::make_unique<QWidget>();
        window->resize(1200, 760);
        DesktopBookshelfHomeInputs inputs;
        inputs.repository = workspace;
        inputs.statsRepository = std::move(stats);
        inputs.checkinRepository = checkin;
        inputs.statsDialogPage = statsDialogPage;
        inputs.quoteAssets = quoteAssets;
        inputs.openWork = [this](const library::NouvraWork& work) { calls << QStringLiteral("open ") + work.id; };
        inputs.createWork = [this] { calls << QStringLiteral("create"); };
        inputs.createWorkWithGenre = [this](library::NouvraGenre genre) {
            calls << QStringLiteral("create ") + library::storageValue(genre);
        };
        // Passed by address, so a test that moves the clock later changes the time the page sees.
        inputs.clock = &space.clock;
        inputs.reduceMotion = reduceMotion;
        home = new DesktopBookshelfHome(std::move(inputs), window.get());
        home->setGeometry(window->rect());
        window->show();
        return *home;
    }
    // The ids in the order the page shows them. The create slide is no work and does not appear,
    // though itemCount counts it.
    QStringList shownIds() const {
        QStringList ids;
        for (const library::NouvraWork& work : home->works()) ids << work.id;
        return ids;
    }
    const library::NouvraWork& work(const QString& id) const {
        // The id has to be among the works shown now, as the search result is used without a check
        // for the end. The reference points into the page's own list and should not be kept across
        // a reload.
        return *std::find_if(home->works().begin(), home->works().end(),
                             [&id](const library::NouvraWork& work) { return work.id == id; });
    }
    QWidget* shelf() const { return home->findChild<QWidget*>(QStringLiteral("desktop-bookshelf-swiper")); }
};

QByteArray coverPng(const QColor& top, const QColor& bottom, const QString& title) {
    QImage image(300, 400, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, 400);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    // Fills the whole picture, which matters because a new QImage starts with undefined pixels.
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(20, 60, 260, 120), Qt::AlignCenter | Qt::TextWordWrap, title);
    // Painting has to end before the picture is encoded, as an active painter still holds the
    // image.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Sends a wheel event as a touchpad does, with a distance in pixels and no wheel angle. sendEvent
// delivers it at once, so the page has handled it on return. A negative y moves the shelf
// forwards, a positive one backwards.
void sendWheel(QWidget* target, QPoint pixelDelta) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), pixelDelta, QPoint(0, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

}  // namespace bookshelf_home_test

using namespace bookshelf_home_test;

class DesktopBookshelfHomeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A fixed locale keeps the machine's settings out of the texts compared here. It applies to
    // the whole process, so it is reset after the last test.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }

    void aNewAuthorSeesOnlyTheCreateSlide() {
        ShelfSpace shelf;
        DesktopBookshelfHome& home = shelf.show();
        // Slides appear once the works have loaded, which happens after show has returned.
        QTRY_VERIFY(home.slideAt(0) != nullptr);
        QCOMPARE(home.itemCount(), 1);
        QVERIFY(!home.selectedWorkId());
        // With no works there is no position to tell, so the indicator stays hidden and no id is
        // selected, although an item exists.
        QVERIFY(!home.positionIndicator()->isVisible());
        auto* slide = qobject_cast<DesktopCreateWorkSlide*>(home.slideAt(0));
        QVERIFY(slide != nullptr);
        QCOMPARE(slide->book()->objectName(), QStringLiteral("desktop-create-work-book"));
        QTest::mouseClick(slide->book(), Qt::LeftButton);
        QCOMPARE(shelf.calls, QStringList{QStringLiteral("create")});
    }

    void examplesAloneShowTheNewestExampleBeforeTheCreateSlide() {
        ShelfSpace shelf;
        // The number is the time of the work, and larger comes first. Two examples go in and only
        // the one at 2000 is shown: without own works the section offers a single example,
        // followed by the create slide.
        shelf.space.insertWork(QStringLiteral("old-essay"), 1000, QStringLiteral("draft"), QStringLiteral("model_essay"));
        shelf.space.insertWork(QStringLiteral("new-essay"), 2000, QStringLiteral("draft"), QStringLiteral("model_essay"));
        DesktopBookshelfHome& home = shelf.show();
        QTRY_COMPARE(shelf.shownIds(), QStringList{QStringLiteral("new-essay")});
        QCOMPARE(home.itemCount(), 2);
        QVERIFY(qobject_cast<DesktopCreateWorkSlide*>(home.slideAt(1)) != nullptr);
        auto* slide = qobject_cast<DesktopWorkSlide*>(home.slideAt(0));
        QVERIFY(slide != nullptr);
        QCOMPARE(slide->inputs().presentedAs, DesktopHomeSection::modelEssays);
        // The button reads as an example's because the slide is presented as part of the model
        // essays, although the section is the recent one.
        QCOMPARE(slide->mainButton()->text(), QStringLiteral("Open example"));
        QTest::mouseClick(slide->mainButton(), Qt::LeftButton);
        QCOMPARE(shelf.calls, QStringList{QStringLiteral("open new-essay")});
    }

    void archivingTheCurrentWorkPutsTheNextInItsPlace() {
        ShelfSpace shelf;
        for (const auto& [id, at] : {std::pair{"a", 3000}, std::pair{"b", 2000}, std::pair{"c", 1000}}) {
            shelf.space.insertWork(QString::fromLatin1(id), at);
        }
        DesktopBookshelfHome& home = shelf.show();
        QTRY_COMPARE(shelf.shownIds(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        home.moveBy(1);
        QCOMPARE(home.selectedWorkId(), std::optional<QString>(QStringLiteral("b")));

        // run waits for the whole action, but the page learns of the change through its
        // repository, so the new list still has to be waited for.
        test::run(home.performWorkAction(shelf.work(QStringLiteral("b")), QStringLiteral("archive")));
        QTRY_COMPARE(shelf.shownIds(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
        // The index stays at 1 while the work at that place changes from b to c. The pager has to
        // agree with it, or the page would show one slide and act on another.
        QCOMPARE(home.currentIndex(), 1);
        QCOMPARE(home.selectedWorkId(), std::optional<QString>(QStringLiteral("c")));
        QCOMPARE(home.pager()->currentPage(), 1);

        shelf.space.insertWork(QStringLiteral("older-archived"), 500, QStringLiteral("archived"));
        QTest::mouseClick(home.findChild<QAbstractButton*>(QStringLiteral("desktop-section-archive")), Qt::LeftButton);
        QCOMPARE(home.currentSection(), DesktopHomeSection::archive);
        QTRY_COMPARE(shelf.shownIds(), (QStringList{QStringLiteral("b"), QStringLiteral("older-archived")}));
        // Two works and two items: the archive has no create slide, unlike the recent section,
        // where the same number of works would give three.
        QCOMPARE(home.itemCount(), 2);
    }

    void restoringFromTheTrashPutsTheWorkFirstInRecent() {
        ShelfSpace shelf;
        shelf.space.insertWork(QStringLiteral("kept"), 3000);
        shelf.space.insertWork(QStringLiteral("binned"), 1000, QStringLiteral("trash"));
        DesktopBookshelfHome& home = shelf.show();
        home.changeSection(DesktopHomeSection::trash);
        QTRY_COMPARE(shelf.shownIds(), QStringList{QStringLiteral("binned")});

        test::run(home.performWorkAction(shelf.work(QStringLiteral("binned")), QStringLiteral("restore")));
        auto* message = home.findChild<QLabel*>(QStringLiteral("desktop-bookshelf-message"));
        // An empty trash shows a message in place of slides, so the item count falls to 0 instead
        // of leaving a create slide.
        QTRY_COMPARE(message->text(), QStringLiteral("No works in this section"));
        QVERIFY(message->isVisible());
        QCOMPARE(home.itemCount(), 0);

        home.changeSection(DesktopHomeSection::recent);
        // Before it was binned the work was older than the other, 1000 against 3000. Restoring it
        // therefore has to count as a change that brings it to the front.
        QTRY_COMPARE(shelf.shownIds(), (QStringList{QStringLiteral("binned"), QStringLiteral("kept")}));
    }

    void sideCoversAreDrawnAndATapCentresThem() {
        // A cover drawn inside another graphics effect paints nothing and warns.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("painter|Painter")));
        ShelfSpace shelf(false);
        for (const auto& [id, at] : {std::pair{"a", 3000}, std::pair{"b", 2000}, std::pair{"c", 1000}}) {
            shelf.space.insertWork(QString::fromLatin1(id), at);
        }
        DesktopBookshelfHome& home = shelf.show();
        // Three works and the create slide.
        QTRY_COMPARE(home.itemCount(), 4);
        QVERIFY(QTest::qWaitForWindowExposed(shelf.window.get()));
        auto* side = qobject_cast<DesktopWorkSlide*>(home.slideAt(1));
        QVERIFY(side != nullptr);
        // The slide widget beside the current one is hidden, and the pager paints its cover
        // instead. That is why the test looks at pixels and not at the visibility of the widget.
        QVERIFY(!side->isVisible());
        DesktopShelfPager* pager = home.pager();
        // A hidden widget still has its geometry, so the place of its cover can be mapped into the
        // pager's coordinates and used both for the pixel and for the click.
        const QPoint coverCentre = side->mapTo(pager, side->coverButton()->geometry().center());
        const QImage drawn = pager->grab().toImage();
        // A point at the top edge, above the covers, gives the colour to compare with: a cover
        // that was not painted would leave this same colour at its centre.
        const QColor background = drawn.pixelColor(pager->width() / 2, 2);
        QVERIFY(drawn.pixelColor(coverCentre) != background);
        QWidget* currentCover = qobject_cast<DesktopWorkSlide*>(home.slideAt(0))->coverButton();
        QVERIFY(drawn.pixelColor(currentCover->mapTo(pager, currentCover->rect().center())) != background);

        // The click goes to the pager, since the hidden slide cannot receive it. It turns the
        // shelf by one and must not open the work, so the list of calls stays empty.
        QTest::mouseClick(pager, Qt::LeftButton, Qt::NoModifier, coverCentre);
        QTRY_COMPARE(pager->position(), 1.0);
        QCOMPARE(home.selectedWorkId(), std::optional<QString>(QStringLiteral("b")));
        QVERIFY(shelf.calls.isEmpty());
        QVERIFY(home.slideAt(1)->isVisible());

        // A drag across the live cover turns the shelf and opens nothing.
        QWidget* cover = qobject_cast<DesktopWorkSlide*>(home.slideAt(1))->coverButton();
        const QPoint from = cover->rect().center();
        // The press lands on the cover button and the moves go to the pager, as they do once the
        // pager has taken over the drag. Six moves of 40 pixels end 240 to the left, the very
        // point of the release, and carry the shelf from 1 to 2.
        QTest::mousePress(cover, Qt::LeftButton, Qt::NoModifier, from);
        const QPoint start = cover->mapTo(pager, from);
        for (int step = 1; step <= 6; ++step) QTest::mouseMove(pager, start - QPoint(40 * step, 0));
        QTest::mouseRelease(pager, Qt::LeftButton, Qt::NoModifier, start - QPoint(240, 0));
        QTRY_COMPARE(pager->position(), 2.0);
        QCOMPARE(home.selectedWorkId(), std::optional<QString>(QStringLiteral("c")));
        QVERIFY(shelf.calls.isEmpty());
    }

    void theWheelStepsOncePerInterval_data() {
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<int>("events");
        QTest::addColumn<int>("expected");
        // The events come at 0, 50, 100, 150 and 200 ms. The first one steps and the rest fall
        // inside its 280 ms.
        QTest::newRow("a burst within 280 ms") << -40 << 50 << 5 << 1;
        // The events come every 100 ms from 0 to 600. Those at 0, 300 and 600 step: 300 is the
        // first at least 280 after 0, and the wait then starts again from 300 and not from 280.
        QTest::newRow("a burst over 600 ms") << -40 << 100 << 7 << 3;
        // The limit itself is enough for the next step: 0 and 280 both count.
        QTest::newRow("exactly 280 ms apart") << -40 << 280 << 2 << 2;
        // The events are large enough and far enough apart, so it is the start of the shelf that
        // holds the index at 0.
        QTest::newRow("backwards at the start") << 40 << 300 << 3 << 0;
        // At 500 ms apart the interval would let each event through, so their size alone rejects
        // them. They are not added up either, since four times 4 would pass the limit.
        QTest::newRow("slow movement under 5 px") << -4 << 500 << 4 << 0;
    }

    void theWheelStepsOncePerInterval() {
        QFETCH(int, delta);
        QFETCH(int, gapMs);
        QFETCH(int, events);
        QFETCH(int, expected);
        ShelfSpace shelf;
        for (const auto& [id, at] : {std::pair{"a", 3000}, std::pair{"b", 2000}, std::pair{"c", 1000}}) {
            shelf.space.insertWork(QString::fromLatin1(id), at);
        }
        DesktopBookshelfHome& home = shelf.show();
        QTRY_COMPARE(home.itemCount(), 4);
        for (int i = 0; i < events; ++i) {
            sendWheel(shelf.shelf(), QPoint(0, delta));
            // Time moves only here, after each event, so the first comes at 0 and real delays in
            // the test run have no influence.
            shelf.space.clock.now += gapMs;
        }
        QCOMPARE(home.currentIndex(), expected);
        // No wait is needed, as this page is built with reduced motion and the pager follows at
        // once.
        QCOMPARE(home.pager()->currentPage(), expected);
    }

    void endReachesTheCreateSlideAndHidesThePosition() {
        ShelfSpace shelf(false);
        const QString novel = library::storageValue(library::NouvraGenre::LongNovel);
        // Both works share the genre of the section that is opened next; another genre would keep
        // them out of it.
        shelf.space.insertWork(QStringLiteral("first"), 2000, QStringLiteral("draft"), QStringLiteral("user"), novel);
        shelf.space.insertWork(QStringLiteral("second"), 1000, QStringLiteral("draft"), QStringLiteral("user"), novel);
        DesktopBookshelfHome& home = shelf.show();
        home.changeSection(DesktopHomeSection::longNovel);
        QTRY_COMPARE(shelf.shownIds(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
        QWidget* indicator = home.positionIndicator();
        QVERIFY(indicator->isVisible());
        // The position counts works alone, so it reads "1 / 2" although the create slide makes a
        // third item.
        QCOMPARE(indicator->findChild<QLabel*>(QStringLiteral("desktop-bookshelf-position-text"))->text(), QStringLiteral("1 / 2"));

        shelf.window->activateWindow();
        // A widget gets keyboard focus only in an active window, so the test waits for that before
        // it makes the page active and presses keys.
        QVERIFY(QTest::qWaitForWindowActive(shelf.window.get()));
        home.setActive(true);
        QTRY_VERIFY(shelf.shelf()->hasFocus());
        QTest::keyClick(shelf.shelf(), Qt::Key_End);
        // End goes past both works to the create slide at index 2, where no work is selected and
        // the position has nothing to show.
        QTRY_COMPARE(home.currentIndex(), 2);
        QVERIFY(!home.selectedWorkId());
        QVERIFY(!indicator->isVisible());
        // The index changes at once while the shelf is still moving; the click below needs the
        // slide to have arrived.
        QTRY_COMPARE(home.pager()->position(), 2.0);

        QTest::mouseClick(qobject_cast<DesktopCreateWorkSlide*>(home.slideAt(2))->book(), Qt::LeftButton);
        // In a genre's section the create slide asks for a work of that genre, through the
        // callback that takes one, where the recent section records a bare "create".
        QCOMPARE(shelf.calls, QStringList{QStringLiteral("create ") + novel});
        QTest::keyClick(shelf.shelf(), Qt::Key_Home);
        QTRY_COMPARE(home.selectedWorkId(), std::optional<QString>(QStringLiteral("first")));
        home.setActive(false);
        // Leaving the page has to give up the focus, or the hidden shelf would go on taking keys.
        QVERIFY(!shelf.shelf()->hasFocus());
    }

    void thePositionChevronsFollowTheTheme() {
        ShelfSpace shelf;
        DesktopBookshelfHome& home = shelf.show();
        // Returns the colour of the first fully opaque pixel, as softened edges are only partly
        // opaque and would make a poor sample. Without such a pixel it returns 0, which cannot
        // equal an opaque colour, so an empty picture fails the test.
        const auto inkOf = [&home](const char* name) {
            const QImage picture = home.findChild<QLabel*>(QLatin1String(name))->pixmap().toImage();
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor pixel = picture.pixelColor(x, y);
                    if (pixel.alpha() == 255) return pixel.rgb();
                }
            }
            return QRgb(0);
        };
        QPalette night = home.palette();
        night.setColor(QPalette::PlaceholderText, QColor(0x20, 0xc0, 0x40));
        // The chevrons are ready-made pictures in labels, which do not follow a palette by
        // themselves. Setting it has to make the page draw them again in the placeholder colour.
        home.setPalette(night);
        QCOMPARE(inkOf("desktop-bookshelf-position-previous"), QColor(0x20, 0xc0, 0x40).rgb());
        QCOMPARE(inkOf("desktop-bookshelf-position-next"), QColor(0x20, 0xc0, 0x40).rgb());
    }

    void updatedLabelReadsTheDay_data() {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("expected");
        const QDateTime today(QDate(2025, 6, 15), QTime(9, 5));
        const QDateTime thisYear(QDate(2025, 3, 7), QTime(23, 59));
        // The same day and month as the current date, one year back: a comparison that left out
        // the year would call this today.
        const QDateTime earlierYear(QDate(2024, 6, 15), QTime(9, 5));
        QTest::newRow("today en") << today << true << QStringLiteral("Updated today, 09:05");
        QTest::newRow("today zh") << today << false << QStringLiteral("今天更新 · 09:05");
        QTest::newRow("this year en") << thisYear << true << QStringLiteral("Updated 3/7");
        QTest::newRow("this year zh") << thisYear << false << QStringLiteral("3月7日更新");
        // English leaves out the year even for an earlier one, while the Chinese text in the next
        // row names it.
        QTest::newRow("same day of an earlier year en") << earlierYear << true << QStringLiteral("Updated 6/15");
        QTest::newRow("same day of an earlier year zh") << earlierYear << false << QStringLiteral("2024年6月15日更新");
    }

    void updatedLabelReadsTheDay() {
        QFETCH(QDateTime, at);
        QFETCH(bool, english);
        QFETCH(QString, expected);
        const QDateTime now(QDate(2025, 6, 15), QTime(18, 30));
        // All times are built as local times and converted back the same way, so the expected
        // texts hold in any time zone.
        QCOMPARE(updatedLabel(at.toMSecsSinceEpoch(), now, english), expected);
    }

    void deleteForeverAsksFirst_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("cancel keeps the work") << QStringLiteral("desktop-confirm-cancel")
                                               << QStringList{QStringLiteral("binned")};
        QTest::newRow("delete removes it") << QStringLiteral("desktop-confirm-delete") << QStringList{};
    }

    void deleteForeverAsksFirst() {
        QFETCH(QString, answer);
        QFETCH(QStringList, left);
        ShelfSpace shelf;
        shelf.space.insertWork(QStringLiteral("binned"), 1000, QStringLiteral("trash"));
        DesktopBookshelfHome& home = shelf.show();
        home.changeSection(DesktopHomeSection::trash);
        QTRY_COMPARE(shelf.shownIds(), QStringList{QStringLiteral("binned")});

        // The action runs until it asks for confirmation and then waits. It is held in a variable
        // so that the test can press a button in between; running it to its end right here would
        // wait for an answer nobody gives.
        QCoro::Task<void> deleting =
            home.performWorkAction(shelf.work(QStringLiteral("binned")), QStringLiteral("deleteForever"));
        QPushButton* button = nullptr;
        // The search is part of the condition, so it is repeated until the dialog is there. It
        // starts from the window, since the dialog need not lie inside the page.
        QTRY_VERIFY((button = shelf.window->findChild<QPushButton*>(answer)) != nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        test::run(std::move(deleting));
        QTRY_COMPARE(shelf.shownIds(), left);
        // The repository is asked as well, so that a work merely dropped from the page does not
        // pass for deleted.
        auto trash = shelf.workspace->watchTrashWorks();
        QCOMPARE(int(story::test::firstValue(*trash).size()), int(left.size()));
    }

    void recentFallsBackOnlyWhenThereAreNoOwnWorks() {
        const auto work = [](const char* id, qint64 at, bool example) {
            library::NouvraWork made;
            made.id = QString::fromLatin1(id);
            made.updatedAt = at;
            made.isModelEssay = example;
            return made;
        };
        using List = std::vector<library::NouvraWork>;
        const List examples{work("e1", 10, true), work("e2", 30, true)};
        // A missing list means not loaded yet, which is different from empty. Without the recent
        // works nothing can be decided, and no example may flash up before them.
        QVERIFY(!recentWithEssayFallback(std::nullopt, examples));
        // The recent works hold nothing but an example, so the answer depends on the list of
        // examples, and that is still missing.
        QVERIFY(!recentWithEssayFallback(List{work("e1", 10, true)}, std::nullopt));
        // Both lists have loaded and are empty, so the answer is an empty list and not a missing
        // one.
        QCOMPARE(recentWithEssayFallback(List{}, List{})->size(), std::size_t(0));
        // The choice comes from the list of examples, where e2 at 30 is newer than e1 at 10,
        // although the recent works named e1.
        QCOMPARE(recentWithEssayFallback(List{work("e1", 10, true)}, examples)->front().id, QStringLiteral("e2"));
        // One own work settles it, so the examples are not waited for.
        QCOMPARE(recentWithEssayFallback(List{work("own", 1, false)}, std::nullopt)->front().id, QStringLiteral("own"));
    }

    void theQuotationOfTheDayHeadsThePage() {
        ShelfSpace shelf;
        shelf.quoteAssets = std::make_shared<assets::FolderAppAssetStore>(test::builtAssetFolder());
        DesktopBookshelfHome& home =
            shelf.show(std::make_shared<stats::StatsRepository>(std::make_shared<platform::MemoryPreferenceStore>()));
        auto* quote = home.findChild<DesktopDailyQuoteStrip*>(QStringLiteral("desktop-daily-quote"));
        auto* stats = home.findChild<QWidget*>(QStringLiteral("desktop-home-stats-strip"));
        QVERIFY(quote != nullptr && stats != nullptr);
        QTRY_VERIFY(quote->isLoaded());
        QCOMPARE(quote->geometry(), QRect(0, 0, home.width(), DesktopDailyQuoteStrip::kHeight));
        // bottom() of a QRect is its last row, top plus height minus 1, so the strip directly
        // below starts one further on, without a gap or an overlap.
        QCOMPARE(stats->geometry().top(), quote->geometry().bottom() + 1);
        QVERIFY(shelf.shelf()->geometry().top() > stats->geometry().bottom());
    }

    void theStatsDialogShowsThePageWithACheckinService_data() {
        QTest::addColumn<bool>("withCheckin");
        QTest::newRow("check-in service") << true;
        QTest::newRow("none") << false;
    }
    void theStatsDialogShowsThePageWithACheckinService() {
        QFETCH(bool, withCheckin);
        ShelfSpace shelf;
        if (withCheckin) shelf.checkin = std::make_shared<user::test::ScriptedCheckinRepository>();
        // The factory is set in both rows, which leaves the check-in repository as the one thing
        // that decides between the page and the plain section.
        shelf.statsDialogPage = [](std::function<void()> close) -> QWidget* {
            auto* page = new QPushButton(QStringLiteral("page"));
            page->setObjectName(QStringLiteral("stats-page-stand-in"));
            // The lambda takes a copy of close, because the parameter is gone by the time the
            // button is clicked.
            QObject::connect(page, &QPushButton::clicked, page, [close] { close(); });
            return page;
        };
        DesktopBookshelfHome& home =
            shelf.show(std::make_shared<stats::StatsRepository>(std::make_shared<platform::MemoryPreferenceStore>()));
        home.openStatsDialog();
        // A guarded pointer, as the layer may be deleted once it closes. The last check accepts
        // either outcome, deleted or finished.
        const QPointer<app::AppPanelLayer> layer = test::waitForOpenPanel(*shelf.window);
        QVERIFY(layer != nullptr);
        auto* page = layer->findChild<QPushButton*>(QStringLiteral("stats-page-stand-in"));
        QCOMPARE(page != nullptr, withCheckin);
        QCOMPARE(layer->findChild<QWidget*>(QStringLiteral("desktop-stats-dialog-section")) != nullptr, !withCheckin);
        if (!withCheckin) {
            layer->dismiss();
        } else {
            // The page's own close button closes the dialog.
            QTest::mouseClick(page, Qt::LeftButton);
        }
        QTRY_VERIFY(layer.isNull() || layer->isFinished());
    }

    void theBookshelfPicture() {
        // Language and look are set before the page is built and last until the end of the test,
        // so the picture does not depend on the machine's settings.
        test::ScopedLanguage texts{QStringLiteral("en")};
        test::ScopedProductLook look;
        ShelfSpace shelf(false);
        const QString genres[] = {library::storageValue(library::NouvraGenre::LongNovel),
                                  library::storageValue(library::NouvraGenre::MediumShort),
                                  library::storageValue(library::NouvraGenre::Ebook),
                                  library::storageValue(library::NouvraGenre::Article)};
        const QStringList titles{QStringLiteral("The Lantern Keeper"), QStringLiteral("Salt and Cedar"),
                                 QStringLiteral("Northern Tides"), QStringLiteral("Notes on Rain")};
        const QList<std::pair<QColor, QColor>> colours{{QColor(0x2B, 0x3A, 0x67), QColor(0xE8, 0x8D, 0x67)},
                                                       {QColor(0x1F, 0x6F, 0x5C), QColor(0xC9, 0xE4, 0xCA)},
                                                       {QColor(0x6A, 0x2C, 0x70), QColor(0xF0, 0x8A, 0x5D)}};
        for (int i = 0; i < 4; ++i) {
            const QString id = QStringLiteral("work-%1").arg(i);
            shelf.space.insertWork(id, 1'700'000'000'000 + i, QStringLiteral("draft"), QStringLiteral("user"), genres[i]);
            // Title and word count are written straight into the table. The counts rise by 12000,
            // from 12000 to 48000, to give each slide a figure of its own.
            shelf.space.sql(QStringLiteral("UPDATE story_works SET title = ?, word_count = ? WHERE id = ?"),
                            {titles[i], qint64(12000 * (i + 1)), id});
        }
        // The first three works get covers and the fourth stays without one.
        for (int i = 0; i < 3; ++i) {
            const QString id = QStringLiteral("work-%1").arg(i);
            // Each cover is saved 40 days before the one preceding it. The LL keeps the product in
            // 64 bits: for i at 1 it is already 3'456'000'000, more than a 32-bit int can hold.
            shelf.space.clock.now = 1'750'000'000'000 - i * 86'400'000LL * 40;
            const QByteArray png = coverPng(colours[i].first, colours[i].second, titles[i]);
            test::run(shelf.workspace->saveWorkCover(QStringLiteral("cover-%1").arg(i), QStringLiteral("{}"), png, png,
                                                     id, nlohmann::ordered_json::object()));
        }
        // The page is looked at one hour after the latest cover was saved, so the clock must be
        // moved on from the last value the loop left.
        shelf.space.clock.now = 1'750'000'000'000 + 3'600'000;
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        shelf.quoteAssets = std::make_shared<assets::FolderAppAssetStore>(test::builtAssetFolder());
        DesktopBookshelfHome& home = shelf.show(std::make_shared<stats::StatsRepository>(preferences));
        QTRY_COMPARE(home.works().size(), std::size_t(4));
        // The second work is brought to the middle so that the picture has a slide on either side
        // of it.
        home.moveBy(1);
        QTRY_COMPARE(home.pager()->position(), 1.0);
        auto* current = qobject_cast<DesktopWorkSlide*>(home.slideAt(1));
        QVERIFY(current != nullptr);
        // The shadows and the details have settled.
        QTRY_COMPARE(current->shadowProgress(), 1.0);
        // The shadow belongs to the current slide and fades on the one just left, so both ends of
        // the change have to be reached before the picture is taken.
        QTRY_COMPARE(qobject_cast<DesktopWorkSlide*>(home.slideAt(0))->shadowProgress(), 0.0);
        const QImage picture = shelf.window->grab().toImage();
        QVERIFY(picture.save(test::screenshotPath(QStringLiteral("desktop/bookshelf_home.png"))));
        // The quotation of the day above the statistics.
        QVERIFY(picture.copy(0, 0, picture.width(), 140)
                    .save(test::screenshotPath(QStringLiteral("desktop/bookshelf_home_top.png"))));
    }
};

QUILLORY_TEST_CLASS(DesktopBookshelfHomeTest)

#include "desktop_bookshelf_home_test.moc"
