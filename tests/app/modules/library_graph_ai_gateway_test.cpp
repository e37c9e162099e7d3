/*
 * Runs the library graph's outline generation against a fake server and checks the text, the
 * billing and the errors that come back. GatewaySpace holds the surroundings of one test: server,
 * database, toast service and the window the toasts appear in. Its generation() gives the callable
 * under test, which takes a page and two prompt texts. A test first queues the server's replies,
 * then calls it and looks at the result, the recorded requests, the settlement signal and the
 * toast labels. The address resolver and the settlement notifier are reached through free
 * functions and not owned by the space, so the space puts its resolver in and takes it out again.
 */
#include "test_registry.h"

#include "fake_quillory_server.h"
#include "task_runner.h"

#include "app/modular/modules/library_graph_ai_gateway.h"
#include "core/api_base_url_resolver.h"
#include "data/database/app_database.h"
#include "features/ai/application/ai_billing_settlement_notifier.h"
#include "features/ai/domain/ai_gateway_exceptions.h"
#include "features/ai/presentation/ai_billing_feedback.h"
#include "shell/app_toast_service.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace quillory;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace library_gateway_test {

// Members are destroyed in reverse order, so the toast service goes before the window it shows in,
// and the space's hold on the database ends before its folder is removed. Several callbacks
// capture this, so the space must stay where it is and outlive each callable and task made from
// it.
struct GatewaySpace {
    FakeQuilloryServer server;
    QTemporaryDir dir;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    // Counts how often the token callback runs; one generation is expected to read the token once.
    int tokenReads = 0;
    // Where the billing feedback shows.
    QWidget window;
    std::shared_ptr<app::AppToastService> toasts =
        std::make_shared<app::AppToastService>([this]() -> QWidget* { return &window; });

    GatewaySpace() {
        // The address is asked of the server on each call of the resolver, not copied here.
        installApiBaseUrlResolver([this] { return server.apiBaseUrl(); });
        window.resize(800, 600);
        window.show();
    }
    // Finds the toasts by the object name of their title label, at any depth below the window, and
    // returns the texts. With no toast up the list is empty.
    QStringList shownNotices() const {
        QStringList texts;
        for (const QLabel* title : window.findChildren<QLabel*>(QStringLiteral("toastTitle")))
            texts << title->text();
        return texts;
    }
    // The installed resolver captures this space, so it is replaced by an empty one before the
    // members go. Otherwise a later call would reach a destroyed server.
    ~GatewaySpace() { installApiBaseUrlResolver({}); }

    // The return type is taken from the page's own services field, so the gateway's function must
    // fit what the page accepts or this stops compiling.
    decltype(library::LibraryGraphPageAiServices::generateOutlines) generation() {
        return app::libraryGraphOutlineGeneration(db, toasts,
                                                  [this]() -> QCoro::Task<std::optional<QString>> {
                                                      ++tokenReads;
                                                      co_return QStringLiteral("jwt-1");
                                                  });
    }
    // A successful answer in the server's envelope: the summary under data, and beside it a charge
    // of the given units with a balance of 40 left.
    static FakeQuilloryServer::Reply billed(const QString& summary, double units) {
        return FakeQuilloryServer::answerJson(
            200, json::Json{{"ok", true},
                            {"data", {{"summary", summary.toStdString()}}},
                            {"billing", {{"mode", "charged"}, {"billedUnits", units}, {"balance", 40.0}}}});
    }
};

}  // namespace library_gateway_test

using namespace library_gateway_test;

class LibraryGraphAiGatewayTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The planner's request comes back with the answer's summary, and books
    // its billing and shows the feedback while the page is shown; once the
    // page is gone the answer still comes back, but nothing is booked or shown.
    void theBillingFollowsThePage_data() {
        QTest::addColumn<bool>("closed");
        QTest::newRow("page shown") << false;
        QTest::newRow("page closed before the answer") << true;
    }
    void theBillingFollowsThePage() {
        QFETCH(bool, closed);
        GatewaySpace space;
        // A held reply is kept back until releaseHeld, which gives the test a moment when the
        // request is out and the answer is not yet in.
        space.server.enqueue(
            QStringLiteral("POST"), QStringLiteral("/ai/text/json"),
            FakeQuilloryServer::held(GatewaySpace::billed(QStringLiteral("3｜灯塔亮了"), 3)));
        // On the heap, so that the page can be destroyed while the request is still running.
        auto page = std::make_unique<QWidget>();
        // The notifier is not part of this space and may carry state from elsewhere. The spy
        // starts at zero and so counts only what is booked from here on.
        QSignalSpy booked(&ai::aiBillingSettlementProvider(), &ai::AiBillingSettlementNotifier::changed);
        QCoro::Task<QString> asking =
            space.generation()(page.get(), {QStringLiteral("系统"), QStringLiteral("用户")});
        // Waits until the request has arrived. Closing the page earlier could end the case before
        // anything was sent, and the row is about a page that goes away between request and
        // answer.
        QTRY_COMPARE(space.server.heldCount(), 1);
        if (closed) page.reset();
        space.server.releaseHeld();
        // The summary must come back in both rows, whether or not the page is still there.
        QCOMPARE(run(std::move(asking)), QStringLiteral("3｜灯塔亮了"));
        QCOMPARE(space.tokenReads, 1);
        // With the page shown, the 3 billed units give one change and a state of 3.0; with the
        // page closed the count stays 0.
        QCOMPARE(booked.count(), closed ? 0 : 1);
        if (!closed) QCOMPARE(ai::aiBillingSettlementProvider().state()->billedUnits, 3.0);
        // The expected notice is built by the product's own text function from the figures the
        // server sent, 3 units and a balance of 40, so the wording is not repeated here.
        ai::AiBillingResult settled;
        settled.billedUnits = 3;
        settled.balance = 40;
        QTRY_COMPARE(space.shownNotices(),
                     closed ? QStringList() : QStringList{ai::aiBillingSettlementText(settled)});
        const auto requests =
            space.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/ai/text/json"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.front().headers.value(QStringLiteral("authorization")),
                 QStringLiteral("Bearer jwt-1"));
    }

    // A refusal reaches the planner unchanged, and the next request runs on
    // a client of its own.
    void aFailurePassesOnUnchanged() {
        GatewaySpace space;
        // Both replies are queued for the same path and handed out in order: the refusal to the
        // first call, the billed answer to the second.
        space.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/json"),
                             FakeQuilloryServer::answer(503, QByteArray(R"({"code":"ai_unavailable"})")));
        space.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/json"),
                             GatewaySpace::billed(QStringLiteral("4｜守灯人"), 1));
        QWidget page;
        // One callable serves both calls, so a failed first request must leave nothing behind in
        // it that hinders the second.
        const auto generate = space.generation();
        // Stays empty unless the expected exception arrives, so a first call that wrongly succeeds
        // fails the comparison below.
        QString code;
        try {
            run(generate(&page, {QStringLiteral("系统"), QStringLiteral("用户")}));
        } catch (const ai::AiGatewayException& error) {
            code = error.code();
        }
        QCOMPARE(code, QStringLiteral("ai_unavailable"));
        QCOMPARE(run(generate(&page, {QStringLiteral("系统"), QStringLiteral("用户")})),
                 QStringLiteral("4｜守灯人"));
    }
};

QUILLORY_TEST_CLASS(LibraryGraphAiGatewayTest)
#include "library_graph_ai_gateway_test.moc"
