/*
 * Checks that font cards draw their previews from pictures or text, and that a font file is read
 * only when the user picks that font. Before each test a new counting asset store, catalogue and
 * loader are built and the catalogue entries become card options; after each test the run waits
 * until no read is under way. The store's read counts are the evidence that showing cards loads no
 * font and that choosing one loads it a single time. The last test joins the parts: a click
 * reaches the choice object, the loader reads the file, and the card's mark changes from loading
 * to selected.
 */
#include "test_locations.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "counting_asset_store.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/appearance/fonts/runtime_font_loader.h"
#include "shared/appearance/fonts/runtime_font_text.h"
#include "shared/appearance/fonts/shared_font_choice.h"
#include "shared/appearance/fonts/shared_font_swiper.h"
#include "sheet_test_assets.h"
#include "task_runner.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory::appearance;
using quillory::appearance::test::assetFolder;
using quillory::controls::SharedPanelColors;
using quillory::test::CountingAssetStore;

namespace {

// One test searches the drawn pixels for this accent, so it must stay clearly apart from whatever
// an unselected card draws.
SharedPanelColors swiperPanel() {
    return {QColor::fromRgba(0xFFFFFFFF), QColor::fromRgba(0xFF1F2430), QColor::fromRgba(0xFF6E7688),
            QColor::fromRgba(0xFFB45F3A), QColor::fromRgba(0xFFD5DBE7)};
}

// Counts pixels whose red, green and blue differences add up to at most the tolerance. Against the
// accent (180, 95, 58), a pixel of (184, 95, 60) differs by 4 + 0 + 2 = 6 and counts at a
// tolerance of 12. Alpha is ignored.
int pixelsNear(const QImage& image, QRgb color, int tolerance = 40) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAbs(qRed(pixel) - qRed(color)) + qAbs(qGreen(pixel) - qGreen(color)) +
                    qAbs(qBlue(pixel) - qBlue(color)) <=
                tolerance) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace

class SharedFontSwiperTest : public QObject {
    Q_OBJECT

private:
    // The catalogue and the loader are built on this store, so it is declared before them and
    // destroyed after them.
    std::unique_ptr<CountingAssetStore> assets_;
    std::unique_ptr<AppFontCatalog> catalog_;
    std::unique_ptr<RuntimeFontLoader> loader_;
    QList<AppFontCatalogEntry> entries_;
    QList<SharedFontSwiperOption> options_;

    // Hands out plain pointers to the store and loader of the current test. Widgets that hold them
    // must not outlive that test, because init replaces both objects.
    SharedFontCardContext context(const QString& language = QStringLiteral("en")) {
        return {assets_.get(), loader_.get(), language};
    }

    // Adds up the reads of the assets named in the entries, so reading the catalogue or a preview
    // picture does not count. Entries without an asset have nothing to read and are skipped.
    int fontFileReads() const {
        int reads = 0;
        for (const AppFontCatalogEntry& entry : entries_) {
            if (!entry.asset.isEmpty()) {
                reads += assets_->reads(entry.asset);
            }
        }
        return reads;
    }

private Q_SLOTS:
    // A font load a test started may still be reading; the store must outlive it.
    void cleanup() { QTRY_COMPARE(assets_->readsUnderWay(), 0); }

    // Runs before each test, so the counts start afresh. The order is fixed: the catalogue needs
    // the store, and the loader needs both.
    void init() {
        assets_ = std::make_unique<CountingAssetStore>(assetFolder());
        catalog_ = std::make_unique<AppFontCatalog>(*assets_);
        loader_ = std::make_unique<RuntimeFontLoader>(*catalog_, *assets_);
        entries_ = quillory::test::run(catalog_->load());
        options_.clear();
        for (const AppFontCatalogEntry& entry : std::as_const(entries_)) {
            options_ << SharedFontSwiperOption::fromCatalogEntry(entry, true);
        }
        // Tests use the options at index 0 and 1 directly, so a catalogue that came out too short
        // has to stop here.
        QVERIFY(options_.size() >= 3);
    }

    // The rows pin the order of fallback: a zh code takes the zh picture, then the English one; an
    // en code takes the English picture, then the general one. Case and region do not matter, so
    // ZH and zh_CN both count as zh.
    void previewForLanguage_data() {
        QTest::addColumn<QString>("zh");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("general");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zh picture") << "z.svg"
                                    << "e.svg"
                                    << "g.svg"
                                    << "zh_CN"
                                    << "z.svg";
        QTest::newRow("upper-case code") << "z.svg"
                                         << "e.svg"
                                         << "g.svg"
                                         << "ZH"
                                         << "z.svg";
        // The English picture wins over the general one, although both are present.
        QTest::newRow("zh without zh picture") << ""
                                               << "e.svg"
                                               << "g.svg"
                                               << "zh"
                                               << "e.svg";
        QTest::newRow("en") << "z.svg"
                            << "e.svg"
                            << "g.svg"
                            << "en"
                            << "e.svg";
        // The zh picture is passed over for an en reader, even though it is there.
        QTest::newRow("en with general only") << "z.svg"
                                              << ""
                                              << "g.svg"
                                              << "en"
                                              << "g.svg";
        QTest::newRow("none") << ""
                              << ""
                              << ""
                              << "zh"
                              << "";
    }

    void previewForLanguage() {
        QFETCH(QString, zh);
        QFETCH(QString, en);
        QFETCH(QString, general);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        // Designated initializers must keep the order in which the struct declares its fields.
        SharedFontSwiperOption option{
            .id = "x", .previewSvg = general, .previewSvgZh = zh, .previewSvgEn = en};
        QCOMPARE(option.previewAssetForLanguageCode(language), expected);
    }

    void cardsDrawPreviewsWithoutLoadingFonts() {
        // Declared before the host widget, so the look outlasts the widgets drawn with it.
        const quillory::test::ScopedProductLook look;
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* swiper = new SharedFontSwiper(context(), options_, QStringLiteral("lxgwwenkai"), std::nullopt,
                                            swiperPanel(), {}, &host);
        auto* grid = new SharedFontGrid(context(QStringLiteral("zh")), options_,
                                        QStringLiteral("dejavuserif"), swiperPanel(), {}, &host);
        layout->addWidget(swiper);
        layout->addWidget(grid);
        host.resize(560, 420);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        for (SharedFontSwiperCard* card : swiper->cards() + grid->cards()) {
            // Asks for en even for the cards of the zh grid, so it holds only while an option with
            // a picture for en also has one for zh.
            const bool hasPicture = !card->option().previewAssetForLanguageCode(u"en").isEmpty();
            if (hasPicture) {
                // Pictures arrive later, so this polls; a text preview is expected at once.
                QTRY_VERIFY2(card->hasPreviewPicture(), qPrintable(card->option().id));
                QVERIFY(!card->textPreview());
            } else {
                QVERIFY2(card->textPreview(), qPrintable(card->option().id));
            }
        }
        // Comes after the loop, when the expected pictures have arrived, so that it covers the
        // whole drawing of the cards.
        QCOMPARE(fontFileReads(), 0);
        QCOMPARE(swiper->cards().first()->sizeHint(), QSize(104 + 20, 68));
        const auto* zhCard = grid->cards().at(1);
        QCOMPARE(SharedFontSwiperCard::previewWidth(zhCard->option().isSystem, u"zh"), 100);
        // Cells are 2.15 times as wide as high.
        QCOMPARE(qRound(zhCard->width() / 2.15), zhCard->height());
        QVERIFY(QFileInfo::exists(
            quillory::test::saveProductScreenshot(host, QStringLiteral("appearance/sheet-font-cards"))));
        const QStringList illegible = quillory::test::illegibleButtons(host);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
    }

    void selectedPreviewIsTintedInTheAccent() {
        SharedFontSwiperCard card(context(), options_.at(1), swiperPanel());
        card.resize(card.sizeHint());
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QTRY_VERIFY(card.hasPreviewPicture());
        const QRgb accent = swiperPanel().accent.rgb();
        // The tolerance of 12, tighter than the default 40, keeps colours that merely lean towards
        // the accent out of the count. The picture must already be there, or zero would prove
        // nothing.
        QCOMPARE(pixelsNear(card.grab().toImage(), accent, 12), 0);
        card.setSelected(true);
        QVERIFY(pixelsNear(card.grab().toImage(), accent, 12) > 20);
    }

    void marksFollowTheHost() {
        const QString first = options_.at(1).id;
        SharedFontSwiper swiper(context(), options_, first, first, swiperPanel(), {});
        QVERIFY(swiper.cards().at(1)->isSelected());
        // Selected and loading at once: the ring shows, not the badge.
        QVERIFY(swiper.cards().at(1)->isLoading());
        // An unknown id must clear the old marks, not leave them standing.
        swiper.setSelection(QStringLiteral("no-such-font"), std::nullopt);
        for (SharedFontSwiperCard* card : swiper.cards()) {
            QVERIFY(!card->isSelected());
            QVERIFY(!card->isLoading());
        }
    }

    void systemCardShowsItsLabel() {
        const SharedFontSwiperOption system = options_.first();
        QVERIFY(system.isSystem);
        SharedFontSwiperCard card(context(), system, swiperPanel());
        // Null when the card draws a picture instead, so it is checked before its font is read.
        RuntimeFontText* text = card.textPreview();
        QVERIFY(text);
        QCOMPARE(text->drawingFont().pixelSize(), 12);
        QCOMPARE(text->drawingFont().weight(), QFont::Medium);
    }

    // Follows a click through the whole chain. The card is marked as loading at once and as
    // selected only when the font has been loaded.
    void choosingLoadsTheFontOnce() {
        const int serif = int(
            std::find_if(options_.cbegin(), options_.cend(),
                         [](const SharedFontSwiperOption& option) { return option.id == u"dejavuserif"; }) -
            options_.cbegin());
        // A search without a match yields options_.size(), which would be out of range for the
        // card list below.
        QVERIFY(serif < options_.size());
        // Declared before the swiper, whose callback refers to it.
        SharedFontChoice choice(*loader_, QStringLiteral("system-default"));
        SharedFontSwiper swiper(context(), options_, QString(), std::nullopt, swiperPanel(),
                                [&choice](const SharedFontSwiperOption& option) { choice.choose(option); });
        choice.bind(swiper);
        // The spy must exist before the first click to catch both signals.
        QSignalSpy chosen(&choice, &SharedFontChoice::chosen);
        // Clicks land where the card is on screen: all cards in view.
        swiper.resize(800, 90);
        swiper.show();
        QVERIFY(QTest::qWaitForWindowExposed(&swiper));
        // The swiper was built with an empty selection, so this mark comes from bind, which passes
        // on the choice's system-default.
        QVERIFY(swiper.cards().first()->isSelected());

        QTest::mouseClick(swiper.cards().at(serif), Qt::LeftButton);
        QVERIFY(swiper.cards().at(serif)->isLoading());
        QVERIFY(!swiper.cards().at(serif)->isSelected());
        QVERIFY(chosen.wait());
        QCOMPARE(chosen.first().at(0).toString(), QStringLiteral("dejavuserif"));
        QVERIFY(swiper.cards().at(serif)->isSelected());
        QVERIFY(!swiper.cards().at(serif)->isLoading());
        QVERIFY(loader_->familyFor(QStringLiteral("dejavuserif")));
        QCOMPARE(fontFileReads(), 1);

        // The system font needs no load.
        QTest::mouseClick(swiper.cards().first(), Qt::LeftButton);
        // No wait here: the second signal has to be emitted during the click itself.
        QCOMPARE(chosen.size(), 2);
        // The second argument is empty for the system font.
        QCOMPARE(chosen.last().at(1).value<std::optional<QString>>(), std::nullopt);
        QCOMPARE(choice.selectedId(), QStringLiteral("system-default"));
        // Still one read in total, the one for dejavuserif.
        QCOMPARE(fontFileReads(), 1);
    }
};

QUILLORY_TEST_CLASS(SharedFontSwiperTest)
#include "shared_font_swiper_test.moc"
