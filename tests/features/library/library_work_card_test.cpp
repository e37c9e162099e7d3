/*
 * Checks the library's work cards at three levels: the badges and tap targets of a card, the edit
 * badge of its cover, and the buttons of the featured card's footer. The widgets take their
 * behaviour from callbacks passed at construction, so the tests vary which callbacks they give.
 * They then look at child widgets found by object name, at counters raised by the callbacks, and
 * at cursor shapes. The last test puts the cards on one page, saves a screenshot in each language
 * and checks that the buttons are legible.
 */
#include "product_look.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "scoped_language.h"

#include "features/story/domain/nouvra_work.h"
#include "features/library/presentation/library_work_badge.h"
#include "features/library/presentation/library_work_card.h"
#include "l10n/localization_scope.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/preferences/preference_store.h"
#include "test_locations.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::library;

namespace {

// Author and summary are fixed, so callers vary only id, title and counts. Fields such as
// isModelEssay and typeTag are set afterwards on the returned copy.
NouvraWork cardWork(const QString& id, const QString& title, qint64 words, qint64 chapters) {
    NouvraWork work;
    work.id = id;
    work.title = title;
    work.author = QStringLiteral("  Lin Qiu ");
    work.wordCount = words;
    work.chapterCount = chapters;
    work.currentChapter = chapters;
    work.summary = QStringLiteral("A lamp-keeper walks the cliff road each night and learns whose names the lamps burn on.");
    return work;
}

LibraryCoverServices cardServices() { return {.assetFolder = test::builtAssetFolder()}; }

void clickAt(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

}  // namespace

class LibraryWorkCardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void badgesFollowTheWork_data() {
        QTest::addColumn<bool>("modelEssay");
        QTest::addColumn<QString>("typeTag");
        QTest::addColumn<QStringList>("expected");
        // 12,345 words shorten to 1.2w, in units of ten thousand with one decimal, and a count of
        // one takes the singular chapter.
        QTest::newRow("plain work") << false << QString()
                                    << QStringList{"Long novel", "1.2w words", "1 chapter"};
        QTest::newRow("sample with a type") << true << "wuxia"
                                            << QStringList{"Model essays", "Long novel", "1.2w words", "1 chapter",
                                                           "wuxia"};
    }
    void badgesFollowTheWork() {
        QFETCH(bool, modelEssay);
        QFETCH(QString, typeTag);
        QFETCH(QStringList, expected);
        const test::ScopedLanguage texts(QStringLiteral("en"));
        NouvraWork work = cardWork(QStringLiteral("w1"), QStringLiteral("Night Road"), 12'345, 1);
        work.isModelEssay = modelEssay;
        if (!typeTag.isEmpty()) work.typeTag = typeTag;
        LibraryWorkCard card(work, NouvraGenre::LongNovel, cardServices(), {});
        QCOMPARE(card.objectName(), QStringLiteral("work-card-w1"));
        auto* strip = card.findChild<LibraryBadgeStrip*>(QStringLiteral("library-work-card-tags"));
        QVERIFY(strip != nullptr);
        QStringList shown = strip->labels();
        // The genre and model-essay names come from the tables; compare their order by the fixed ones.
        QCOMPARE(shown.size(), expected.size());
        // Cuts off the leading names: 3 - 2 = 1 leaves the word and chapter counts, and 5 - 3 = 2
        // leaves those and the type. The size check above still covers the extra Model essays
        // badge.
        QCOMPARE(shown.mid(shown.size() - (typeTag.isEmpty() ? 2 : 3)),
                 expected.mid(expected.size() - (typeTag.isEmpty() ? 2 : 3)));
    }

    void theCoverTapIsTheCoverEditAndOtherwiseTheCards() {
        NouvraWork work = cardWork(QStringLiteral("w2"), QStringLiteral("Taps"), 10, 2);
        // Declared before the cards, whose callbacks hold references to these counters.
        int cardTaps = 0;
        int coverTaps = 0;
        LibraryWorkCard editable(work, NouvraGenre::Ebook, cardServices(),
                                 {.onTap = [&] { ++cardTaps; }, .onEditCover = [&] { ++coverTaps; }});
        editable.resize(480, 160);
        editable.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editable));
        clickAt(editable.cover());
        QCOMPARE(coverTaps, 1);
        QCOMPARE(cardTaps, 0);
        QCOMPARE(editable.cover()->cursor().shape(), Qt::PointingHandCursor);

        // Without an edit callback the cover is just part of the card: it has no badge, keeps the
        // arrow cursor, and a tap on it counts as a card tap. cardTaps was still 0 after the first
        // card, so the 1 comes from this one alone.
        LibraryWorkCard plain(work, NouvraGenre::Ebook, cardServices(), {.onTap = [&] { ++cardTaps; }});
        plain.resize(480, 160);
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        QVERIFY(!plain.cover()->badgeShown());
        QCOMPARE(plain.cover()->cursor().shape(), Qt::ArrowCursor);
        clickAt(plain.cover());
        QCOMPARE(cardTaps, 1);
    }

    // The badge needs a tap action or a lock behind it. The last row is set to always and hovered,
    // yet shows none, because it has neither.
    void theBadgeShowsOnHoverOrAlways_data() {
        QTest::addColumn<bool>("withTap");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("always");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("cursor");
        QTest::newRow("editable, resting") << true << false << false << false << false << int(Qt::PointingHandCursor);
        QTest::newRow("editable, hovered") << true << false << false << true << true << int(Qt::PointingHandCursor);
        QTest::newRow("locked, always") << false << true << true << false << true << int(Qt::ForbiddenCursor);
        QTest::newRow("nothing to do, always") << false << false << true << true << false << int(Qt::ArrowCursor);
    }
    void theBadgeShowsOnHoverOrAlways() {
        QFETCH(bool, withTap);
        QFETCH(bool, locked);
        QFETCH(bool, always);
        QFETCH(bool, hovered);
        QFETCH(bool, shown);
        QFETCH(int, cursor);
        // Both branches are spelled as std::function so that the conditional has one type; the
        // empty one stands for no tap action.
        CoverWithHoverEdit cover(cardServices(), {},
                                 {.onTap = withTap ? std::function<void()>([] {}) : std::function<void()>(),
                                  .alwaysShowEditBadge = always,
                                  .coverLocked = locked,
                                  .coverWidth = 100});
        // Only the width is given; the cover settles its own height, 133 for a width of 100.
        QCOMPARE(cover.size(), QSize(100, 133));
        // This is the state before the mouse arrives, so the expected value comes from the always
        // flag and not from the shown column. The hovered editable row starts without a badge and
        // gains it below.
        QCOMPARE(cover.badgeShown(), always && (withTap || locked));
        cover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cover));
        if (hovered) {
            QTest::mouseMove(&cover, cover.rect().center());
            // The enter event may come through the event loop only after the move, so the hover
            // state is polled.
            QTRY_VERIFY(cover.isHovered());
            QCOMPARE(cover.badgeShown(), shown);
        }
        QCOMPARE(int(cover.cursor().shape()), cursor);
    }

    void theFooterOffersTheGivenActions() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        int designs = 0;
        LibraryFeaturedWorkFooter full({.onContinueWriting = [] {}, .onDesign = [&] { ++designs; },
                                        .onRead = [] {}, .onPublish = [] {}});
        full.resize(600, 60);
        full.show();
        QVERIFY(QTest::qWaitForWindowExposed(&full));
        auto* write = full.findChild<QPushButton*>(QStringLiteral("library-continue-action"));
        QVERIFY(write != nullptr);
        QVERIFY(write->height() >= 38);
        auto* design = full.findChild<QWidget*>(QStringLiteral("library-design-action"));
        // The continue button is twice as wide as the design button, within 8 pixels: a design
        // width of 120 allows 232 to 248.
        QVERIFY(std::abs(write->width() - 2 * design->width()) <= 8);
        QVERIFY(full.findChild<QWidget*>(QStringLiteral("library-publish-action")) != nullptr);
        clickAt(design);
        QCOMPARE(designs, 1);

        // Actions without a callback get no button at all, so the test looks for absence and not
        // for a disabled state. The footer need not be shown, as its buttons exist from
        // construction.
        LibraryFeaturedWorkFooter designOnly({.onDesign = [] {}});
        QVERIFY(designOnly.findChild<QPushButton*>(QStringLiteral("library-continue-action")) == nullptr);
        QVERIFY(designOnly.findChild<QWidget*>(QStringLiteral("library-read-action")) == nullptr);
        QVERIFY(designOnly.findChild<QWidget*>(QStringLiteral("library-design-action")) != nullptr);
    }

    void cardsAsTheyLook_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }
    void cardsAsTheyLook() {
        QFETCH(QString, language);
        // Both guards come before the widgets, so language and look are in place when these are
        // built, and they outlive the page.
        const test::ScopedLanguage texts(language);
        const test::ScopedProductLook look;
        QWidget page;
        page.setObjectName(QStringLiteral("library-cards-sample"));
        page.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(16);
        NouvraWork sample = cardWork(QStringLiteral("essay-shushan-en"), QStringLiteral("Lamps of the Cloud Road"),
                                     1'234'567, 36);
        sample.isModelEssay = true;
        // The layout makes the cards children of page, which destroys them when it leaves the
        // scope, so the plain new needs no delete.
        column->addWidget(new LibraryFeaturedWorkCard(
            sample, NouvraGenre::LongNovel, cardServices(),
            {.key = QStringLiteral("library-featured-sample"),
             .footer = new LibraryFeaturedWorkFooter({.onContinueWriting = [] {}, .onDesign = [] {}, .onRead = [] {}}),
             .onEditCover = [] {},
             .alwaysShowEditBadge = true}));
        const NouvraGenre genres[] = {NouvraGenre::MediumShort, NouvraGenre::Ebook, NouvraGenre::Article};
        int index = 0;
        for (const NouvraGenre genre : genres) {
            ++index;
            // The index runs from 1 to 3, giving 800, 3200 and 7200 words. The ebook (2) loses its
            // summary and the article (3) gains a type, so one picture covers these variants.
            NouvraWork work = cardWork(QStringLiteral("w%1").arg(index), QStringLiteral("Harbour Lights %1").arg(index),
                                       800 * index * index, index);
            if (index == 2) work.summary.clear();
            if (index == 3) work.typeTag = QStringLiteral("mystery");
            column->addWidget(new LibraryWorkCard(work, genre, cardServices(), {.onTap = [] {}}));
        }
        column->addWidget(new LibraryEmptyState(QStringLiteral("Nothing in the trash.")));
        column->addStretch(1);
        page.resize(640, 860);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The language is part of the name, so the two rows write two pictures.
        const QString saved = test::saveProductScreenshot(page, QStringLiteral("library/work-cards-") + language);
        QVERIFY(QFileInfo::exists(saved));
        const QStringList problems = test::illegibleButtons(page);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
};

QUILLORY_TEST_CLASS(LibraryWorkCardTest)
#include "library_work_card_test.moc"
