/*
 * Runs the call administration console against an in-process fake server and checks what it sends,
 * shows and reloads. ConsoleRig joins server, session, client and repository; a test fills the
 * JSON in AdminServer, signs in and then builds the page, which starts loading on its own. A
 * pressed list area leads through the repository to a fake route, and the reload that follows a
 * successful action brings the changed JSON back into the list. Because this work is asynchronous,
 * the tests wait with the QTRY macros until the loading and busy flags fall. A few tests use the
 * form and the text functions directly, without a server.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "latch.h"
#include "open_panel.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "features/call_for_works/data/quillory_call_admin_repository.h"
#include "features/call_for_works/presentation/call_admin_cards.h"
#include "features/call_for_works/presentation/call_admin_console_page.h"
#include "features/call_for_works/presentation/call_admin_dialogs.h"
#include "features/call_for_works/presentation/call_admin_texts.h"
#include "features/social_core/data/quillory_social_client.h"
#include "shared/controls/hit_area_list_view.h"

#include "l10n/app_localizations.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

using namespace quillory;
using namespace quillory::calls;
using test::FakeSocialServer;

namespace call_admin_console_test {

// Meant for literals written in this file: the parse result is dereferenced directly, so the text
// must be valid JSON.
json::Json consoleJson(const char* text) { return *json::parse(QByteArrayView(text)); }

// Carries risk flags but none of the optional details, so its card has a risk text and no
// information lines.
const char* kRiskyItem = R"({"id":"q1","title":"星河文学奖征稿","summary":"面向未发表的中短篇科幻作品。","aiRiskFlags":["发布方无法核实","奖金描述夸张"]})";
// The counterpart of the risky item: the optional details are filled and there are no flags.
// queueCards counts ten lines from it and reads some by position, so adding or removing a field
// here shifts those checks.
const char* kFullItem =
    R"({"id":"q2","title":"青岚季刊秋季征稿","summary":"欢迎原创中篇小说投稿，题材不限。","sourceName":"文学港","publisherName":"青岚编辑部",)"
    R"("sourceUrl":"https://example.org/calls/autumn","genres":["悬疑","都市"],"minWordCount":30000,"maxWordCount":80000,)"
    R"("compensationKind":"royalty","contractKind":"exclusive","deadline":"2026-10-31","aiConfidence":0.875,)"
    R"("aiAuthorityNote":"刊物在官方目录中可查。"})";

// The administration server: who may administer, the queue and the sources.
struct AdminServer {
    // The route handlers hold this while they read or change the JSON below. A test may fill the
    // values freely before the page exists, but must take the lock to change them once requests
    // can arrive.
    QMutex lock;
    // Access is granted by default, so only tests about the gate need to replace this.
    json::Json actor = consoleJson(R"({"hasGlobalCommunityAccess":true})");
    json::Json queue = json::Json::array();
    json::Json sources = json::Json::array();
    // One list answers for whichever source id is asked, so runs cannot differ between sources.
    json::Json runs = json::Json::array();
};

// Everything a console test needs, wired in one place. Declare it before the page: the services
// handed to the page refer back to the rig, and locals are destroyed in reverse order.
struct ConsoleRig {
    ConsoleRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          repository(std::make_shared<QuilloryCallAdminRepository>(client)) {
        // The handlers capture this shared pointer and not the rig, so the JSON stays alive for as
        // long as a handler can still be called.
        std::shared_ptr<AdminServer> held = state;
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/actor-context"), [held](const FakeSocialServer::Request&, int) {
            QMutexLocker locker(&held->lock);
            return FakeSocialServer::ok(held->actor);
        }, FakeSocialServer::Access::signedIn);
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/call-admin/queue"), [held](const FakeSocialServer::Request&, int) {
            QMutexLocker locker(&held->lock);
            return FakeSocialServer::items(held->queue, qint64(held->queue.size()), 1, 20);
        }, FakeSocialServer::Access::signedIn);
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/call-admin/sources"), [held](const FakeSocialServer::Request&, int) {
            QMutexLocker locker(&held->lock);
            return FakeSocialServer::items(held->sources, qint64(held->sources.size()), 1, 50);
        }, FakeSocialServer::Access::signedIn);
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/call-admin/sources/:id/runs"),
                       [held](const FakeSocialServer::Request&, int) {
                           QMutexLocker locker(&held->lock);
                           return FakeSocialServer::items(held->runs, qint64(held->runs.size()), 1, 20);
                       }, FakeSocialServer::Access::signedIn);
        // A source change is applied, so the reload brings it.
        server.respond(QStringLiteral("PUT"), QStringLiteral("/social/call-admin/sources/:id"),
                       [held](const FakeSocialServer::Request& request, int) {
                           QMutexLocker locker(&held->lock);
                           // Taken by reference, so that the change below lands in the stored list
                           // and the next GET returns it.
                           for (json::Json& source : held->sources) {
                               // The default lets a source without an id be passed over instead of
                               // throwing.
                               if (source.value("id", "") != json::toUtf8(request.parameters.value(QStringLiteral("id")))) continue;
                               // Only the keys that were sent are overwritten: a body of
                               // {"enabled":false} leaves the name and the prompt as they were.
                               for (const auto& [key, value] : request.body.items()) source[key] = value;
                               return FakeSocialServer::item(source);
                           }
                           return FakeSocialServer::error(404, "not_found", "no source");
                       }, FakeSocialServer::Access::signedIn);
        // Either decision empties the whole queue, not just the item named in the path. A test
        // that approves or rejects should therefore start with one item and expect an empty list
        // after the reload.
        for (const char* pattern : {"/social/call-admin/queue/:id/approve", "/social/call-admin/queue/:id/reject"}) {
            server.respond(QStringLiteral("POST"), QString::fromLatin1(pattern), [held](const FakeSocialServer::Request& request, int) {
                QMutexLocker locker(&held->lock);
                held->queue = json::Json::array();
                return FakeSocialServer::item({{"id", json::toUtf8(request.parameters.value(QStringLiteral("id")))}});
            }, FakeSocialServer::Access::signedIn);
        }
    }

    // Signing in may itself send requests, so the record is cleared afterwards and a test counts
    // only what the console sent. Call it before building the page, which begins to load in its
    // constructor.
    void signIn() {
        server.signIn(*session.controller, QStringLiteral("admin"));
        server.clearRequests();
    }

    CallAdminServices services() {
        CallAdminServices services;
        services.repository = repository;
        // Messages are collected instead of shown, so a test can compare the exact list.
        services.snack = [this](const QString& text) { snacks.append(text); };
        // Answers at once in place of a dialog. The body never suspends, so the answer is ready
        // when the call returns, and it reads the member at that moment, which lets a test set the
        // note after asking for the services.
        services.askRejectNote = [this](QWidget*) -> QCoro::Task<std::optional<QString>> { co_return rejectNote; };
        return services;
    }

    std::shared_ptr<AdminServer> state = std::make_shared<AdminServer>();
    // The order of these members matters: the session is built from the server, the client from
    // the session and the repository from the client. Destruction runs the other way, so nothing
    // outlives what it was built from.
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryCallAdminRepository> repository;
    QStringList snacks;
    // No value stands for a cancelled prompt. A value that is present, even only spaces, lets the
    // rejection go ahead.
    std::optional<QString> rejectNote;
};

// Holds the queue's read until the test releases it; everything else goes to the real repository.
class QueueHeldRepository final : public CallAdminRepository {
public:
    explicit QueueHeldRepository(std::shared_ptr<CallAdminRepository> real) : real_(std::move(real)) {}

    // Completes the underlying read first and then stops at the latch, so the page is left waiting
    // for an answer that has already arrived. The two places where the flag changes tell a test on
    // which side of the latch the coroutine is.
    QCoro::Task<CallQueuePage> listQueue() override {
        QCoro::Task<CallQueuePage> reading = real_->listQueue();
        CallQueuePage page = co_await reading;
        queueReadWaiting = true;
        co_await queueRead.wait();
        queueReadWaiting = false;
        co_return page;
    }
    // This must not be held back: the console checks the actor before it creates the queue tab, so
    // otherwise the queue read would never begin.
    QCoro::Task<social::ActorContext> fetchActorContext() override { return real_->fetchActorContext(); }
    QCoro::Task<CallSourcePage> listSources() override { return real_->listSources(); }
    QCoro::Task<CallSourceAdmin> createSource(QString name, QString instructionPrompt, QString trustLevel,
                                              qint64 pollIntervalMinutes) override {
        return real_->createSource(std::move(name), std::move(instructionPrompt), std::move(trustLevel), pollIntervalMinutes);
    }
    QCoro::Task<CallSourceAdmin> updateSource(QString sourceId, CallSourceChanges changes) override {
        return real_->updateSource(std::move(sourceId), std::move(changes));
    }
    QCoro::Task<void> deleteSource(QString sourceId) override { return real_->deleteSource(std::move(sourceId)); }
    QCoro::Task<CallSourceRunPage> listSourceRuns(QString sourceId) override {
        return real_->listSourceRuns(std::move(sourceId));
    }
    QCoro::Task<CallSourceRunAdmin> runSourceNow(QString sourceId) override { return real_->runSourceNow(std::move(sourceId)); }
    QCoro::Task<CallQueueItem> approveQueueItem(QString itemId) override { return real_->approveQueueItem(std::move(itemId)); }
    QCoro::Task<CallQueueItem> rejectQueueItem(QString itemId, std::optional<QString> note) override {
        return real_->rejectQueueItem(std::move(itemId), std::move(note));
    }
    social::SocialApiException normalizeError(const std::exception_ptr& error) const override {
        return real_->normalizeError(error);
    }

    // Public so that the test decides when the read may continue.
    test::Latch queueRead;
    bool queueReadWaiting = false;

private:
    std::shared_ptr<CallAdminRepository> real_;
};

// Reads the state from the object name of the current page in the stacked widget found below the
// given one. The argument must contain such a widget, since the lookup is used unchecked.
QString consoleState(QWidget* page) {
    return page->findChild<QStackedWidget*>()->currentWidget()->objectName();
}

// Callers treat an empty result as a failed screenshot. The widget stays shown and resized
// afterwards.
QString consoleShot(QWidget& widget, const QString& name, QSize size = QSize(440, 820)) {
    widget.resize(size);
    widget.show();
    return test::saveProductScreenshot(widget, QStringLiteral("call_for_works/") + name);
}

}  // namespace call_admin_console_test

using namespace call_admin_console_test;

class CallAdminConsoleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init and cleanup around every data row, not just once per test. Fixing the
    // language here keeps the expected localised texts the same on every machine.
    void init() { language_.emplace(QStringLiteral("en")); }
    void cleanup() { language_.reset(); }

    // An empty state column means that the console opens; otherwise it names the state page that
    // must be shown instead of the tabs.
    void theGate_data() {
        QTest::addColumn<QByteArray>("actor");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("state");
        QTest::newRow("granted") << QByteArray(R"({"hasGlobalCommunityAccess":true})") << true << "";
        // Without the flag access is refused, so an actor document that says nothing counts as a
        // denial.
        QTest::newRow("flag absent") << QByteArray("{}") << true << "call-admin-denied";
        QTest::newRow("nested denied") << QByteArray(R"({"actor":{"hasGlobalCommunityAccess":false}})") << true
                                       << "call-admin-denied";
        // The server would grant access here, yet the outcome is the error state and not the
        // denied one: being unable to ask is kept apart from being refused.
        QTest::newRow("signed out") << QByteArray(R"({"hasGlobalCommunityAccess":true})") << false << "call-admin-error";
    }
    void theGate() {
        QFETCH(QByteArray, actor);
        QFETCH(bool, signedIn);
        QFETCH(QString, state);
        ConsoleRig rig;
        rig.state->actor = *json::parse(QByteArrayView(actor));
        if (signedIn) rig.signIn();
        CallAdminConsolePage page(rig.services());
        QTRY_VERIFY(!page.isLoading());
        // The page is never shown in this test, so isVisible would be false in each row.
        // isVisibleTo answers as if the page were on screen.
        QCOMPARE(page.tabBar()->isVisibleTo(&page), state.isEmpty());
        if (state.isEmpty()) {
            QVERIFY(page.queueTab() != nullptr);
        } else {
            QCOMPARE(page.findChild<QStackedWidget*>()->currentWidget()->objectName(), state);
            // Without access the tab is not merely hidden but does not exist, so callers must
            // check the pointer.
            QVERIFY(page.queueTab() == nullptr);
        }
        if (!signedIn) {
            // The authentication failure is shown with a retry, and nothing reached the server.
            QVERIFY(rig.server.requests().isEmpty());
            auto* retry = page.findChild<QWidget*>(QStringLiteral("call-admin-error"))
                              ->findChild<QPushButton*>(QStringLiteral("call-state-action"));
            QVERIFY(retry->isVisibleTo(&page));
        }
    }

    void confidence_data() {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("shown");
        // 87.5 rounds up to 88, while 99.4 in the next row rounds down to 99, so a value just
        // short of certainty is not shown as 100%.
        QTest::newRow("0.875") << 0.875 << "88%";
        QTest::newRow("0.994") << 0.994 << "99%";
        QTest::newRow("1") << 1.0 << "100%";
    }
    void confidence() {
        QFETCH(double, fraction);
        QFETCH(QString, shown);
        QCOMPARE(callConfidencePercent(fraction), shown);
    }

    void queueCards() {
        ConsoleRig rig;
        rig.state->queue = json::Json::array({consoleJson(kRiskyItem), consoleJson(kFullItem)});
        rig.signIn();
        CallAdminConsolePage page(rig.services());
        // The tab exists only once the actor check has passed, so the null test has to come first.
        // The same wait opens most of the tests below.
        QTRY_VERIFY(page.queueTab() != nullptr && !page.queueTab()->isLoading());
        // Checks the model's consistency when created and again on its later changes, and reports
        // a violation as a test failure.
        QAbstractItemModelTester tester(page.queueTab()->list()->model());
        const CallQueueItem risky = page.queueTab()->items().at(0);
        // A risky item without optional values: title, summary, the risk box and both buttons.
        QVERIFY(risky.isRisky());
        QVERIFY(callQueueInfoLines(risky).isEmpty());
        QVERIFY(callQueueRiskText(risky).contains(u"发布方无法核实、奖金描述夸张"));
        // The names come in list order, approve before reject for each item, and end in the item's
        // id. Tests press a button by building the same name.
        QCOMPARE(page.queueTab()->list()->areaNames(),
                 QStringList({"call-admin-approve-q1", "call-admin-reject-q1", "call-admin-approve-q2", "call-admin-reject-q2"}));
        const QStringList lines = callQueueInfoLines(page.queueTab()->items().at(1));
        QCOMPARE(lines.size(), 10);
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        QCOMPARE(lines.at(2), texts.callAdminQueueSourceUrlLabel() + QStringLiteral("：https://example.org/calls/autumn"));
        QCOMPARE(lines.at(3), texts.callDetailGenresLabel() + QStringLiteral("：悬疑、都市"));
        QCOMPARE(lines.at(7), texts.callDetailDeadlineLabel() + QStringLiteral("：2026-10-31"));
        // The stored 0.875 goes through the same rounding as in the confidence test.
        QCOMPARE(lines.at(8), texts.callAdminQueueConfidenceLabel() + QStringLiteral("：88%"));
    }

    void rejectSendsTheTrimmedNote_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("body");
        // A note of spaces trims to nothing, and the key is then left out rather than sent as an
        // empty string.
        QTest::newRow("spaces") << "   " << "{}";
        QTest::newRow("padded") << "  duplicate  " << R"({"note":"duplicate"})";
    }
    void rejectSendsTheTrimmedNote() {
        QFETCH(QString, note);
        QFETCH(QString, body);
        ConsoleRig rig;
        rig.state->queue = json::Json::array({consoleJson(kRiskyItem)});
        rig.signIn();
        rig.rejectNote = note;
        CallAdminConsolePage page(rig.services());
        QTRY_VERIFY(page.queueTab() != nullptr && !page.queueTab()->isLoading());
        QVERIFY(page.queueTab()->list()->pressArea(QStringLiteral("call-admin-reject-q1")));
        // The flags alone could be down before anything has happened, so the snack is awaited too,
        // as proof that the action ran to its end.
        QTRY_VERIFY(!page.queueTab()->isBusy() && !page.queueTab()->isLoading() && !rig.snacks.isEmpty());
        const QList<FakeSocialServer::Request> sent =
            rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/call-admin/queue/q1/reject"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(json::dumpCompactText(sent[0].body), body);
        QCOMPARE(rig.snacks, QStringList{l10n::AppLocalizations::of().callAdminQueueActionSaved()});
        // The fake server emptied its queue on the rejection, so the empty state shows that the
        // tab reloaded its list after the action.
        QCOMPARE(consoleState(page.queueTab()), QStringLiteral("call-admin-tab-empty"));
    }

    void aCancelledRejectSendsNothing() {
        ConsoleRig rig;
        rig.state->queue = json::Json::array({consoleJson(kRiskyItem)});
        rig.signIn();
        // The rig's note is left unset, so the prompt reports a cancellation.
        CallAdminConsolePage page(rig.services());
        QTRY_VERIFY(page.queueTab() != nullptr && !page.queueTab()->isLoading());
        QVERIFY(page.queueTab()->list()->pressArea(QStringLiteral("call-admin-reject-q1")));
        // Checked without waiting, because the prompt answers without suspending: when the press
        // returns, the tab has already given up. A busy tab at this point would mean that a
        // request was under way.
        QVERIFY(!page.queueTab()->isBusy());
        QVERIFY(rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/call-admin/queue/q1/reject")).isEmpty());
    }

    void aListReadOutlivedByItsTabIsDropped() {
        ConsoleRig rig;
        rig.signIn();
        auto held = std::make_shared<QueueHeldRepository>(rig.repository);
        CallAdminServices services = rig.services();
        services.repository = held;
        // Created on the heap so that the test can destroy the page in the middle of a read.
        auto* page = new CallAdminConsolePage(services);
        // Waits until the answer is in hand and the coroutine stands at the latch; deleting the
        // page earlier would test a different moment.
        QTRY_VERIFY(held->queueReadWaiting);
        delete page;
        // The queue arrives for a closed tab: nothing is applied to its list.
        held->queueRead.release();
        // The flag falls only when the coroutine runs on past the latch. It is checked directly
        // after the release, so this confirms that the late answer really was delivered after the
        // page had gone.
        QVERIFY(!held->queueReadWaiting);
    }
    void theSwitchFlipsOnlyAfterTheReload() {
        ConsoleRig rig;
        rig.state->sources = json::Json::array({consoleJson(R"({"id":"s1","name":"文学港","enabled":true,"instructionPrompt":"提取征稿"})"),
                                                consoleJson(R"({"id":"s2","name":"青岚","enabled":false})")});
        rig.signIn();
        // This single held answer is used in place of the rig's own PUT route, so the change is
        // not merged into the stored sources.
        rig.server.enqueue(QStringLiteral("PUT"), QStringLiteral("/social/call-admin/sources/:id"),
                           FakeSocialServer::held(FakeSocialServer::item({{"id", "s1"}})), FakeSocialServer::Access::signedIn);
        CallAdminConsolePage page(rig.services());
        QTRY_VERIFY(!page.isLoading());
        page.tabBar()->setCurrentIndex(1);
        // The pointer is fetched once, right after the tab change, so the tab must exist by then;
        // the wait below looks at this copy and not at the page again.
        CallAdminSourcesTab* tab = page.sourcesTab();
        QTRY_VERIFY(tab != nullptr && !tab->isLoading());
        QVERIFY(tab->list()->pressArea(QStringLiteral("call-admin-switch-s1")));
        // Once the request is held at the server, the busy state cannot end by itself, so the
        // checks that follow are not a race.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        // Busy: the switch, the four buttons and the add button are off; the details toggle is not.
        QVERIFY(tab->isBusy());
        // Covers the areas of both sources, so a change to s1 also locks the actions of s2.
        for (const QString& name : tab->list()->areaNames()) {
            QCOMPARE(tab->list()->isAreaEnabled(name), name.startsWith(u"call-admin-details-"));
        }
        QVERIFY(!tab->addButton()->isEnabled());
        // The old value is still shown while the request is open: the list does not run ahead of
        // the server.
        QVERIFY(tab->sources().at(0).enabled);
        // The held answer went unapplied; the reload reads the server's state.
        {
            // The page is live, so the lock is needed here. It must be released before the held
            // answer goes out, because the handler for the reload takes the same mutex, which is
            // not recursive.
            QMutexLocker locker(&rig.state->lock);
            rig.state->sources[0]["enabled"] = false;
        }
        rig.server.releaseHeld();
        QTRY_VERIFY(!tab->isBusy());
        // The held answer carried only an id, so the new value can only have come from the reload.
        QVERIFY(!tab->sources().at(0).enabled);
        const QList<FakeSocialServer::Request> sent =
            rig.server.requestsTo(QStringLiteral("PUT"), QStringLiteral("/social/call-admin/sources/s1"));
        // Only the changed field is sent, so the name and the prompt cannot be overwritten by
        // stale copies. value(0) yields an empty request instead of an invalid access if none was
        // sent.
        QCOMPARE(json::dumpCompactText(sent.value(0).body), QStringLiteral(R"({"enabled":false})"));
        QVERIFY(tab->addButton()->isEnabled());
    }

    void aForbiddenActionKeepsTheList() {
        ConsoleRig rig;
        rig.state->queue = json::Json::array({consoleJson(kRiskyItem)});
        rig.signIn();
        // The queued refusal comes before the rig's approve route, which would have emptied the
        // queue.
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/social/call-admin/queue/:id/approve"),
                           FakeSocialServer::error(403, "forbidden", "No administration right"), FakeSocialServer::Access::signedIn);
        CallAdminConsolePage page(rig.services());
        QTRY_VERIFY(page.queueTab() != nullptr && !page.queueTab()->isLoading());
        QVERIFY(page.queueTab()->list()->pressArea(QStringLiteral("call-admin-approve-q1")));
        // The message is built from the localised title and advice; the server's own wording does
        // not appear in it.
        QTRY_COMPARE(rig.snacks, QStringList{l10n::AppLocalizations::of().socialErrorNotAllowedTitle() + u' ' + l10n::AppLocalizations::of().socialErrorNotAllowedAdvice()});
        QTRY_VERIFY(!page.queueTab()->isBusy());
        QCOMPARE(page.queueTab()->items().rowCount(), 1);
        // The one request is the first load. A refused action does not trigger a reload, so the
        // item still listed above is the original one.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/call-admin/queue")).size(), 1);
    }

    void sourceForm_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<bool>("accepted");
        // Text that is not a number falls back to 360 minutes, and so does an empty field in the
        // next row. The name is stored without its outer spaces.
        QTest::newRow("letters") << " 文学港 " << "提取征稿" << "abc" << qint64(360) << true;
        QTest::newRow("empty") << "文学港" << "提取征稿" << "" << qint64(360) << true;
        // A typed zero is kept as 0 and not replaced by the default, so zero and empty must stay
        // distinct.
        QTest::newRow("zero") << "文学港" << "提取征稿" << " 0 " << qint64(0) << true;
        // The minutes in the two refused rows are never compared, since the test returns once
        // confirm has given no result.
        QTest::newRow("blank name") << "   " << "提取征稿" << "90" << qint64(90) << false;
        QTest::newRow("blank prompt") << "文学港" << "\n " << "90" << qint64(90) << false;
    }
    void sourceForm() {
        QFETCH(QString, name);
        QFETCH(QString, prompt);
        QFETCH(QString, interval);
        QFETCH(qint64, minutes);
        QFETCH(bool, accepted);
        // Without an existing source the form starts from the defaults checked below.
        CallSourceFormBody form(std::nullopt);
        QCOMPARE(form.interval()->text(), QStringLiteral("360"));
        QCOMPARE(form.trust()->currentData().toString(), QStringLiteral("needs_review"));
        form.name()->setText(name);
        form.prompt()->setPlainText(prompt);
        form.interval()->setText(interval);
        const std::optional<CallSourceForm> result = form.confirm();
        QCOMPARE(result.has_value(), accepted);
        if (!result) return;
        QCOMPARE(result->name, QStringLiteral("文学港"));
        QCOMPARE(result->pollIntervalMinutes, minutes);
    }

    void sourceAndRunTexts() {
        // A message of spaces reads as no message at all.
        CallSourceAdmin source = CallSourceAdmin::fromJson(consoleJson(R"({"id":"s","lastErrorMessage":"   "})"));
        QVERIFY(!source.lastErrorMessage.has_value());
        // An unknown status borrows the title of a failed run but not its subtitle: the counts 4,
        // 1 and 3 are shown, and the message "late" is passed over. Only a status that is
        // literally failed, as below, shows its message.
        const CallSourceRunAdmin odd =
            CallSourceRunAdmin::fromJson(consoleJson(R"({"status":"timeout","candidatesReturned":4,"itemsCreated":1,"itemsSkipped":3,"errorMessage":"late"})"));
        QCOMPARE(callRunStatusTitle(odd.status), l10n::AppLocalizations::of().callAdminRunStatusFailed());
        QCOMPARE(callRunSubtitle(odd), l10n::AppLocalizations::of().callAdminRunSummary("4", "1", "3"));
        const CallSourceRunAdmin failed = CallSourceRunAdmin::fromJson(consoleJson(R"({"status":"failed","errorMessage":"late"})"));
        QCOMPARE(callRunSubtitle(failed), QStringLiteral("late"));
        QCOMPARE(callAdminShortDateTime(QDateTime(QDate(2026, 5, 1), QTime(8, 5))), QStringLiteral("05-01 08:05"));
        // A UTC time keeps its clock reading, so the text does not depend on the time zone of the
        // machine.
        QCOMPARE(callAdminDateTime(QDateTime(QDate(2026, 5, 1), QTime(8, 5), Qt::UTC)), QStringLiteral("2026-05-01 08:05"));
    }

    // The new fraction is the start minus the drag divided by the height, kept between 0.3 and
    // 0.9. Upward movement is negative: 0.6 + 100/1000 gives 0.7, while 0.6 + 900/1000 would give
    // 1.5 and stops at 0.9. QCOMPARE compares doubles with a tolerance, so the sums need not be
    // exact.
    void runLogSheetHeight() {
        QCOMPARE(callRunLogFraction(0.6, 0, 1000), 0.6);
        QCOMPARE(callRunLogFraction(0.6, -100, 1000), 0.7);
        QCOMPARE(callRunLogFraction(0.6, -900, 1000), 0.9);
        QCOMPARE(callRunLogFraction(0.6, 900, 1000), 0.3);
    }

    void runLogSheetIsDraggedWithinItsBounds() {
        ConsoleRig rig;
        rig.state->sources =
            json::Json::array({consoleJson(R"({"id":"s1","name":"文学港","instructionPrompt":"提取征稿"})")});
        rig.signIn();
        CallAdminConsolePage page(rig.services());
        // A height of 1000 turns fractions into round pixel numbers: 0.6 is 600.
        page.resize(440, 1000);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(!page.isLoading());
        page.tabBar()->setCurrentIndex(1);
        QTRY_VERIFY(page.sourcesTab() != nullptr && !page.sourcesTab()->isLoading());
        QVERIFY(page.sourcesTab()->list()->pressArea(QStringLiteral("call-admin-runs-s1")));
        // A QPointer becomes null if the sheet deletes itself, which the last wait of this test
        // allows for.
        QPointer<app::AppPanelLayer> sheet = test::waitForOpenPanel(page);
        QVERIFY(sheet != nullptr);
        auto* card = sheet->findChild<QWidget*>(QStringLiteral("appPanelCard"));
        auto* handle = sheet->findChild<QWidget*>(QStringLiteral("call-admin-runs-handle"));
        QTRY_COMPARE(card->height(), 600);
        // Dragging the grip up by y pixels from where the last drag ended.
        const auto drag = [handle](int from, int by) {
            const QPointF local(handle->width() / 2.0, 10);
            // Only the global position changes between the events, while the local one stays on
            // the grip, as it would when the grip follows the mouse. The height must therefore be
            // worked out from the global movement.
            const auto send = [handle, local](QEvent::Type type, int globalY, Qt::MouseButtons buttons) {
                QMouseEvent event(type, local, QPointF(local.x(), globalY), Qt::LeftButton, buttons,
                                  Qt::NoModifier);
                // Delivered synchronously, so press, move and release have all been handled when
                // the drag returns.
                QCoreApplication::sendEvent(handle, &event);
            };
            send(QEvent::MouseButtonPress, from, Qt::LeftButton);
            send(QEvent::MouseMove, from - by, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, from - by, Qt::NoButton);
        };
        // Each drag continues from the height the last one left: 600 + 200 is 800, then 800 + 300
        // stops at 900, and 900 - 800 stops at 300. Starting at 400 each time shows that only the
        // distance from the press counts.
        drag(400, 200);
        QTRY_COMPARE(card->height(), 800);
        drag(400, 300);
        QTRY_COMPARE(card->height(), 900);
        drag(400, -800);
        QTRY_COMPARE(card->height(), 300);
        QVERIFY(sheet->dismiss());
        // Either outcome is accepted: the sheet may already be deleted, or still exist and be
        // marked as finished.
        QTRY_VERIFY(sheet.isNull() || sheet->isFinished());
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }
    void screenshots() {
        QFETCH(QString, language);
        // Replaces the English that init has set; cleanup then ends this choice before the next
        // row.
        language_.emplace(language);
        const test::ScopedProductLook look;
        {
            // Each block has its own rig and page, so the data and open panels of one picture
            // cannot reach the next.
            ConsoleRig rig;
            rig.state->actor = json::Json::object();
            rig.signIn();
            CallAdminConsolePage page(rig.services());
            QTRY_VERIFY(!page.isLoading());
            QVERIFY(!consoleShot(page, QStringLiteral("console-denied-") + language).isEmpty());
        }
        {
            ConsoleRig rig;
            rig.state->queue = json::Json::array({consoleJson(kRiskyItem), consoleJson(kFullItem)});
            rig.signIn();
            CallAdminConsolePage page(rig.services());
            QTRY_VERIFY(page.queueTab() != nullptr && !page.queueTab()->isLoading());
            QVERIFY(!consoleShot(page, QStringLiteral("console-queue-") + language, QSize(440, 1100)).isEmpty());
        }
        {
            ConsoleRig rig;
            // The first source is healthy and the second is switched off with repeated failures,
            // so one picture shows both kinds of card.
            rig.state->sources = json::Json::array(
                {consoleJson(R"({"id":"s1","name":"文学港征稿频道","enabled":true,"trustLevel":"trusted","lastRunAt":"2026-06-20T09:30:00","instructionPrompt":"只提取面向原创小说的征稿，忽略广告。","pollIntervalMinutes":180})"),
                 consoleJson(R"({"id":"s2","name":"青岚期刊","enabled":false,"consecutiveFailureCount":3,"lastErrorMessage":"页面结构已变化"})")});
            rig.state->runs = json::Json::array(
                {consoleJson(
                     R"({"id":"r1","status":"success","candidatesReturned":6,"itemsCreated":4,"itemsSkipped":2,"startedAt":"2026-06-20T09:30:00"})"),
                 consoleJson(
                     R"({"id":"r2","status":"partial","candidatesReturned":3,"itemsCreated":1,"itemsSkipped":2,"startedAt":"2026-06-19T21:05:00"})"),
                 consoleJson(
                     R"({"id":"r3","status":"failed","errorMessage":"连接超时","startedAt":"2026-06-19T09:00:00"})")});
            rig.signIn();
            CallAdminConsolePage page(rig.services());
            QTRY_VERIFY(!page.isLoading());
            page.tabBar()->setCurrentIndex(1);
            QTRY_VERIFY(page.sourcesTab() != nullptr && !page.sourcesTab()->isLoading());
            QVERIFY(page.sourcesTab()->list()->pressArea(QStringLiteral("call-admin-details-s1")));
            QVERIFY(!consoleShot(page, QStringLiteral("console-sources-") + language, QSize(440, 980)).isEmpty());
            // The edit form over the console, confirmed without a name.
            QVERIFY(page.sourcesTab()->list()->pressArea(QStringLiteral("call-admin-edit-s1")));
            QPointer<app::AppPanelLayer> form = test::waitForOpenPanel(page);
            QVERIFY(form != nullptr);
            // Clearing the name makes the confirmation fail, so the form stays open and the
            // picture shows it after the refusal.
            form->findChild<QLineEdit*>(QStringLiteral("call-admin-source-name"))->clear();
            form->findChild<QPushButton*>(QStringLiteral("call-admin-source-confirm"))->click();
            QVERIFY(!consoleShot(page, QStringLiteral("console-source-form-") + language, QSize(440, 980))
                         .isEmpty());
            // The form's end is awaited before the run log opens, so that the two panels never
            // overlap.
            form->findChild<QPushButton*>(QStringLiteral("call-admin-source-cancel"))->click();
            QTRY_VERIFY(form.isNull() || form->isFinished());
            // The run log sheet at its first height.
            QVERIFY(page.sourcesTab()->list()->pressArea(QStringLiteral("call-admin-runs-s1")));
            QPointer<app::AppPanelLayer> runs = test::waitForOpenPanel(page);
            QVERIFY(runs != nullptr);
            // The body has to exist before its loading flag can be read, so the null check comes
            // first here as well.
            QTRY_VERIFY(runs->findChild<CallRunLogBody*>() != nullptr &&
                        !runs->findChild<CallRunLogBody*>()->isLoading());
            QCOMPARE(runs->findChild<CallRunLogBody*>()->runs().rowCount(), 3);
            QVERIFY(
                !consoleShot(page, QStringLiteral("console-runs-") + language, QSize(440, 980)).isEmpty());
            QVERIFY(runs->dismiss());
            QTRY_VERIFY(runs.isNull() || runs->isFinished());
        }
    }

private:
    // Optional so that the language can be set and ended around each data row instead of lasting
    // as long as the test object.
    std::optional<test::ScopedLanguage> language_;
};

// As a class with Q_OBJECT is defined in this source file, the moc include after this line has to
// stay.
QUILLORY_TEST_CLASS(CallAdminConsoleTest)

#include "call_admin_console_test.moc"
