/*
 * Drives the onboarding page as a shown window with synthetic clicks, keys and drags, and checks
 * what leaves it: navigations, opened links, preference writes and released keyring secrets. A
 * fixture builds the page over an in-memory store that can be told to refuse writes, and its
 * callbacks append to lists the tests compare. Completing takes a fixed path: show the window,
 * reach the consent slide, tick the required boxes, press the primary button. The route tests
 * build the page through the app module and a service registry instead, so the module's wiring is
 * covered as well.
 */
#include "test_locations.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_registry.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/modules/onboarding_app_module.h"
#include "shell/platform_profile.h"
#include "shell/app_secure_store.h"
#include "shell/app_url_launcher.h"
#include "shell/deferred_app_secure_store.h"
#include "features/onboarding/data/onboarding_store.h"
#include "features/onboarding/presentation/onboarding_illustration.h"
#include "features/onboarding/presentation/onboarding_page.h"
#include "features/onboarding/presentation/onboarding_pager.h"
#include "features/onboarding/presentation/onboarding_title_balance.h"
#include "l10n/localization_scope.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

using namespace quillory;
using namespace quillory::onboarding;
using platform::MemoryPreferenceStore;
using platform::PreferenceStore;
using platform::PreferenceWriteError;

namespace {

// Counts the writes it keeps; refuses every write while failing is set.
class ScriptedPreferenceStore final : public PreferenceStore {
public:
    // Reads keep working while writes are refused, so a test can ask what was kept after a
    // failure.
    std::optional<QVariant> value(const QString& key) const override { return memory_.value(key); }
    QStringList keys() const override { return memory_.keys(); }
    void write(const QString& key, const QVariant& value) override {
        // Thrown before the key is logged and before memory changes. A refused write therefore
        // leaves no trace: written lists accepted writes, and an earlier value stays readable.
        if (failing) throw PreferenceWriteError(QStringLiteral("disk full"));
        written << key;
        memory_.write(key, value);
    }
    void remove(const QString& key) override { memory_.remove(key); }
    void clear() override { memory_.clear(); }

    bool failing = false;
    QStringList written;

private:
    MemoryPreferenceStore memory_;
};

// Owns one page and the records of what it did. The callbacks handed to the page hold a pointer to
// this fixture, so it must stay where it was built for as long as the page lives.
struct PageFixture {
    explicit PageFixture(OnboardingPageOptions options = {}) {
        // Replaces whatever site the caller put in the options; the link test expects its two
        // addresses under this host.
        options.webSite = QUrl(QStringLiteral("https://site.test"));
        // Stands in for the system browser: the address is recorded and true is returned, so no
        // window opens during a test.
        auto opener = [this](const QUrl& url) {
            opened << url.toString();
            return true;
        };
        // The members below have their initial values before this body runs, so preferences is
        // already usable here. The options are moved away in this call, which is why the site is
        // set first.
        page = std::make_unique<OnboardingPage>(
            std::make_shared<OnboardingStore>(preferences), std::make_shared<app::AppUrlLauncher>(opener),
            std::move(options), [this](const QString& location) { navigations << location; });
    }

    template <class T>
    T* child(const QString& name) const {
        // The search covers the whole widget tree below the page. A missing child gives null after
        // a warning with its name, so a changed object name can be read in the test log.
        T* found = page->findChild<T*>(name);
        if (found == nullptr) qWarning("no child %s", qPrintable(name));
        return found;
    }
    QPushButton* primary() const { return child<QPushButton>(QStringLiteral("onboarding-primary-action")); }
    // Found by type, without a name: the first pager in the tree is the answer, and each call
    // searches again.
    OnboardingPager* pager() const { return page->findChild<OnboardingPager*>(); }

    // The size is set before showing so that the first layout already has the test's dimensions.
    // The tests need the exposed window because clicks go by widget geometry and isVisible() is
    // false in a hidden window. False means the wait ran out.
    bool show(QSize size = QSize(900, 820)) {
        page->resize(size);
        page->show();
        return QTest::qWaitForWindowExposed(page.get());
    }

    // Skips to the consent slide and waits until it is in place.
    bool toConsent() {
        QTest::mouseClick(child<QPushButton>(QStringLiteral("onboarding-skip")), Qt::LeftButton);
        // The page number alone does not tell that the motion has ended, so the pager is asked
        // too. Without that a following click could land on a slide that is still moving.
        return QTest::qWaitFor([this] { return page->currentPage() == OnboardingPage::kConsentPage
                                               && !pager()->isTurning(); });
    }

    // Sets the state instead of clicking, so asking for the state a box already has changes
    // nothing and the box's place on screen does not matter.
    void tick(const QString& box, bool on) { child<QCheckBox>(box)->setChecked(on); }

    std::shared_ptr<ScriptedPreferenceStore> preferences = std::make_shared<ScriptedPreferenceStore>();
    QStringList opened;
    QStringList navigations;
    // Declared last and so destroyed first, while the store and the lists its callbacks write to
    // still exist.
    std::unique_ptr<OnboardingPage> page;
};

// Object names of the three consent boxes. The first two gate the primary button; the third
// decides the value stored for the analytics choice.
const QString kTerms = QStringLiteral("onboarding-terms-box");
const QString kPrivacy = QStringLiteral("onboarding-privacy-box");
const QString kImprove = QStringLiteral("onboarding-improve-box");

}  // namespace

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once per row,
// so each row below starts with a new page and empty records.
class OnboardingPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startNeedsBothRequiredBoxes_data() {
        QTest::addColumn<bool>("terms");
        QTest::addColumn<bool>("privacy");
        QTest::addColumn<bool>("improve");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("none") << false << false << false << false;
        // The optional box is ticked here as well: two ticks out of three are not enough when one
        // of them is the optional one.
        QTest::newRow("terms only") << true << false << true << false;
        QTest::newRow("privacy only") << false << true << false << false;
        QTest::newRow("improvement alone") << false << false << true << false;
        QTest::newRow("both required") << true << true << false << true;
        QTest::newRow("all three") << true << true << true << true;
    }

    void startNeedsBothRequiredBoxes() {
        QFETCH(bool, terms);
        QFETCH(bool, privacy);
        QFETCH(bool, improve);
        QFETCH(bool, enabled);
        PageFixture fixture;
        QVERIFY(fixture.show());
        QVERIFY(fixture.toConsent());
        // Nothing is ticked yet, so the button has to be off on arrival. Without this check the
        // rows that expect it off could pass for another reason than the boxes.
        QVERIFY(!fixture.primary()->isEnabled());
        fixture.tick(kTerms, terms);
        fixture.tick(kPrivacy, privacy);
        fixture.tick(kImprove, improve);
        QCOMPARE(fixture.primary()->isEnabled(), enabled);
        // The label is the same whether the button is enabled or not.
        QCOMPARE(fixture.primary()->text(), l10n::textOf(QStringLiteral("onboardingStartWriting")));
        // A press on a disabled button records nothing.
        QTest::mouseClick(fixture.primary(), Qt::LeftButton);
        // With both required boxes ticked one press gives one navigation and two accepted writes,
        // the analytics choice and the completion mark. In the other rows both counts stay 0.
        QCOMPARE(fixture.navigations.size(), enabled ? 1 : 0);
        QCOMPARE(fixture.preferences->written.size(), enabled ? 2 : 0);
    }

    void twoQuickPressesCompleteOnce_data() {
        QTest::addColumn<bool>("optIn");
        QTest::newRow("agreed to help") << true;
        QTest::newRow("declined") << false;
    }

    // The second click follows with no wait in between. By then the page has to count as
    // completing, or the location and the two keys would appear twice in the lists below.
    void twoQuickPressesCompleteOnce() {
        QFETCH(bool, optIn);
        PageFixture fixture;
        QVERIFY(fixture.show());
        QVERIFY(fixture.toConsent());
        fixture.tick(kTerms, true);
        fixture.tick(kPrivacy, true);
        fixture.tick(kImprove, optIn);
        QTest::mouseClick(fixture.primary(), Qt::LeftButton);
        QTest::mouseClick(fixture.primary(), Qt::LeftButton);
        QCOMPARE(fixture.navigations, QStringList{QStringLiteral("/home")});
        // The order is part of the check: the choice goes in before the completion mark, so a
        // completed introduction has a recorded choice.
        QCOMPARE(fixture.preferences->written,
                 (QStringList{OnboardingStore::kAnalyticsOptInKey, OnboardingStore::kCompletedKey}));
        // Declining is stored as an explicit false. An absent value would read as an empty
        // optional and fail the "declined" row.
        QCOMPARE(fixture.preferences->readBool(OnboardingStore::kAnalyticsOptInKey), std::optional<bool>(optIn));
        // After success the page stays in its completing state with the button off; the navigation
        // is what takes the user away.
        QVERIFY(fixture.page->isCompleting());
        QVERIFY(!fixture.primary()->isEnabled());
    }

    void aFailedWriteLetsTheUserTryAgain() {
        PageFixture fixture;
        QVERIFY(fixture.show());
        QVERIFY(fixture.toConsent());
        fixture.tick(kTerms, true);
        fixture.tick(kPrivacy, true);
        // Set after the ticks and just before the press, so that the completion's first write is
        // the one refused.
        fixture.preferences->failing = true;
        QTest::mouseClick(fixture.primary(), Qt::LeftButton);
        QVERIFY(fixture.navigations.isEmpty());
        QVERIFY(!fixture.page->isCompleting());
        QVERIFY(fixture.primary()->isEnabled());
        QCOMPARE(fixture.primary()->text(), l10n::textOf(QStringLiteral("onboardingStartWriting")));
        auto* error = fixture.child<QLabel>(QStringLiteral("onboarding-error"));
        QVERIFY(error->isVisible());
        QVERIFY(!error->text().isEmpty());
        // A new store over the same preferences answers from what was kept, not from anything the
        // page remembers.
        QVERIFY(!OnboardingStore(fixture.preferences).isCompleted());

        // The same page with the same ticks is used again: a retry needs nothing but another
        // press.
        fixture.preferences->failing = false;
        QTest::mouseClick(fixture.primary(), Qt::LeftButton);
        QCOMPARE(fixture.navigations, QStringList{QStringLiteral("/home")});
        // This asks the label found before the retry, so the page has to keep that label and hide
        // it.
        QVERIFY(!error->isVisible());
        QVERIFY(OnboardingStore(fixture.preferences).isCompleted());
    }

    // The rows fit a card of at most 720 by 780 that leaves 48 pixels of the width and 40 of the
    // height free. A height of 600 gives 600 - 40 = 560, a width of 700 gives 700 - 48 = 652, and
    // 1920 by 1080 meets both limits.
    void dialogCardSize_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("card");
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(720, 780);
        QTest::newRow("1000x600") << QSize(1000, 600) << QSize(720, 560);
        QTest::newRow("700x900") << QSize(700, 900) << QSize(652, 780);
    }

    void dialogCardSize() {
        QFETCH(QSize, screen);
        QFETCH(QSize, card);
        // The size rule is checked by itself first, then on the card as it is laid out in a window
        // of that size.
        QCOMPARE(OnboardingPage::dialogCardSize(screen), card);
        OnboardingPageOptions options;
        options.presentAsDialog = true;
        PageFixture fixture(options);
        QVERIFY(fixture.show(screen));
        auto* shown = fixture.child<QWidget>(QStringLiteral("onboarding-dialog-card"));
        QCOMPARE(shown->size(), card);
        // geometry() is relative to the card's parent, while the other rectangle starts at zero
        // with the size of the screen. They share a centre when the parent covers the whole page.
        QCOMPARE(shown->geometry().center(), QRect(QPoint(), screen).center());
        // Outside the dialog the page fills the screen itself, without a card.
        PageFixture full;
        // Searched directly and not through child(), which would log a warning for an absence that
        // is expected here.
        QVERIFY(full.page->findChild<QWidget*>(QStringLiteral("onboarding-dialog-card")) == nullptr);
    }

    void keysTurnTheSlides() {
        PageFixture fixture;
        QVERIFY(fixture.show());
        // QApplication::focusWidget() is null while no window of the application is active, and
        // the keys below are sent to that widget. Hence the wait for activation before the focus
        // is set.
        fixture.page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture.page.get()));
        fixture.page->setFocus();
        auto* counter = fixture.child<QLabel>(QStringLiteral("onboarding-page-counter"));
        QCOMPARE(counter->text(), QStringLiteral("01 / 04"));

        // Left on the first slide has nowhere to go and leaves the page at 0.
        QTest::keyClick(fixture.page.get(), Qt::Key_Left);
        QCOMPARE(fixture.page->currentPage(), 0);
        for (int expected = 1; expected <= OnboardingPage::kConsentPage; ++expected) {
            // The focus widget is asked for anew at each press, because turning a slide can move
            // the focus.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            QTRY_COMPARE(fixture.page->currentPage(), expected);
            QTRY_VERIFY(!fixture.pager()->isTurning());
            // The counter starts at one and covers the four slides before consent: page 1 shows
            // "02 / 04" and page 3 shows "04 / 04". Consent is page 4 and has no expected number.
            if (expected < OnboardingPage::kConsentPage)
                QCOMPARE(counter->text(), QStringLiteral("0%1 / 04").arg(expected + 1));
        }
        // The last slide stays put on another press.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTRY_VERIFY(!fixture.pager()->isTurning());
        QCOMPARE(fixture.page->currentPage(), OnboardingPage::kConsentPage);
        // A focused box keeps its own keys, but the arrows still turn.
        fixture.child<QCheckBox>(kTerms)->setFocus();
        // From consent the left arrow goes back to page 3 although a check box has the focus, and
        // the box must not take the key as a toggle.
        QTest::keyClick(fixture.child<QCheckBox>(kTerms), Qt::Key_Left);
        QTRY_COMPARE(fixture.page->currentPage(), 3);
        QVERIFY(!fixture.child<QCheckBox>(kTerms)->isChecked());
    }

    void buttonsTurnTheSlides() {
        PageFixture fixture;
        QVERIFY(fixture.show());
        auto* previous = fixture.child<QToolButton>(QStringLiteral("onboarding-previous"));
        QVERIFY(!previous->isEnabled());
        // The primary button changes its meaning with the slide: its tooltip says next here and
        // continue on the fourth slide, and on consent it carries the start label.
        QCOMPARE(fixture.primary()->toolTip(), l10n::textOf(QStringLiteral("onboardingNext")));
        QTest::mouseClick(fixture.primary(), Qt::LeftButton);
        QTRY_COMPARE(fixture.page->currentPage(), 1);
        QVERIFY(previous->isEnabled());
        QTest::mouseClick(previous, Qt::LeftButton);
        QTRY_COMPARE(fixture.page->currentPage(), 0);

        // Skip from the second slide lands on consent; its back arrow on the fourth slide.
        QTest::mouseClick(fixture.primary(), Qt::LeftButton);
        // This waits for the page number and not for the end of the motion, so skip has to work
        // even while the slide is still turning.
        QTRY_COMPARE(fixture.page->currentPage(), 1);
        QVERIFY(fixture.toConsent());
        // The consent slide hides the shared back arrow and has a back button of its own.
        QVERIFY(!previous->isVisible());
        QTest::mouseClick(fixture.child<QToolButton>(QStringLiteral("onboarding-consent-back")), Qt::LeftButton);
        QTRY_COMPARE(fixture.page->currentPage(), 3);
        QTRY_VERIFY(!fixture.pager()->isTurning());
        QCOMPARE(fixture.primary()->toolTip(), l10n::textOf(QStringLiteral("onboardingContinue")));
    }

    void aSwipeTurnsAndAShortDragSpringsBack() {
        PageFixture fixture;
        QVERIFY(fixture.show());
        OnboardingPager* pager = fixture.pager();
        const QPoint middle = pager->rect().center();
        // Press, one move and release, all from the pager's middle. The move event is built by
        // hand so that it reports the left button as held while no button caused it.
        const auto drag = [pager, middle](int dx) {
            QTest::mousePress(pager, Qt::LeftButton, {}, middle);
            QMouseEvent move(QEvent::MouseMove, QPointF(middle + QPoint(dx, 0)), pager->mapToGlobal(QPointF(middle + QPoint(dx, 0))),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(pager, &move);
            QTest::mouseRelease(pager, Qt::LeftButton, {}, middle + QPoint(dx, 0));
        };
        // A negative distance pulls the slide to the left and brings in the next one. A third of
        // the width is enough to turn, a tenth is not.
        drag(-pager->width() / 3);
        QTRY_COMPARE(fixture.page->currentPage(), 1);
        QTRY_VERIFY(!pager->isTurning());
        // Once the turn has ended the pager has to rest on a whole slide; a fraction left over
        // would show parts of two slides.
        QCOMPARE(pager->position(), 1.0);
        // The page number does not change in this drag, so the end of the motion is what is waited
        // for before the position is read.
        drag(-pager->width() / 10);
        QTRY_VERIFY(!pager->isTurning());
        QCOMPARE(fixture.page->currentPage(), 1);
        QCOMPARE(pager->position(), 1.0);
        drag(pager->width() / 3);
        QTRY_COMPARE(fixture.page->currentPage(), 0);
    }

    void onlyTheCurrentSlideMoves() {
        PageFixture fixture;
        QVERIFY(fixture.show());
        // findChildren() lists the pictures in tree order, and the test takes index i for slide i.
        const QList<OnboardingIllustration*> pictures = fixture.page->findChildren<OnboardingIllustration*>();
        // One picture for each of the slides before consent; the consent slide has none.
        QCOMPARE(pictures.size(), 4);
        for (int i = 0; i < pictures.size(); ++i) {
            QCOMPARE(pictures[i]->isActive(), i == 0);
            QCOMPARE(pictures[i]->accessibleName(), l10n::textOf(illustrationLabelKey(pictures[i]->kind())));
        }
        QTest::mouseClick(fixture.primary(), Qt::LeftButton);
        QTRY_COMPARE(fixture.page->currentPage(), 1);
        // Turning hands the activity over: the old picture has to stop as well as the new one
        // start.
        QVERIFY(!pictures[0]->isActive());
        QVERIFY(pictures[1]->isActive());
    }

    void compactBelow530_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("pictureWidth");
        QTest::addColumn<int>("titleSize");
        // The limit itself belongs to the full layout: 530 gives the wide picture and the 30 pixel
        // title, 500 the compact pair.
        QTest::newRow("500") << 500 << 228 << 26;
        QTest::newRow("530") << 530 << 320 << 30;
    }

    void compactBelow530() {
        QFETCH(int, height);
        QFETCH(int, pictureWidth);
        QFETCH(int, titleSize);
        PageFixture fixture;
        QVERIFY(fixture.show());
        auto* slide = fixture.child<QWidget>(QStringLiteral("onboarding-slide-0"));
        // Resizes the slide and not the window, so the height is the slide's own. A visible widget
        // gets its resize event during this call, so the sizes can be read without waiting.
        slide->resize(480, height);
        QCOMPARE(slide->findChild<OnboardingIllustration*>()->width(), pictureWidth);
        QCOMPARE(fixture.child<QLabel>(QStringLiteral("onboarding-title-onboardingSlideCreativeTitle"))->font().pixelSize(),
                 titleSize);
    }

    void titlesBreakAfterTheirFirstFullWidthComma() {
        QFont font;
        font.setPixelSize(30);
        const QFontMetricsF metrics(font);
        const QString title = QStringLiteral("写作，从这里开始，一路向前");
        const double full = metrics.horizontalAdvance(title);
        // One pixel more than the title needs: it fits on one line and stays as it is.
        QCOMPARE(balanceTitle(title, metrics, full + 1), title);
        // The break comes after the first comma and nowhere else. The second line keeps 10 of the
        // 13 characters and a comma of its own, yet it is not split again.
        QCOMPARE(balanceTitle(title, metrics, full / 2), QStringLiteral("写作，\n从这里开始，一路向前"));
        const QString plain = QStringLiteral("Your writing studio");
        // Without a full-width comma there is no place to break, so the title comes back unchanged
        // even for a width of 10.
        QCOMPARE(balanceTitle(plain, metrics, 10), plain);
    }

    void theLinksOpenTheSitePages() {
        PageFixture fixture;
        QVERIFY(fixture.show());
        QVERIFY(fixture.toConsent());
        QTest::mouseClick(fixture.child<QPushButton>(QStringLiteral("onboarding-read-terms")), Qt::LeftButton);
        QTest::mouseClick(fixture.child<QPushButton>(QStringLiteral("onboarding-read-privacy")), Qt::LeftButton);
        // The two file names are put under the site the fixture set, in the order of the clicks.
        QTRY_COMPARE(fixture.opened, (QStringList{QStringLiteral("https://site.test/terms.html"),
                                                  QStringLiteral("https://site.test/privacy.html")}));
        // The boxes stay as they were.
        QVERIFY(!fixture.page->termsAccepted());
        QVERIFY(!fixture.page->privacyAccepted());
    }

    void theRouteBuildsThePageForTheProfile_data() {
        QTest::addColumn<bool>("web");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("desktop") << false << true;
        QTest::newRow("web") << true << false;
    }

    void theRouteBuildsThePageForTheProfile() {
        QFETCH(bool, web);
        QFETCH(bool, dialog);
        app::AppServiceRegistry registry;
        auto profile = std::make_shared<app::PlatformProfile>();
        // Windows stays set in both rows, so the web flag by itself decides between the dialog and
        // the full page.
        profile->isWindows = true;
        profile->isWeb = web;
        registry.registerSingleton(profile);
        // Registered under the interface type and not under the type of the memory store, so a
        // lookup by PreferenceStore finds it.
        registry.registerSingleton<PreferenceStore>(std::make_shared<MemoryPreferenceStore>());
        registry.registerSingleton(std::make_shared<app::AppUrlLauncher>([](const QUrl&) { return true; }));
        app::OnboardingAppModule module;
        // Registration is asynchronous; it is run to its end before the routes are built from the
        // same registry.
        test::run(module.registerServices(registry));
        const std::vector<app::AppRouteSpec> routes = module.buildRoutes(registry);
        QCOMPARE(routes.size(), std::size_t(1));
        QCOMPARE(routes[0].name, QStringLiteral("onboarding"));
        QCOMPARE(routes[0].path, QStringLiteral("/onboarding"));
        QVERIFY(routes[0].available);
        const app::AppRouteState state{QStringLiteral("/onboarding"), QStringLiteral("/onboarding"),
                                       QStringLiteral("onboarding"), {}, {}};
        // Becomes the owner of the built page. It is declared after the registry and so destroyed
        // first, taking the page with it while the registered services still exist.
        QWidget parent;
        QWidget* built = routes[0].builder(app::AppRouteBuildContext{&parent, registry, state});
        // The builder returns a plain widget; the cast gives null if the route built some other
        // type.
        auto* page = qobject_cast<OnboardingPage*>(built);
        QVERIFY(page != nullptr);
        QCOMPARE(page->parent(), &parent);
        QCOMPARE(page->options().completionLocation, QStringLiteral("/home"));
        QCOMPARE(page->options().presentAsDialog, dialog);
    }

    // A first start holds its keyring writes until the user has passed the
    // introduction; the page the route builds is what lets them go.
    void completingTheRoutesPageReleasesTheHeldSecrets_data() {
        QTest::addColumn<bool>("preferencesFail");
        QTest::addColumn<bool>("released");
        QTest::newRow("completed") << false << true;
        QTest::newRow("completion refused by the preferences") << true << false;
    }
    void completingTheRoutesPageReleasesTheHeldSecrets() {
        QFETCH(bool, preferencesFail);
        QFETCH(bool, released);
        app::AppServiceRegistry registry;
        auto profile = std::make_shared<app::PlatformProfile>();
        profile->isWindows = true;
        registry.registerSingleton(profile);
        auto preferences = std::make_shared<ScriptedPreferenceStore>();
        registry.registerSingleton<PreferenceStore>(preferences);
        registry.registerSingleton(std::make_shared<app::AppUrlLauncher>([](const QUrl&) { return true; }));
        auto keyring = std::make_shared<app::MemoryAppSecureStore>();
        // Starts in the held state: a write is kept in this wrapper and does not reach the keyring
        // until the hold ends.
        auto held = std::make_shared<app::DeferredAppSecureStore>(keyring, app::DeferredAppSecureStore::Start::held);
        registry.registerSingleton(held);
        // Written before the module and the page exist, as a start-up would do it. Reading the
        // same key from the keyring below tells whether the value was passed on.
        test::run(held->write(QStringLiteral("guest-id"), QStringLiteral("g-1")));
        app::OnboardingAppModule module;
        test::run(module.registerServices(registry));
        const std::vector<app::AppRouteSpec> routes = module.buildRoutes(registry);
        const app::AppRouteState state{QStringLiteral("/onboarding"), QStringLiteral("/onboarding"),
                                       QStringLiteral("onboarding"), {}, {}};
        QWidget parent;
        parent.resize(900, 820);
        auto* page = qobject_cast<OnboardingPage*>(routes.at(0).builder(app::AppRouteBuildContext{&parent, registry, state}));
        QVERIFY(page != nullptr);
        // The test gives the parent no layout, so the page has to be sized by hand to fill it
        // before the clicks.
        page->resize(parent.size());
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));

        auto* skip = page->findChild<QPushButton*>(QStringLiteral("onboarding-skip"));
        QTest::mouseClick(skip, Qt::LeftButton);
        QTRY_COMPARE(page->currentPage(), OnboardingPage::kConsentPage);
        page->findChild<QCheckBox*>(kTerms)->setChecked(true);
        page->findChild<QCheckBox*>(kPrivacy)->setChecked(true);
        // Turning the slides and agreeing reach no keyring.
        QVERIFY(held->isHeld());
        QCOMPARE(test::run(keyring->read(QStringLiteral("guest-id"))), std::optional<QString>());

        preferences->failing = preferencesFail;
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("onboarding-primary-action")), Qt::LeftButton);
        // Read straight after the click, without a wait: the press writes the completion before it
        // returns.
        QCOMPARE(OnboardingStore(preferences).isCompleted(), released);
        if (released) {
            // Release and the keyring write may finish after the press has returned, so both are
            // waited for.
            QTRY_VERIFY(!held->isHeld());
            QTRY_COMPARE(test::run(keyring->read(QStringLiteral("guest-id"))), std::optional<QString>(QStringLiteral("g-1")));
        } else {
            // A refused completion leaves the user in the introduction, so the secret has to stay
            // held and the keyring empty.
            QVERIFY(held->isHeld());
            QCOMPARE(test::run(keyring->read(QStringLiteral("guest-id"))), std::optional<QString>());
        }
    }

    void screenshotOfEachSlide() {
        const test::ScopedProductLook look;
        // The language is installed before the fixture builds the page, so its texts are looked up
        // in English. Being declared earlier, the store and the scope also outlive the page.
        MemoryPreferenceStore languagePreferences;
        languagePreferences.writeString(l10n::LocalizationScope::preferenceKey(), QStringLiteral("en"));
        l10n::LocalizationScope scope(languagePreferences, l10n::QuilloryAssetLoader(::quillory::test::sourceAssetFolder()));
        scope.initialize();
        scope.install();
        OnboardingPageOptions options;
        options.assetFolder = ::quillory::test::sourceAssetFolder();
        options.presentAsDialog = true;
        PageFixture fixture(options);
        for (OnboardingIllustration* picture : fixture.page->findChildren<OnboardingIllustration*>()) {
            QVERIFY(picture->hasPicture());
            // Stills the pictures, so that a saved image does not depend on the moment it is
            // taken.
            picture->setReduceMotion(true);
        }
        QVERIFY(fixture.show(QSize(1000, 840)));
        for (int slide = 0; slide < OnboardingPage::kPageCount; ++slide) {
            // The primary button walks from each slide to the next, consent included, so no other
            // control is needed to reach them.
            if (slide > 0) {
                QTest::mouseClick(fixture.primary(), Qt::LeftButton);
                QTRY_COMPARE(fixture.page->currentPage(), slide);
                QTRY_VERIFY(!fixture.pager()->isTurning());
            }
            // Both boxes are ticked so that the last image shows the start button enabled.
            if (slide == OnboardingPage::kConsentPage) {
                fixture.tick(kTerms, true);
                fixture.tick(kPrivacy, true);
            }
            const QString name = QStringLiteral("onboarding/slide-%1").arg(slide);
            QVERIFY(QFileInfo::exists(test::saveProductScreenshot(*fixture.page, name)));
            const QStringList illegible = test::illegibleButtons(*fixture.page);
            // On failure the message gives the slide's name and the unreadable buttons, one to a
            // line.
            QVERIFY2(illegible.isEmpty(), qPrintable(name + QStringLiteral(": ") + illegible.join(u'\n')));
        }
    }
};

QUILLORY_TEST_CLASS(OnboardingPageTest)
#include "onboarding_page_test.moc"
