/*
 * Fixes the behaviour of AppServiceRegistry: lookup by type, replacement, disposal and lists of
 * contributions. Dispose callbacks are coroutines, and the tests drive registry.dispose() through
 * quillory::test::run, which brings a callback's exception back into the test. The callbacks
 * append to a string list owned by the test, so the order of its entries shows the order of
 * disposal.
 */
#include "task_runner.h"
#include "test_registry.h"

#include "app/modular/app_service_registry.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QTest>

using namespace quillory;
using namespace quillory::app;

namespace quillory::registry_test {
// The type lies inside nested namespaces, yet the tests expect the bare name
// "UserSessionController" in the error and in the list of names.
struct UserSessionController {
    int id = 0;
};
}  // namespace quillory::registry_test

namespace {

// make_shared builds this aggregate with parentheses, which needs C++20.
struct MessageRouteResolver {
    QString name;
};

// Suspends for real on a one-millisecond timer, returning to the event loop. A dispose that did
// not await each callback could then let two of them overlap, which the recorded events would
// show.
QCoro::Task<void> tick() {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(1);
    co_await timer;
}

}  // namespace

class ServiceRegistryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void missingTypeNamesTheType() {
        AppServiceRegistry registry;
        QVERIFY(!registry.contains<registry_test::UserSessionController>());
        try {
            registry.get<registry_test::UserSessionController>();
            QFAIL("expected a StateError");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("Service not registered: UserSessionController"));
        }
    }

    // Registering id 2 replaces id 1 for lookups, but the first callback stays queued and still
    // gets its own object, so disposal records 2 and then 1. The registry has to keep the replaced
    // object alive until then, as the test holds no pointer to it.
    void replacementKeepsBothDisposeCallbacksLaterFirst() {
        AppServiceRegistry registry;
        QStringList disposed;
        const auto disposer = [&disposed](registry_test::UserSessionController& c) -> QCoro::Task<void> {
            disposed << QString::number(c.id);
            co_return;
        };
        registry.registerSingleton(std::make_shared<registry_test::UserSessionController>(1), disposer);
        registry.registerSingleton(std::make_shared<registry_test::UserSessionController>(2), disposer);
        QCOMPARE(registry.get<registry_test::UserSessionController>()->id, 2);
        quillory::test::run(registry.dispose());
        QCOMPARE(disposed, (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
        // The type is listed once despite two registrations, and disposal does not take it off the
        // list.
        QCOMPARE(registry.singletonTypeNames(), QStringList{QStringLiteral("UserSessionController")});
    }

    void disposeRunsInReverseEachAwaitedAndStopsAtTheFirstFailure() {
        AppServiceRegistry registry;
        QStringList events;
        const auto add = [&](const QString& name, bool fail) {
            // The events list is captured by reference, but fail by value: it is a parameter of
            // add and is gone by the time the callback runs.
            registry.registerSingleton<QString>(
                std::make_shared<QString>(name), [&events, fail](QString& self) -> QCoro::Task<void> {
                    events << self + QStringLiteral(" start");
                    // The captures live in the lambda object, not in the coroutine's frame. They
                    // are used again after this suspension, so the registry must keep the callback
                    // until it has finished.
                    co_await tick();
                    events << self + QStringLiteral(" end");
                    if (fail) {
                        throw AppError(QStringLiteral("dispose_failed"), self + QStringLiteral(" failed"));
                    }
                });
        };
        add(QStringLiteral("A"), false);
        add(QStringLiteral("B"), true);
        add(QStringLiteral("C"), false);
        try {
            quillory::test::run(registry.dispose());
            QFAIL("expected B's error");
        } catch (const AppError& error) {
            QCOMPARE(error.message(), QStringLiteral("B failed"));
        }
        // C finishes before B starts. B records its end and then throws, and A is missing because
        // the failure ends the run before its turn.
        QCOMPARE(events, (QStringList{QStringLiteral("C start"), QStringLiteral("C end"),
                                      QStringLiteral("B start"), QStringLiteral("B end")}));
        // Lookups keep working after dispose.
        QCOMPARE(*registry.get<QString>(), QStringLiteral("C"));
    }

    // A bootstrap that goes on after its owner disposed the registry adds to
    // it; the next dispose runs only what was added since.
    void eachDisposeCallbackRunsOnce() {
        AppServiceRegistry registry;
        QStringList disposed;
        const auto add = [&](const QString& name) {
            registry.registerSingleton<QString>(std::make_shared<QString>(name),
                                                [&disposed](QString& self) -> QCoro::Task<void> {
                                                    disposed << self;
                                                    co_return;
                                                });
        };
        add(QStringLiteral("A"));
        add(QStringLiteral("B"));
        // This run records B and A. The second one finds only C, added in between, and the third
        // finds nothing, which gives B, A, C.
        quillory::test::run(registry.dispose());
        add(QStringLiteral("C"));
        quillory::test::run(registry.dispose());
        quillory::test::run(registry.dispose());
        QCOMPARE(disposed, (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
    }

    void registeringWithDisposeDuringDisposeFails() {
        AppServiceRegistry registry;
        // The callback tries to add another service with a dispose callback while disposal is
        // under way. The StateError thrown there passes through the callback and comes out of
        // dispose.
        registry.registerSingleton<int>(std::make_shared<int>(1), [&registry](int&) -> QCoro::Task<void> {
            registry.registerSingleton<double>(std::make_shared<double>(2.0),
                                               [](double&) -> QCoro::Task<void> { co_return; });
            co_return;
        });
        QVERIFY_THROWS_EXCEPTION(StateError, quillory::test::run(registry.dispose()));
    }

    void contributionsKeepOrderAndComeAsCopies() {
        AppServiceRegistry registry;
        // A type without contributions gives an empty list, whereas get throws for a missing
        // singleton.
        QVERIFY(registry.getAll<MessageRouteResolver>().empty());
        registry.registerContribution(std::make_shared<MessageRouteResolver>(QStringLiteral("reader")));
        registry.registerContribution(std::make_shared<MessageRouteResolver>(QStringLiteral("wallet")));
        auto all = registry.getAll<MessageRouteResolver>();
        // Clears only the caller's list. The registry keeps reader and wallet, and community is
        // added after them.
        all.clear();
        registry.registerContribution(std::make_shared<MessageRouteResolver>(QStringLiteral("community")));
        QStringList names;
        for (const auto& resolver : registry.getAll<MessageRouteResolver>()) {
            names << resolver->name;
        }
        QCOMPARE(names, (QStringList{QStringLiteral("reader"), QStringLiteral("wallet"), QStringLiteral("community")}));
    }

    void oneInstanceUnderTwoTypes() {
        struct Calls {};
        struct Organizations {};
        struct Repository : Calls, Organizations {};
        AppServiceRegistry registry;
        auto repository = std::make_shared<Repository>();
        // The explicit type argument makes the base class the lookup key. Converting to a base may
        // shift the pointer, so the checks cast back to Repository before comparing addresses.
        registry.registerSingleton<Calls>(repository);
        registry.registerSingleton<Organizations>(repository);
        QCOMPARE(static_cast<Repository*>(registry.get<Calls>().get()), repository.get());
        QCOMPARE(static_cast<Repository*>(registry.get<Organizations>().get()), repository.get());
    }
};

QUILLORY_TEST_CLASS(ServiceRegistryTest)
#include "service_registry_test.moc"
