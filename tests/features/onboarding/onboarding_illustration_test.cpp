/*
 * Checks the onboarding pictures at three levels: easing and stroke geometry as plain numbers,
 * scenes painted into an off-screen image and probed at single points, and the widgets themselves
 * driven by a clock the test moves. Probe points are given in design units and turned into pixels
 * by one helper, so they can be compared directly with the stroke coordinates. Another helper
 * inverts the easing, which lets a test ask for the moment when a step is, say, half done. The
 * last slots cover the backdrop behind the pictures, and some slots also save screenshots.
 */
#include "test_locations.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "features/onboarding/presentation/onboarding_backdrop.h"
#include "features/onboarding/presentation/onboarding_illustration.h"
#include "features/onboarding/presentation/onboarding_scene_painter.h"
#include "shared/appearance/app_theme.h"
#include "core/clock.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace quillory;
using namespace quillory::onboarding;

// Lets the enum travel through a QVariant, which test data columns need. The macro specialises a
// Qt template, so it has to stand outside any namespace and use the full name.
Q_DECLARE_METATYPE(quillory::onboarding::OnboardingIllustrationKind)

namespace {

// Time stands still until a test adds to now. The widgets read this same object later on, so it
// must be declared before them and outlive them.
class FakeClock final : public Clock {
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 1'000'000;
};

constexpr double kScale = 2.0;

// The scene alone at progress, two pixels per design unit, over transparency.
QImage renderScene(OnboardingIllustrationKind kind, double progress) {
    QImage image((QSizeF(kOnboardingDesignSize) * kScale).toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Clearing it to transparent is also what lets isEmptyAt
    // tell unpainted places from painted ones.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(kScale, kScale);
    paintOnboardingScene(painter, kind, progress);
    return image;
}

// The cast cuts fractions off: design point (118, 121.4) becomes pixel (236, 242). The point must
// lie inside the design area, or there is no pixel to read.
QColor at(const QImage& image, QPointF design) {
    return image.pixelColor(static_cast<int>(design.x() * kScale), static_cast<int>(design.y() * kScale));
}

// Only full transparency counts as empty, so even a faint smoothed edge is seen as paint.
bool isEmptyAt(const QImage& image, QPointF design) {
    return at(image, design).alpha() == 0;
}

// Demands full opacity and allows a difference of 2 per channel. Smoothed edge pixels fail this,
// so probe points have to sit well inside a shape.
bool isColourAt(const QImage& image, QPointF design, const QColor& expected) {
    const QColor found = at(image, design);
    return found.alpha() == 255 && qAbs(found.red() - expected.red()) <= 2 && qAbs(found.green() - expected.green()) <= 2
           && qAbs(found.blue() - expected.blue()) <= 2;
}

// The progress at which phase(a, b) reaches value.
double progressForPhase(double a, double b, double value) {
    // Inverts the ease-out 1 - (1 - t)³. For phase(0.12, 0.40) to reach 0.5, t is 1 - ∛0.5, about
    // 0.206, which gives a progress of about 0.178: half the way is done in a fifth of the time.
    return a + (b - a) * (1.0 - std::cbrt(1.0 - value));
}

// The expected colours are written out here, so a colour changed in the painter fails the probes
// until it is changed here as well.
const QColor kInk(0x60, 0x46, 0x38);
const QColor kBranch(0xAC, 0x8B, 0x6D);
const QColor kClue(0xB3, 0x6B, 0x4B);
// Inside the pencil's tip triangle, relative to the tip.
const QPointF kInsideTip(5.0, -5.6);

}  // namespace

class OnboardingIllustrationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void phaseEasesOutBetweenItsBounds() {
        // Outside its bounds the phase is clamped, so a step that has not begun stays at exactly 0
        // and a finished one at exactly 1.
        QCOMPARE(onboardingPhase(0.05, 0.12, 0.40), 0.0);
        QCOMPARE(onboardingPhase(0.12, 0.12, 0.40), 0.0);
        QCOMPARE(onboardingPhase(0.40, 0.12, 0.40), 1.0);
        QCOMPARE(onboardingPhase(0.9, 0.12, 0.40), 1.0);
        // Half way in time is seven eighths of the way.
        QCOMPARE(onboardingPhase(0.26, 0.12, 0.40), 0.875);
        // A round trip through the inverse, which also vouches for progressForPhase in the slots
        // below. The cube root brings rounding, hence the fuzzy comparison.
        QVERIFY(qFuzzyCompare(onboardingPhase(progressForPhase(0.51, 0.94, 0.5), 0.51, 0.94), 0.5));
    }

    void tracedPathsEndWhereTheyAreDrawnTo() {
        QCOMPARE(writingFirstStroke().pointAt(0.0), QPointF(113, 111));
        QCOMPARE(writingFirstStroke().pointAt(1.0), QPointF(174, 109));
        QCOMPARE(writingSecondStroke().pointAt(1.0), QPointF(151, 125));
        QCOMPARE(mapClueLine().pointAt(0.0), QPointF(224, 58));
        QCOMPARE(mapClueLine().pointAt(1.0), QPointF(150, 106));
        QVERIFY(writingFirstStroke().tracedTo(0.0).isEmpty());
        // A partly traced line must end exactly at pointAt of the same fraction, because later
        // probes use pointAt to find what is already drawn.
        const QPolygonF half = mapClueLine().tracedTo(0.5);
        QCOMPARE(half.first(), QPointF(224, 58));
        QCOMPARE(half.last(), mapClueLine().pointAt(0.5));
    }

    // The rows are key moments of the pencil's path. It starts ten units above the paper, and at
    // 0.45 it still rests at the end of the first stroke, whose phase already ended at 0.40.
    void pencilComesDownWritesHopsAndRests_data() {
        QTest::addColumn<double>("progress");
        QTest::addColumn<QPointF>("tip");
        QTest::newRow("raised above the first stroke") << 0.0 << QPointF(113, 101);
        QTest::newRow("on the paper") << 0.12 << QPointF(113, 111);
        QTest::newRow("first stroke written") << 0.45 << QPointF(174, 109);
        QTest::newRow("at the second stroke") << 0.64 << QPointF(113, 127);
        QTest::newRow("second stroke written") << 0.85 << QPointF(151, 125);
        QTest::newRow("at rest") << 1.0 << QPointF(217, 160);
    }

    void pencilComesDownWritesHopsAndRests() {
        QFETCH(double, progress);
        QFETCH(QPointF, tip);
        const QPointF found = writingPencilTip(progress);
        // Compares by distance, with 0.01 of a unit allowed, and prints the tip that was found.
        QVERIFY2(QLineF(found, tip).length() < 0.01, qPrintable(QStringLiteral("tip at %1,%2").arg(found.x()).arg(found.y())));
    }

    // The straight middle between (151, 125) and (217, 160) is (184, 142.5). Since y grows
    // downwards, a rise of twelve puts the expected tip at (184, 130.5).
    void pencilHopRisesTwelveUnitsAtItsMiddle() {
        const double middle = progressForPhase(0.85, 1.0, 0.5);
        const QPointF lowMiddle = (QPointF(151, 125) + QPointF(217, 160)) / 2.0;
        QVERIFY(QLineF(writingPencilTip(middle), lowMiddle - QPointF(0, 12)).length() < 0.01);
    }

    void writingSceneInksItsStrokes() {
        // Half of the first stroke is drawn at this moment, so a point a quarter along is inked
        // while one at nine tenths and the end are still bare.
        const double halfFirst = progressForPhase(0.12, 0.40, 0.5);
        const QImage partial = renderScene(OnboardingIllustrationKind::WritingStudio, halfFirst);
        QVERIFY(isColourAt(partial, writingFirstStroke().pointAt(0.25), kInk));
        QVERIFY(isEmptyAt(partial, writingFirstStroke().pointAt(0.9)));
        QVERIFY(isEmptyAt(partial, QPointF(174, 109)));

        // At 0.64 the pencil stands at the start of the second stroke: the first is complete, and
        // the end of the second is untouched.
        const QImage firstDone = renderScene(OnboardingIllustrationKind::WritingStudio, 0.64);
        QVERIFY(isColourAt(firstDone, QPointF(174, 109), kInk));
        QVERIFY(isEmptyAt(firstDone, QPointF(151, 125)));
        QVERIFY(isColourAt(firstDone, QPointF(113, 127) + kInsideTip, kInk));

        const QImage finished = renderScene(OnboardingIllustrationKind::WritingStudio, 1.0);
        QVERIFY(isColourAt(finished, QPointF(151, 125), kInk));
        QVERIFY(isColourAt(finished, QPointF(217, 160) + kInsideTip, kInk));
        // A point further up the pencil, well away from the tip, where the colour is no longer
        // ink.
        QVERIFY(isColourAt(finished, QPointF(217, 160) + QPointF(20, -22), QColor(0x8B, 0x9D, 0x73)));

        const QImage start = renderScene(OnboardingIllustrationKind::WritingStudio, 0.0);
        // The raised pencil is checked from both sides: its tip is painted ten units up, and the
        // same spot at paper level is still empty.
        QVERIFY(isColourAt(start, QPointF(113, 101) + kInsideTip, kInk));
        QVERIFY(isEmptyAt(start, QPointF(113, 111) + kInsideTip));
    }

    void mapSceneGrowsBranchesThenTracesTheClue() {
        // Well before the clue's phase, which starts at 0.51. One branch is already there, another
        // has not grown yet, and the clue's starting point is bare.
        const QImage early = renderScene(OnboardingIllustrationKind::GraphCompanion, 0.32);
        QVERIFY(isColourAt(early, QPointF(75, 61), kBranch));
        QVERIFY(isEmptyAt(early, QPointF(226, 151)));
        QVERIFY(isEmptyAt(early, QPointF(224, 58)));

        // About 0.599 in progress. The later branch is now in place and the clue is half traced,
        // so 0.45 along it is coloured and 0.8 is not.
        const QImage halfClue = renderScene(OnboardingIllustrationKind::GraphCompanion, progressForPhase(0.51, 0.94, 0.5));
        QVERIFY(isColourAt(halfClue, QPointF(226, 151), kBranch));
        QVERIFY(isColourAt(halfClue, mapClueLine().pointAt(0.45), kClue));
        QVERIFY(isEmptyAt(halfClue, mapClueLine().pointAt(0.8)));

        const QImage finished = renderScene(OnboardingIllustrationKind::GraphCompanion, 1.0);
        QVERIFY(isColourAt(finished, mapClueLine().pointAt(0.8), kClue));
        QVERIFY(isColourAt(finished, QPointF(150, 106), kClue));
        QVERIFY(isColourAt(finished, QPointF(72, 149), kBranch));
    }

    void suggestionCardSlidesInAndFadesIn() {
        QVERIFY(isEmptyAt(renderScene(OnboardingIllustrationKind::AiCompanion, 0.12), QPointF(200, 140)));
        // Half way in time: seven eighths in place and opaque.
        const QImage moving = renderScene(OnboardingIllustrationKind::AiCompanion, 0.40);
        // The centre of the card shows the fade: 0.875 × 255 is 223.1, so an alpha of 223 is
        // expected.
        QCOMPARE(at(moving, QPointF(200, 140)).alpha(), qRound(0.875 * 255));
        // This point lies just within the card's left side once it is at rest. It is empty now and
        // painted at the end, so the card must come in from the right.
        QVERIFY(isEmptyAt(moving, QPointF(149.0, 100)));
        const QImage finished = renderScene(OnboardingIllustrationKind::AiCompanion, 1.0);
        QVERIFY(!isEmptyAt(finished, QPointF(149.0, 100)));
        QVERIFY(isColourAt(finished, QPointF(200, 140), QColor(0xFF, 0xF1, 0xE1)));
        QVERIFY(isColourAt(finished, QPointF(200, 116), kBranch));
        QVERIFY(isColourAt(finished, QPointF(172, 96), kClue));
        QVERIFY(isColourAt(finished, QPointF(242, 146), kInk));
    }

    void replyBubbleRisesIntoPlace() {
        QVERIFY(isEmptyAt(renderScene(OnboardingIllustrationKind::AllianceCircle, 0.16), QPointF(178, 60)));
        const QImage finished = renderScene(OnboardingIllustrationKind::AllianceCircle, 1.0);
        QVERIFY(isColourAt(finished, QPointF(178, 60), QColor(0xF3, 0xCC, 0xAE)));
        // The bubble's colour reaches down to y = 97 at x = 216, while at x = 178 the picture is
        // already empty at nearly the same height.
        QVERIFY(isColourAt(finished, QPointF(216, 97), QColor(0xF3, 0xCC, 0xAE)));
        QVERIFY(isColourAt(finished, QPointF(200, 68), kInk));
        QVERIFY(isEmptyAt(finished, QPointF(178, 96)));
        // Still below its place and with its lines not yet shown.
        const QImage rising = renderScene(OnboardingIllustrationKind::AllianceCircle, 0.30);
        QVERIFY(isEmptyAt(rising, QPointF(178, 53)));
        // Asks only that there is no ink, not that the point is empty, because the rising bubble
        // itself may already cover it.
        QVERIFY(!isColourAt(rising, QPointF(200, 70), kInk));
    }

    void activeSlidePlaysOnceAndReplaysOnReturn() {
        FakeClock clock;
        OnboardingIllustration art(OnboardingIllustrationKind::WritingStudio, QString(), nullptr, clock);
        art.setReduceMotion(false);
        art.resize(300, 210);
        // Being active is not enough to start; the motion begins once the widget is shown as well.
        art.setActive(true);
        QVERIFY2(!art.isAnimating(), "a picture that is not shown holds still");
        art.show();
        QVERIFY(QTest::qWaitForWindowExposed(&art));
        QVERIFY(art.isAnimating());
        // Exactly 0, however long the window took to appear, because the fake clock has not moved.
        QCOMPARE(art.progress(), 0.0);
        // Progress is linear in time: 750 ms is half of a 1500 ms scene. The easing belongs to the
        // single steps inside the scene.
        clock.now += 750;
        QCOMPARE(art.progress(), 0.5);

        // Leaving mid-motion finishes the scene; coming back plays it again.
        art.setActive(false);
        QVERIFY(!art.isAnimating());
        QCOMPARE(art.progress(), 1.0);
        art.setActive(true);
        QCOMPARE(art.progress(), 0.0);
        clock.now += kOnboardingSceneDurationMs;
        // Progress is computed from the clock and is right at once, but the animation needs the
        // event loop to notice that it is over, hence the waiting check after this.
        QCOMPARE(art.progress(), 1.0);
        QTRY_VERIFY(!art.isAnimating());
    }

    void reducedMotionShowsTheFinishedScene_data() {
        QTest::addColumn<OnboardingIllustrationKind>("kind");
        QTest::newRow("writing") << OnboardingIllustrationKind::WritingStudio;
        QTest::newRow("map") << OnboardingIllustrationKind::GraphCompanion;
        QTest::newRow("suggestion") << OnboardingIllustrationKind::AiCompanion;
        QTest::newRow("reply") << OnboardingIllustrationKind::AllianceCircle;
    }

    void reducedMotionShowsTheFinishedScene() {
        QFETCH(OnboardingIllustrationKind, kind);
        FakeClock clock;
        // This widget is never activated, and such a widget shows the finished scene. Its picture
        // is the reference for the rest of the slot.
        OnboardingIllustration still(kind, ::quillory::test::sourceAssetFolder(), nullptr, clock);
        still.resize(300, 210);
        const QImage finished = still.grab().toImage();

        OnboardingIllustration art(kind, ::quillory::test::sourceAssetFolder(), nullptr, clock);
        art.resize(300, 210);
        art.setReduceMotion(false);
        art.show();
        QVERIFY(QTest::qWaitForWindowExposed(&art));
        art.setActive(true);
        // With the clock frozen the scene stays at its first moment, so it must differ from the
        // finished picture.
        QVERIFY(art.grab().toImage() != finished);

        // Switching to reduced motion in the middle of a scene jumps to the end, and a later
        // return to the slide must not start it again.
        art.setReduceMotion(true);
        QVERIFY(!art.isAnimating());
        QCOMPARE(art.grab().toImage(), finished);
        art.setActive(false);
        art.setActive(true);
        QVERIFY(!art.isAnimating());
        QCOMPARE(art.progress(), 1.0);
        QCOMPARE(art.grab().toImage(), finished);
    }

    void pictureKeepsItsProportionsAndIdentity() {
        // The picture keeps a ratio of 10 to 7 and is centred. In 320 × 400 the width decides: 224
        // high with (400 - 224) / 2 = 88 above. In 600 × 210 the height decides: 300 wide with 150
        // on either side.
        QCOMPARE(OnboardingIllustration::pictureBox(QRectF(0, 0, 320, 400)), QRectF(0, 88, 320, 224));
        QCOMPARE(OnboardingIllustration::pictureBox(QRectF(0, 0, 600, 210)), QRectF(150, 0, 300, 210));
        OnboardingIllustration art(OnboardingIllustrationKind::AiCompanion, ::quillory::test::sourceAssetFolder());
        QCOMPARE(art.objectName(), QStringLiteral("onboarding-art-aiCompanion"));
        // The same ratio gives 159.6, which must become 160.
        QCOMPARE(art.heightForWidth(228), 160);
        QCOMPARE(illustrationLabelKey(OnboardingIllustrationKind::GraphCompanion), QStringLiteral("onboardingArtStory"));
        QVERIFY(art.hasPicture());
        // A folder that does not exist is tolerated: the widget is still built and merely reports
        // that it has no picture.
        QVERIFY(!OnboardingIllustration(OnboardingIllustrationKind::AiCompanion, QStringLiteral("/nowhere")).hasPicture());
    }

    void writesTheFinishedPictures() {
        const test::ScopedProductLook look;
        for (const auto kind : {OnboardingIllustrationKind::WritingStudio, OnboardingIllustrationKind::GraphCompanion,
                                OnboardingIllustrationKind::AiCompanion, OnboardingIllustrationKind::AllianceCircle}) {
            QWidget page;
            page.resize(640, 448);
            page.setAutoFillBackground(true);
            // Declared after its parent page, so it is destroyed first and detaches itself; in the
            // other order the parent would try to delete an object on the stack.
            OnboardingIllustration art(kind, ::quillory::test::sourceAssetFolder(), &page);
            art.resize(page.size());
            QVERIFY(art.hasPicture());
            QVERIFY(QFileInfo::exists(
                test::saveProductScreenshot(page, QStringLiteral("onboarding/") + illustrationName(kind))));
        }

        QWidget page;
        page.resize(900, 600);
        page.setAutoFillBackground(true);
        // Created before the illustration because siblings stack in the order of creation, which
        // keeps the backdrop behind it.
        OnboardingBackdrop backdrop(&page, appearance::AppTheme::current()->scheme().tertiary);
        backdrop.resize(page.size());
        OnboardingIllustration art(OnboardingIllustrationKind::WritingStudio, ::quillory::test::sourceAssetFolder(), &page);
        art.setGeometry(290, 150, 320, 224);
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(page, QStringLiteral("onboarding/backdrop"))));
    }

    // The medium row gives 108 / 300 = 0.36 of the shorter side. At that rate the small page would
    // get 54 and the large one 360, but the rows expect limits of 64 and 160.
    void backdropSizeFollowsTheShorterSide_data() {
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<double>("radius");
        QTest::newRow("small") << QSizeF(150, 400) << 64.0;
        QTest::newRow("medium") << QSizeF(500, 300) << 108.0;
        QTest::newRow("large") << QSizeF(1600, 1000) << 160.0;
    }

    void backdropSizeFollowsTheShorterSide() {
        QFETCH(QSizeF, page);
        QFETCH(double, radius);
        QCOMPARE(OnboardingBackdrop::radiusFor(page), radius);
    }

    void backdropGlowsInTwoCorners() {
        const QColor primary(0xC0, 0x40, 0x20);
        const QColor tertiary(0x20, 0x40, 0xC0);
        QImage image(500, 300, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            OnboardingBackdrop::paintBackdrop(painter, QSizeF(image.size()), primary, tertiary);
        }
        // A colour laid over white at the given opacity. For the red of primary: 255 × 0.93 + 192
        // × 0.07 = 250.6, so about 251.
        const auto blended = [](const QColor& colour, double opacity) {
            return QColor::fromRgbF(static_cast<float>(1 - opacity + colour.redF() * opacity),
                                    static_cast<float>(1 - opacity + colour.greenF() * opacity),
                                    static_cast<float>(1 - opacity + colour.blueF() * opacity));
        };
        const auto near = [](const QColor& a, const QColor& b) {
            return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
        };
        // The two corners carry different colours and strengths: primary at the top right,
        // tertiary and fainter at the bottom left. The middle must stay pure white, without any
        // tolerance.
        QVERIFY(near(image.pixelColor(499, 0), blended(primary, 0.07)));
        QVERIFY(near(image.pixelColor(0, 299), blended(tertiary, 0.05)));
        QCOMPARE(image.pixelColor(250, 150), QColor(Qt::white));
        // r = 108: the top oval reaches 0.75 r to the left of the right edge.
        const double r = 108.0;
        // Finds the oval's left edge: 500 + 17.28 - 81 = 436.28, rounded to 436, in row 11. Two
        // pixels outside, at 434, is still white; two inside, at 438, is tinted.
        QCOMPARE(image.pixelColor(qRound(500 + 0.16 * r - 0.75 * r) - 2, qRound(0.1 * r)), QColor(Qt::white));
        QVERIFY(image.pixelColor(qRound(500 + 0.16 * r - 0.75 * r) + 2, qRound(0.1 * r)) != QColor(Qt::white));
    }

    void backdropTakesThePaletteAndPassesInput() {
        OnboardingBackdrop backdrop;
        QPalette colours = backdrop.palette();
        colours.setColor(QPalette::Highlight, QColor(0x11, 0x22, 0x33));
        // Both colours follow the palette's highlight until a tertiary colour is set explicitly;
        // from then on that one wins.
        backdrop.setPalette(colours);
        QCOMPARE(backdrop.primaryColor(), QColor(0x11, 0x22, 0x33));
        QCOMPARE(backdrop.tertiaryColor(), QColor(0x11, 0x22, 0x33));
        backdrop.setTertiaryColor(QColor(0x44, 0x55, 0x66));
        QCOMPARE(backdrop.tertiaryColor(), QColor(0x44, 0x55, 0x66));
        // The backdrop lies under or around other widgets, so mouse events must go past it.
        QVERIFY(backdrop.testAttribute(Qt::WA_TransparentForMouseEvents));
    }
};

QUILLORY_TEST_CLASS(OnboardingIllustrationTest)
#include "onboarding_illustration_test.moc"
