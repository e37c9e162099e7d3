/*
 * Runs the first launch controller against fakes and in-memory preferences, and checks when it
 * asks about an inviter, what it binds and when it marks the matter settled. A harness supplies
 * the collaborators and records the questions and results; a fresh controller over the same
 * harness plays the next start of the app. The settled flag in the preferences is what carries a
 * decision from one start to the next. An offline check must leave that flag unset so that a later
 * start can try again.
 */
#include "task_runner.h"
#include "test_registry.h"

#include "features/invite/application/invite_first_launch_controller.h"
#include "invite_fakes.h"
#include "platform/preferences/preference_store.h"

#include <QTest>

#include <memory>

using namespace quillory;
using namespace quillory::invite;


namespace {

// Owns what a controller works on and what it reports. The callbacks capture this, so a harness
// has to stay in place and outlive the controllers it hands out.
struct Harness {
    explicit Harness(std::optional<QString> clipboardText, std::optional<bool> answer = true)
        : repository(std::make_shared<invite::test::FakeInviteRepository>()),
          clipboard(std::make_shared<invite::test::FakeClipboard>(std::move(clipboardText))),
          answer(answer) {}

    // Builds a new controller per call over the same preferences, repository and clipboard.
    // Calling it twice on one harness therefore imitates two starts of the app.
    InviteFirstLaunchController controller() {
        return InviteFirstLaunchController(
            repository, clipboard, SharedPreferencesInviteAttributionStore(preferences),
            [this](InviteAttributionCandidate candidate) -> QCoro::Task<std::optional<bool>> {
                asked << candidate;
                std::optional<bool> decision = answer;
                co_return decision;
            },
            [this](bool bound) { results << bound; });
    }
    // A key that was never written reads as nullopt, which compares unequal to true and so counts
    // as not settled.
    bool settled() const { return preferences.readBool(SharedPreferencesInviteAttributionStore::settledKey()) == true; }

    platform::MemoryPreferenceStore preferences;
    std::shared_ptr<invite::test::FakeInviteRepository> repository;
    std::shared_ptr<invite::test::FakeClipboard> clipboard;
    std::optional<bool> answer;
    QList<InviteAttributionCandidate> asked;
    QList<bool> results;
};

}  // namespace

class InviteFirstLaunchControllerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aConfirmedClipboardCodeIsBoundOnce() {
        Harness h(QStringLiteral("  abc234 "));
        InviteFirstLaunchController controller = h.controller();
        QVERIFY(!controller.hasStarted());
        quillory::test::run(controller.runOnce(QStringLiteral("tok")));
        QVERIFY(controller.hasStarted());
        // The blanks are gone and the letters are upper case before the user is asked, and the
        // same form is sent to the server below.
        QCOMPARE(h.asked, (QList<InviteAttributionCandidate>{{QStringLiteral("ABC234"), InviteAttributionSource::clipboard}}));
        QCOMPARE(h.repository->bindings,
                 (QList<QStringList>{{QStringLiteral("tok"), QStringLiteral("ABC234"), QStringLiteral("clipboard")}}));
        QCOMPARE(h.results, QList<bool>{true});
        QVERIFY(h.settled());

        // The same controller never runs twice in a process.
        quillory::test::run(controller.runOnce(QStringLiteral("tok")));
        // fetchInviteMe() logs one token per call, so a single entry shows that the second run
        // ended before it reached the server.
        QCOMPARE(h.repository->tokens.size(), 1);
    }

    void decisions_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<int>("answer");  // -1: dismissed
        QTest::addColumn<bool>("bindingFails");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("bindings");
        QTest::addColumn<QList<bool>>("results");
        QTest::newRow("declined") << QStringLiteral("ABC234") << 0 << false << true << 0 << QList<bool>{};
        QTest::newRow("dismissed") << QStringLiteral("ABC234") << -1 << false << true << 0 << QList<bool>{};
        // A refused binding is reported as false and is not left open: the common check at the end
        // of decisions() expects this row to be settled as well.
        QTest::newRow("binding fails") << QStringLiteral("ABC234") << 1 << true << true << 1 << QList<bool>{false};
        QTest::newRow("link on the clipboard") << QStringLiteral("https://q.example/?invite=xyz789") << 1 << false
                                               << true << 1 << QList<bool>{true};
        // Text that is not a code is never offered, and nothing goes to the server.
        QTest::newRow("other text") << QStringLiteral("Dear diary, my laptop is a Pro") << 1 << false << false << 0
                                    << QList<bool>{};
        // A null string marks a clipboard without text; decisions() turns it into nullopt.
        QTest::newRow("empty clipboard") << QString() << 1 << false << false << 0 << QList<bool>{};
    }
    void decisions() {
        QFETCH(QString, clipboard);
        QFETCH(int, answer);
        QFETCH(bool, bindingFails);
        QFETCH(bool, asked);
        QFETCH(int, bindings);
        QFETCH(QList<bool>, results);
        // Table values become optionals here: an answer of -1 gives nullopt, 0 gives false and 1
        // gives true.
        Harness h(clipboard.isNull() ? std::nullopt : std::optional<QString>(clipboard),
                  answer < 0 ? std::nullopt : std::optional<bool>(answer == 1));
        h.repository->bindingFails = bindingFails;
        InviteFirstLaunchController controller = h.controller();
        quillory::test::run(controller.runOnce(QStringLiteral("tok")));
        QCOMPARE(!h.asked.isEmpty(), asked);
        QCOMPARE(h.repository->bindings.size(), bindings);
        QCOMPARE(h.results, results);
        // The fake counts a probe before it throws, so zero means the probe was not even
        // attempted.
        QCOMPARE(h.repository->probes, 0);
        QVERIFY(h.settled());

        // The next start asks nothing.
        Harness next(clipboard);
        // Only the flag is written, with no other trace of an earlier run, so it alone must stop
        // the new controller before the server and the clipboard.
        next.preferences.writeBool(SharedPreferencesInviteAttributionStore::settledKey(), true);
        InviteFirstLaunchController again = next.controller();
        quillory::test::run(again.runOnce(QStringLiteral("tok")));
        QVERIFY(next.repository->tokens.isEmpty());
        QCOMPARE(next.clipboard->reads, 0);
    }

    void settlesWithoutAskingWhenAlreadyDecided() {
        Harness linked(QStringLiteral("ABC234"));
        // The mark goes through a temporary store object, yet the controller's own store sees it,
        // because both work on linked.preferences. A handled deep link then settles the matter
        // before the server is asked.
        SharedPreferencesInviteAttributionStore(linked.preferences).markDeepLinkHandled();
        InviteFirstLaunchController first = linked.controller();
        quillory::test::run(first.runOnce(QStringLiteral("tok")));
        QVERIFY(linked.settled());
        QVERIFY(linked.repository->tokens.isEmpty());

        Harness bound(QStringLiteral("ABC234"));
        // Here the server's reply already names an inviter. The run has to fetch that reply first,
        // then settles without reading the clipboard or asking.
        bound.repository->meData.inviter = InviterInfo{QStringLiteral("u1"), {}, {}, {}};
        InviteFirstLaunchController second = bound.controller();
        quillory::test::run(second.runOnce(QStringLiteral("tok")));
        QVERIFY(bound.settled());
        QVERIFY(bound.asked.isEmpty());
        QCOMPARE(bound.clipboard->reads, 0);
    }

    void anOfflineCheckTriesAgainNextStart() {
        Harness h(QStringLiteral("ABC234"));
        h.repository->offline = true;
        InviteFirstLaunchController controller = h.controller();
        quillory::test::run(controller.runOnce(QStringLiteral("tok")));  // does not throw
        // Leaving the flag unset is what keeps the question open; settling here would lose the
        // invitation for good.
        QVERIFY(!h.settled());
        QVERIFY(h.asked.isEmpty());

        h.repository->offline = false;
        // A second controller is needed because the first one has already started and would not
        // run again. It shares the harness, so it sees the unset flag.
        InviteFirstLaunchController nextStart = h.controller();
        quillory::test::run(nextStart.runOnce(QStringLiteral("tok")));
        QCOMPARE(h.asked.size(), 1);
        QVERIFY(h.settled());
    }

    void aPreferenceThatCannotBeWrittenIsNotSettledSilently() {
        // Reads as empty and throws on write, so the controller finds nothing settled, goes
        // through its run and fails at the point of storing the outcome.
        class RefusingStore final : public platform::PreferenceStore {
        public:
            std::optional<QVariant> value(const QString&) const override { return std::nullopt; }
            QStringList keys() const override { return {}; }
            void write(const QString&, const QVariant&) override {
                throw platform::PreferenceWriteError(QStringLiteral("disk full"));
            }
            void remove(const QString&) override {}
            void clear() override {}
        } refusing;
        auto repository = std::make_shared<invite::test::FakeInviteRepository>();
        auto clipboard = std::make_shared<invite::test::FakeClipboard>(std::nullopt);
        InviteFirstLaunchController controller(
            repository, clipboard, SharedPreferencesInviteAttributionStore(refusing),
            [](InviteAttributionCandidate) -> QCoro::Task<std::optional<bool>> { co_return std::nullopt; },
            [](bool) {});
        // The write error must stay inside runOnce(); if it got out, it would end this test as an
        // unhandled exception.
        quillory::test::run(controller.runOnce(QStringLiteral("tok")));
        QVERIFY(controller.hasStarted());
        QCOMPARE(refusing.readBool(SharedPreferencesInviteAttributionStore::settledKey()), std::nullopt);
    }
};

QUILLORY_TEST_CLASS(InviteFirstLaunchControllerTest)
#include "invite_first_launch_controller_test.moc"
