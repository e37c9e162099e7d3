/*
 * Tests the small growth widgets: the emblem with its motif, the level badge, the preview on the
 * own page and the public badge. The widgets that load data get a FakeGrowthRepository, whose
 * fields and release() decide what a read answers and when. Drawing is checked by counting motif
 * paints, by comparing rendered images pixel by pixel and by a golden text file. The last tests
 * save screenshots and check only that the files exist, so how they look is left to a person.
 */
#include "test_registry.h"

#include "fake_growth_repository.h"
#include "golden_file.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"

#include "core/shared_completion.h"
#include "features/invite/presentation/growth_level_badge.h"
#include "features/invite/presentation/growth_literary_emblem.h"
#include "features/invite/presentation/growth_mine_preview.h"
#include "features/invite/presentation/growth_public_badge.h"
#include "l10n/localized_text.h"
#include "platform/network/app_lifecycle_source.h"
#include "shared/appearance/app_theme.h"

#include <QAccessible>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::invite;
using invite::growth_fakes::FakeGrowthRepository;
using invite::growth_fakes::growthSummaryAt;

namespace growth_badges_test {

class SteppedLifecycle final : public platform::AppLifecycleSource {
public:
    platform::AppLifecycleState state = platform::AppLifecycleState::active;
    platform::AppLifecycleState current() const override { return state; }
    void become(platform::AppLifecycleState next) {
        // The state is stored before the signal goes out, so a listener that calls current() from
        // its slot sees the new value.
        state = next;
        Q_EMIT changed();
    }
};

// Stands for a page that stays open until closed->finish(). The pointer is a by-value parameter,
// so the coroutine frame keeps the completion alive while it waits.
QCoro::Task<void> untilClosed(std::shared_ptr<SharedCompletion> closed) { co_await closed->wait(); }

GrowthPublicSummary publicAt(int level) {
    return GrowthPublicSummary{level, QStringLiteral("u9"), QStringLiteral("Storyteller")};
}

// A picture of the seven emblems at one size.
QString emblemSheet(double size, const QString& name) {
    QWidget sheet;
    sheet.setProperty("appRole", QStringLiteral("page"));
    sheet.setAutoFillBackground(true);
    auto* row = new QHBoxLayout(&sheet);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    // Steps of three give one level for each motif, for example 4 for the book, 10 for the scroll
    // and 19 for the laurel. The layout hands the emblems to the sheet, which deletes them.
    for (int level : {1, 4, 7, 10, 13, 16, 19}) row->addWidget(new GrowthLiteraryEmblem(level, size));
    sheet.adjustSize();
    return quillory::test::saveProductScreenshot(sheet, name);
}

}  // namespace growth_badges_test

using namespace growth_badges_test;

class GrowthBadgesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theMotifsFollowTheirDesign() {
        QString dump;
        // Writes one section per motif, its name in brackets and then its shapes, so the order of
        // the motifs is part of the golden text as well.
        for (GrowthLiteraryMotif motif : kGrowthLiteraryMotifs) {
            dump += u'[' + growthLiteraryMotifName(motif) + QStringLiteral("]\n") + literaryMotifShapesText(motif);
        }
        const QString mismatch =
            quillory::test::goldenMismatch(quillory::test::readGoldenFile(QStringLiteral("growth/literary_motifs.txt")), dump);
        // An empty string means a match; otherwise the text says where the two differ and becomes
        // the failure message.
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // The rows sit on the edges of the ranges, such as 3 and 4 or 18 and 19, where a wrong
    // comparison would show. Level 0 lies below the first range and still gets the ink motif.
    void theLevelPicksTheMotif_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("motif");
        QTest::newRow("3") << 3 << "ink";
        QTest::newRow("4") << 4 << "book";
        QTest::newRow("9") << 9 << "quill";
        QTest::newRow("10") << 10 << "scroll";
        QTest::newRow("15") << 15 << "bamboo";
        QTest::newRow("18") << 18 << "seal";
        QTest::newRow("19") << 19 << "laurel";
        QTest::newRow("20") << 20 << "laurel";
        QTest::newRow("0") << 0 << "ink";
    }
    void theLevelPicksTheMotif() {
        QFETCH(int, level);
        QFETCH(QString, motif);
        QCOMPARE(growthLiteraryMotifName(growthLiteraryMotifForLevel(level)), motif);
    }

    // Follows the paint counter through each kind of change. It is 1 after construction and stays
    // there for a rebuild with nothing new and for a move from 4 to 5, which keeps the motif.
    // Level 7 has another motif and makes it 2, and a rebuild under a look with another drawing
    // colour makes it 3.
    void theMotifIsRedrawnOnlyForANewMotifOrColour() {
        const quillory::test::ScopedProductLook light(QStringLiteral("warm_paper"));
        GrowthLiteraryEmblem emblem(4, 25);
        QCOMPARE(emblem.motifPaints(), 1);
        emblem.rebuild();
        emblem.setLevel(5);
        QCOMPARE(emblem.motifPaints(), 1);
        emblem.setLevel(7);
        QCOMPARE(emblem.motifPaints(), 2);
        const QColor before = GrowthLiteraryEmblem::drawingColour();
        quillory::test::applyProductLook(QStringLiteral("night_voyage"));
        // Without two different colours the last count would prove nothing.
        QVERIFY(GrowthLiteraryEmblem::drawingColour() != before);
        emblem.rebuild();
        QCOMPARE(emblem.motifPaints(), 3);
    }

    // The circle is kept between paints; another look or a picture of another ratio draws it anew.
    void theKeptCircleFollowsTheLookAndTheRatio_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1x after 2x") << qreal(1);
        QTest::newRow("2x after 1x") << qreal(2);
    }
    void theKeptCircleFollowsTheLookAndTheRatio() {
        QFETCH(qreal, ratio);
        const quillory::test::ScopedProductLook light(QStringLiteral("warm_paper"));
        const auto picture = [](GrowthLiteraryEmblem& emblem, qreal at) {
            // The image has size times ratio pixels and carries that ratio, so the emblem paints
            // in its usual coordinates: 80 units become 160 pixels at ratio 2.
            QImage image(emblem.size() * at, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(at);
            // A new QImage has undefined pixels, and the areas the emblem leaves bare would make
            // equal pictures compare as different.
            image.fill(Qt::transparent);
            emblem.render(&image);
            return image;
        };
        GrowthLiteraryEmblem kept(7, 80);
        // Fills the kept circle at the other ratio first: 3 - 1 = 2 and 3 - 2 = 1. The picture
        // itself is not needed.
        picture(kept, 3 - ratio);
        const QImage lightPicture = picture(kept, ratio);
        GrowthLiteraryEmblem lightFresh(7, 80);
        // A fresh emblem has nothing kept from before, so it gives the picture that the reused one
        // has to match.
        QCOMPARE(lightPicture, picture(lightFresh, ratio));
        quillory::test::applyProductLook(QStringLiteral("night_voyage"));
        kept.rebuild();
        GrowthLiteraryEmblem nightFresh(7, 80);
        const QImage nightPicture = picture(kept, ratio);
        QCOMPARE(nightPicture, picture(nightFresh, ratio));
        // Guards the comparison above: if both looks drew the same, a stale circle would pass
        // unnoticed.
        QVERIFY(nightPicture != lightPicture);
    }

    void theBadgeReadsItsText_data() {
        QTest::addColumn<bool>("titled");
        QTest::addColumn<bool>("tappable");
        QTest::addColumn<QString>("text");
        QTest::newRow("titled") << true << false << "LV7 · Storyteller";
        QTest::newRow("level only, tappable") << false << true << "LV7";
    }
    void theBadgeReadsItsText() {
        QFETCH(bool, titled);
        QFETCH(bool, tappable);
        QFETCH(QString, text);
        int taps = 0;
        // An empty std::function means the badge cannot be tapped and has no button at all. The
        // closing true asks for the compact form, whose emblem width is checked below.
        GrowthLevelBadge badge(7, titled ? std::optional<QString>(QStringLiteral("Storyteller")) : std::nullopt,
                               tappable ? std::function<void()>([&taps] { ++taps; }) : std::function<void()>(), true);
        badge.show();
        QCOMPARE(badge.text(), text);
        QCOMPARE(badge.emblem()->width(), GrowthLevelBadge::kCompactEmblem);
        QVERIFY(badge.findChild<QWidget*>(QStringLiteral("growth-level-badge-surface")) != nullptr);
        QCOMPARE(badge.button() != nullptr, tappable);
        // The rest needs the button, which the untappable row does not have.
        if (!tappable) return;
        QCOMPARE(badge.button()->objectName(), QStringLiteral("growth-level-badge-button"));
        // Screen readers must meet a real button named with the same text that the badge shows.
        QCOMPARE(QAccessible::queryAccessibleInterface(badge.button())->role(), QAccessible::Button);
        QCOMPARE(badge.button()->accessibleName(), text);
        QTest::mouseClick(badge.button(), Qt::LeftButton);
        QCOMPARE(taps, 1);
    }

    void thePreviewHidesUntilItHasALevel_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("loading") << "loading";
        QTest::newRow("failed") << "failed";
        QTest::newRow("absent") << "absent";
    }
    void thePreviewHidesUntilItHasALevel() {
        QFETCH(QString, state);
        auto repository = std::make_shared<FakeGrowthRepository>();
        // The three rows map to a held read, a throwing read and, with neither flag set, an absent
        // summary.
        repository->holdMe = state == u"loading";
        repository->meFails = state == u"failed";
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        auto* preview = new GrowthMinePreview(repository, QStringLiteral("u1"), {}, nullptr);
        column->addWidget(preview);
        host.show();
        QVERIFY(!preview->isVisible());
        QVERIFY(!preview->summary().has_value());
        // A failed or absent read is over at this point; only the loading row has a read left to
        // finish.
        if (state != u"loading") return;
        // Set while the read is held. The fake looks at the value after it resumes, so the waiting
        // preview receives level 20.
        repository->me = growthSummaryAt(20, true);
        repository->release();
        QTRY_VERIFY(preview->isVisible());
        QCOMPARE(preview->progressText(), l10n::textOf(QStringLiteral("growth.maxLevel")));
        // At the top level there is no next total to divide by, so the bar has to be full beside
        // the text for the highest level.
        QCOMPARE(preview->progressBar()->value(), preview->progressBar()->maximum());
    }

    void thePreviewReadsAgainAfterThePageAndOnActivation() {
        const quillory::test::ScopedLanguage texts(QStringLiteral("en"));
        auto repository = std::make_shared<FakeGrowthRepository>();
        repository->me = growthSummaryAt(3);
        auto lifecycle = std::make_shared<SteppedLifecycle>();
        auto closed = std::make_shared<SharedCompletion>();
        int opened = 0;
        GrowthMinePreview preview(
            repository, QStringLiteral("u1"),
            [closed, &opened]() -> QCoro::Task<void> {
                ++opened;
                return untilClosed(closed);
            },
            lifecycle);
        preview.show();
        QCOMPARE(preview.objectName(), QStringLiteral("growth-mine-u1"));
        // 1280 - 1200 = 80 XP into the level, out of 1400 - 1200 = 200.
        QCOMPARE(preview.progressText(), QStringLiteral("80 / 200 XP"));
        QTest::mouseClick(preview.findChild<QWidget*>(QStringLiteral("mine-growth-entry")), Qt::LeftButton);
        QCOMPARE(opened, 1);
        repository->me = growthSummaryAt(4);
        // The repository already answers 4, but the preview must not read again while the page is
        // open.
        QCOMPARE(preview.summary()->level, 3);
        closed->finish();
        QTRY_COMPARE(preview.summary()->level, 4);
        // One read on opening and one after the page closed. Going inactive must leave the count
        // at 2, and only becoming active again brings in level 5.
        QCOMPARE(repository->meReads, 2);
        lifecycle->become(platform::AppLifecycleState::inactive);
        QCOMPARE(repository->meReads, 2);
        repository->me = growthSummaryAt(5);
        lifecycle->become(platform::AppLifecycleState::active);
        QTRY_COMPARE(preview.summary()->level, 5);
    }

    void anAbsentPublicBadgeLeavesNoGap() {
        auto repository = std::make_shared<FakeGrowthRepository>();
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        // Without spacing and margins, a gap between the labels could only come from the badge.
        column->setSpacing(0);
        column->setContentsMargins(0, 0, 0, 0);
        auto* above = new QLabel(QStringLiteral("above"));
        auto* badge = new GrowthPublicBadge(repository, QStringLiteral("u9"));
        auto* below = new QLabel(QStringLiteral("below"));
        column->addWidget(above);
        column->addWidget(badge);
        column->addWidget(below);
        column->addStretch(1);
        host.resize(300, 200);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The read is made even though the badge has nothing to show yet, and the answer is
        // absent.
        QCOMPARE(repository->publicReads, QStringList{QStringLiteral("u9")});
        // QRect::bottom() is y + height - 1, so one more is the first free pixel row, where the
        // lower label has to start.
        QCOMPARE(below->y(), above->geometry().bottom() + 1);
        QCOMPARE(badge->objectName(), QStringLiteral("growth-public-u9"));
        repository->publicSummary = publicAt(12);
        badge->setSource(repository, QStringLiteral("u10"));
        QTRY_VERIFY(badge->isVisible());
        QCOMPARE(badge->findChild<GrowthLevelBadge*>()->text(), QStringLiteral("LV12"));
        // A badge that is already visible has to hide again when the read for a new user fails, or
        // it would go on showing the level of the previous one.
        repository->publicFails = true;
        badge->setSource(repository, QStringLiteral("u11"));
        QTRY_VERIFY(!badge->isVisible());
    }

    void theEmblemsLookRight_data() {
        QTest::addColumn<QString>("preset");
        QTest::newRow("light") << "warm_paper";
        QTest::newRow("dark") << "night_voyage";
    }
    void theEmblemsLookRight() {
        QFETCH(QString, preset);
        const quillory::test::ScopedProductLook look(preset);
        // The tone goes into the file names, so the dark run does not overwrite the pictures of
        // the light one.
        const QString tone = preset == u"warm_paper" ? QStringLiteral("light") : QStringLiteral("dark");
        QVERIFY(QFileInfo::exists(emblemSheet(80, QStringLiteral("growth/emblems-80-") + tone)));
        QVERIFY(QFileInfo::exists(emblemSheet(25, QStringLiteral("growth/emblems-25-") + tone)));
    }

    void theBadgesAndThePublicSheetLookRight() {
        const quillory::test::ScopedLanguage texts(QStringLiteral("en"));
        const quillory::test::ScopedProductLook look;
        QWidget badges;
        badges.setProperty("appRole", QStringLiteral("page"));
        badges.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&badges);
        // The three badges differ in what they show: a title without a tap, a tap without a title,
        // and a long title in the form that is not compact.
        column->addWidget(new GrowthLevelBadge(3, QStringLiteral("Apprentice"), {}, true));
        column->addWidget(new GrowthLevelBadge(12, std::nullopt, [] {}, true));
        column->addWidget(new GrowthLevelBadge(20, QStringLiteral("Master of the long form"), {}, false));
        badges.adjustSize();
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(badges, QStringLiteral("growth/level-badges"))));

        // The content comes back without a parent, so the unique_ptr has to delete it.
        std::unique_ptr<QWidget> sheet(GrowthPublicBadge::explanationContent(publicAt(16)));
        sheet->setProperty("appRole", QStringLiteral("page"));
        sheet->setAutoFillBackground(true);
        // The width is fixed so that pictures can be compared between runs, while the height
        // follows the size hint of the content.
        sheet->resize(640, sheet->sizeHint().height());
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(*sheet, QStringLiteral("growth/public-level-sheet"))));
    }
};

QUILLORY_TEST_CLASS(GrowthBadgesTest)
#include "growth_badges_test.moc"
