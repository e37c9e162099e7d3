/*
 * Checks the decision that sends an unfinished user to the introduction and a finished one away
 * from it. The rows test the plain function on a flag and a location; the guard test then shows
 * that the flag is read from the store in the registry at each navigation.
 */
#include "test_registry.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/modules/onboarding_route_guard.h"
#include "features/onboarding/data/onboarding_store.h"
#include "features/onboarding/domain/onboarding_redirect.h"
#include "platform/preferences/preference_store.h"

#include <QTest>

using namespace quillory;
using onboarding::OnboardingRouteGuard;
using onboarding::OnboardingStore;

namespace {

// Empty means the navigation passes.
QString answer(const std::optional<QString>& redirect) {
    // Turns "no redirect" into an empty string, so that a row can write its expected answer as
    // plain text.
    return redirect.value_or(QString());
}

}  // namespace

class OnboardingRouteGuardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void redirects_data() {
        QTest::addColumn<bool>("completed");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expected");
        // Takes UTF-16 literals so that the rows below stay short; an empty literal becomes the
        // empty string that answer() gives for a passing navigation.
        const auto row = [](const char* name, bool completed, const char16_t* location, const char16_t* expected) {
            QTest::newRow(name) << completed << QString::fromUtf16(location) << QString::fromUtf16(expected);
        };
        row("fresh install: first location", false, u"/home", u"/onboarding");
        row("incomplete: onboarding passes", false, u"/onboarding", u"");
        // Query and fragment are ignored when the location is matched; otherwise the introduction
        // would redirect to itself.
        row("incomplete: onboarding with query passes", false, u"/onboarding?x", u"");
        row("incomplete: onboarding with fragment passes", false, u"/onboarding#top", u"");
        row("incomplete: linked page, target not kept", false, u"/library/work/42?tab=1", u"/onboarding");
        // The path has to match as a whole: neither a deeper path nor a longer word with the same
        // beginning counts as the introduction.
        row("incomplete: deeper path is another page", false, u"/onboarding/more", u"/onboarding");
        row("incomplete: prefix is another page", false, u"/onboardingx", u"/onboarding");
        row("complete: onboarding goes home", true, u"/onboarding", u"/home");
        row("complete: onboarding with query goes home", true, u"/onboarding?x", u"/home");
        row("complete: home passes", true, u"/home", u"");
        row("complete: linked page passes", true, u"/library/work/42", u"");
    }

    void redirects() {
        QFETCH(bool, completed);
        QFETCH(QString, location);
        QFETCH(QString, expected);
        QCOMPARE(answer(onboarding::onboardingRedirect(completed, location)), expected);
    }

    void guardReadsTheRegisteredStore() {
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        app::AppServiceRegistry registry;
        // The guard is given the registry and not the store, so this registration is its source
        // for the completion flag.
        registry.registerSingleton(std::make_shared<OnboardingStore>(preferences));
        OnboardingRouteGuard guard;
        const app::AppRouteState home{.location = QStringLiteral("/home"), .path = QStringLiteral("/home")};
        const app::AppRouteState intro{.location = QStringLiteral("/onboarding"), .path = QStringLiteral("/onboarding")};

        // Nothing has been written yet, which counts as incomplete: home is sent to the
        // introduction and the introduction passes.
        QCOMPARE(answer(guard.redirect(registry, home.path, home)), QStringLiteral("/onboarding"));
        QCOMPARE(answer(guard.redirect(registry, intro.path, intro)), QString());

        // A declined consent completes just the same.
        registry.get<OnboardingStore>()->markCompleted(false);
        QCOMPARE(answer(guard.redirect(registry, home.path, home)), QString());
        QCOMPARE(answer(guard.redirect(registry, intro.path, intro)), QStringLiteral("/home"));
    }
};

QUILLORY_TEST_CLASS(OnboardingRouteGuardTest)
#include "onboarding_route_guard_test.moc"
