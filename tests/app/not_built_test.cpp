/*
 * Holds the list of unbuilt parts against what the default registry really contains. Two tests
 * walk the registry's modules, one collecting routes marked not available and the other modules
 * with pending services, and compare each set of names with the list's entries of the matching
 * kind. The last test calls a not-available route's builder directly, without a router.
 */
#include "test_registry.h"

#include "shell/app_route_session.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/declared_app_module.h"
#include "app/modular/default_app_registry.h"
#include "app/not_built.h"

#include <QSet>
#include <QTest>

using namespace quillory::app;

namespace {

QString textOf(std::string_view name) {
    // A string_view need not end in a null character, so the length is passed along.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QSet<QString> listed(NotBuiltKind kind) {
    QSet<QString> names;
    for (const NotBuiltEntry& entry : notBuiltEntries()) {
        if (entry.kind == kind) {
            names.insert(textOf(entry.name));
        }
    }
    return names;
}

}  // namespace

// The not-built list must match the code exactly: nothing unbuilt passes as
// done, and nothing built stays listed.
class NotBuiltTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pagesOnTheListAreExactlyTheNotAvailableRoutes() {
        const AppRegistry registry = buildDefaultAppRegistry();
        AppServiceRegistry services;
        // As in the product: with a session the legacy migration declares its routes.
        services.registerSingleton(std::shared_ptr<AppRouteSession>());
        QSet<QString> notAvailable;
        QSet<QString> names;
        QSet<QString> paths;
        for (const auto& module : registry.modules()) {
            QVERIFY(module->shellBranch() >= 0 && module->shellBranch() <= 4);
            for (const AppRouteSpec& route : module->buildRoutes(services)) {
                // Both sets span all modules, so a clash between two modules fails as well.
                // Without unique names, two routes could merge into one entry of the compared set.
                QVERIFY2(!names.contains(route.name), qPrintable(route.name));
                QVERIFY2(!paths.contains(route.path), qPrintable(route.path));
                names.insert(route.name);
                paths.insert(route.path);
                if (!route.available) {
                    notAvailable.insert(route.name);
                }
            }
        }
        QCOMPARE(listed(NotBuiltKind::Page), notAvailable);
    }

    void modulesWithPendingServicesAreListed() {
        const AppRegistry registry = buildDefaultAppRegistry();
        QSet<QString> pending;
        for (const auto& module : registry.modules()) {
            // Modules of another type give null here and are passed over.
            const auto* declared = dynamic_cast<const DeclaredAppModule*>(module.get());
            if (declared != nullptr && declared->servicesPending()) {
                pending.insert(module->manifest().id);
            }
        }
        QCOMPARE(listed(NotBuiltKind::ModuleServices), pending);
    }

    void aNotAvailableRouteShowsItsPage() {
        AppServiceRegistry services;
        const AppRouteSpec spec = notAvailableRoute(QStringLiteral("stats-home"), QStringLiteral("/stats"));
        const AppRouteState state{QStringLiteral("/stats"), QStringLiteral("/stats"), QStringLiteral("stats-home"), {}, {}};
        QWidget parent;
        // The page belongs to the parent given in the context, which deletes it at the end of the
        // test.
        QWidget* page = spec.builder(AppRouteBuildContext{&parent, services, state});
        QCOMPARE(page->parent(), &parent);
        QCOMPARE(page->objectName(), QStringLiteral("notAvailablePage"));
    }
};

QUILLORY_TEST_CLASS(NotBuiltTest)
#include "not_built_test.moc"
