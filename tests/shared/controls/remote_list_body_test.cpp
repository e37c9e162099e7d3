/*
 * Drives a RemoteListBody through its loading, empty, failed, content and signed-out states with a
 * server whose replies the test holds back. HeldServer records each request and suspends it on a
 * latch; answering or failing it by index lets the body's load go on. ShownBody wires the body to
 * a list of items and plays text steps, so the states table can order replies freely and check
 * which ones are dropped. The later tests cover the failure panel's lifetime, a notice pane shared
 * by several states, the signals, waiting on loaded, and a reply that comes after the body is
 * gone.
 */
#include "test_registry.h"

#include "latch.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/remote_list_body.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <deque>
#include <memory>
#include <stdexcept>

using namespace quillory;
using controls::RemoteListBody;

namespace remote_list_test {

struct Answer {
    QStringList items;
    bool more = false;
};

// A server whose every request waits until the test answers it, by its
// place in the order asked.
class HeldServer {
public:
    // Shared between the list of requests and the suspended coroutine, so the latch lives as long
    // as either needs it.
    struct Request {
        // The page number asked for, which is not the request's index: a failed page 2 asked for
        // again gives the numbers 1, 2, 2 at the indexes 0, 1, 2.
        int number = 0;
        test::Latch latch;
        // Still empty when the latch opens means that the request failed.
        std::optional<Answer> answer;
    };

    // A static coroutine that takes the server as a parameter. It runs up to the latch as soon as
    // it is called, so requests are recorded in the order they were asked.
    static QCoro::Task<Answer> ask(HeldServer* server, int number) {
        auto request = std::make_shared<Request>();
        request->number = number;
        server->requests.push_back(request);
        co_await request->latch.wait();
        // Thrown inside the coroutine, the error reaches whoever awaits the task, as a failed
        // network call would.
        if (!request->answer) throw std::runtime_error("refused");
        co_return *request->answer;
    }

    void answer(int index, int items, bool more) {
        Answer given;
        for (int item = 0; item < items; ++item) {
            given.items << QStringLiteral("r%1-%2").arg(index).arg(item);
        }
        given.more = more;
        // Set before the release, because the resumed request reads it and would otherwise throw
        // as refused.
        requests.at(index)->answer = given;
        requests.at(index)->latch.release();
    }
    void fail(int index) { requests.at(index)->latch.release(); }

    QList<int> numbersAsked() const {
        QList<int> numbers;
        for (const auto& request : requests) numbers << request->number;
        return numbers;
    }

    // Entries are only ever added, so an index used in a step keeps pointing to the same request.
    std::deque<std::shared_ptr<Request>> requests;
};

// A body over a scroll area of the items taken, and a sign-in switch.
struct ShownBody {
    // The server and the items are declared before the body because its callbacks reach them
    // through `this`.
    HeldServer server;
    QStringList items;
    bool signedIn = true;
    QScrollArea* content = new QScrollArea;
    std::unique_ptr<RemoteListBody> body;

    ShownBody() {
        RemoteListBody::Parts parts;
        parts.content = content;
        parts.loading = new controls::AppBusyIndicator(32);
        auto* signedOut = new QLabel(QStringLiteral("sign in"));
        parts.signedOut = signedOut;
        // Read through a callback, so changing the flag shows nothing until the body looks at it
        // again.
        parts.signedIn = [this] { return signedIn; };
        parts.hasContent = [this] { return !items.isEmpty(); };
        parts.emptyPanel = [] {
            auto* panel = new QLabel(QStringLiteral("nothing"));
            // The object name lets the states table tell which panel is on screen.
            panel->setObjectName(QStringLiteral("empty"));
            return panel;
        };
        parts.failurePanel = [](const std::exception_ptr& failure) {
            QString text;
            // An exception_ptr gives no access to its message, so it is rethrown and caught here.
            // For a request that was failed, the panel reads "refused".
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                text = QString::fromLatin1(error.what());
            }
            auto* panel = new QLabel(text);
            panel->setObjectName(QStringLiteral("failed"));
            return panel;
        };
        parts.pullArea = content;
        body = std::make_unique<RemoteListBody>(std::move(parts));
        body->resize(300, 400);
        body->show();
        // Setting the source already asks for page 1, so request 0 exists before the first step
        // runs.
        body->setSource<Answer>([this](int number) { return HeldServer::ask(&server, number); },
                                [this](Answer answer, int number) {
                                    // Page 1 replaces the list and later pages add to it. The old
                                    // items so stay until the new first page has really arrived.
                                    if (number == 1) items.clear();
                                    items += answer.items;
                                    // Tells the body whether a further page may be asked for.
                                    return answer.more;
                                });
    }

    // The body first, then every request still held ends, so none is left suspended.
    ~ShownBody() {
        body.reset();
        for (const auto& request : server.requests) request->latch.release();
    }

    // A drag of 80 px down from the content's top.
    void pull() {
        // A scroll area gets its mouse input through the viewport, so the drag is sent there and
        // not to the area itself.
        QWidget* viewport = content->viewport();
        const auto send = [viewport](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            // Sent and not posted, so the whole drag has been handled when pull returns.
            QCoreApplication::sendEvent(viewport, &event);
        };
        send(QEvent::MouseButtonPress, {20, 10}, Qt::LeftButton);
        send(QEvent::MouseMove, {20, 90}, Qt::LeftButton);
        // The buttons still held after a release are none, unlike in the two events before.
        send(QEvent::MouseButtonRelease, {20, 90}, Qt::NoButton);
    }

    // Runs one step: "answer I N [more]", "fail I", "more", "reload", "pull", "sign out".
    void run(const QString& step) {
        // Steps with arguments are matched by their first word, the others as a whole, since "sign
        // out" itself holds a blank. A fourth word after "answer" means that more pages follow.
        const QStringList words = step.split(QLatin1Char(' '));
        if (words[0] == QStringLiteral("answer")) {
            server.answer(words[1].toInt(), words[2].toInt(), words.size() > 3);
        } else if (words[0] == QStringLiteral("fail")) {
            server.fail(words[1].toInt());
        } else if (step == QStringLiteral("more")) {
            body->loadMore();
        } else if (step == QStringLiteral("reload")) {
            body->reload();
        } else if (step == QStringLiteral("pull")) {
            pull();
        } else if (step == QStringLiteral("sign out")) {
            signedIn = false;
            body->showState();
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
};

}  // namespace remote_list_test

using remote_list_test::ShownBody;

class RemoteListBodyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void states_data() {
        QTest::addColumn<QStringList>("steps");
        // Carried as an int, so the enum needs no metatype of its own.
        QTest::addColumn<int>("state");
        // Left empty where no panel name is to be checked.
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<int>("items");
        QTest::addColumn<QList<int>>("asked");
        using State = RemoteListBody::State;
        QTest::newRow("loading") << QStringList{} << int(State::loading) << QString() << 0 << QList<int>{1};
        QTest::newRow("empty") << QStringList{"answer 0 0"} << int(State::empty) << QStringLiteral("empty")
                               << 0 << QList<int>{1};
        QTest::newRow("failed, told by the page's panel")
            << QStringList{"fail 0"} << int(State::failed) << QStringLiteral("failed") << 0 << QList<int>{1};
        QTest::newRow("content") << QStringList{"answer 0 3"} << int(State::content) << QString() << 3
                                 << QList<int>{1};
        QTest::newRow("signed out, whatever the list holds")
            << QStringList{"answer 0 3", "sign out"} << int(State::signedOut) << QString() << 3
            << QList<int>{1};
        QTest::newRow("a further page appends") << QStringList{"answer 0 3 more", "more", "answer 1 2"}
                                                << int(State::content) << QString() << 5 << QList<int>{1, 2};
        QTest::newRow("no further page after the last")
            << QStringList{"answer 0 3", "more"} << int(State::content) << QString() << 3 << QList<int>{1};
        // The second "more" comes while page 2 is still held, so page 2 is asked for once and the
        // items stay at 3.
        QTest::newRow("one further page at a time")
            << QStringList{"answer 0 3 more", "more", "more"} << int(State::content) << QString() << 3
            << QList<int>{1, 2};
        QTest::newRow("a failed further page is asked for again")
            << QStringList{"answer 0 3 more", "more", "fail 1", "more", "answer 2 2"} << int(State::content)
            << QString() << 5 << QList<int>{1, 2, 2};
        // The reload makes request 0 stale. Its 5 items come after the 2 of request 1 and must not
        // replace them.
        QTest::newRow("a stale first page is dropped")
            << QStringList{"reload", "answer 1 2", "answer 0 5"} << int(State::content) << QString() << 2
            << QList<int>{1, 1};
        QTest::newRow("a stale failure is dropped")
            << QStringList{"reload", "answer 1 2", "fail 0"} << int(State::content) << QString() << 2
            << QList<int>{1, 1};
        // Request 1 is page 2 of the old round. Its 4 items arrive after the new first page and
        // must not be added to that page's single item.
        QTest::newRow("a further page overtaken by a reload is dropped")
            << QStringList{"answer 0 3 more", "more", "reload", "answer 2 1", "answer 1 4"}
            << int(State::content) << QString() << 1 << QList<int>{1, 2, 1};
        // Request 1 is still held here. With content on screen a reload does not go back to the
        // loading state, unlike the retry after a failure in the last row.
        QTest::newRow("a pull reloads and the content stays meanwhile")
            << QStringList{"answer 0 3", "pull"} << int(State::content) << QString() << 3 << QList<int>{1, 1};
        QTest::newRow("a pull's answer replaces the content")
            << QStringList{"answer 0 3", "pull", "answer 1 1"} << int(State::content) << QString() << 1
            << QList<int>{1, 1};
        // The list on screen is of the round before; a further page follows only a first page read again.
        QTest::newRow("no further page after a failed reload")
            << QStringList{"answer 0 3 more", "pull", "fail 1", "more"} << int(State::content) << QString() << 3
            << QList<int>{1, 1};
        QTest::newRow("a retry after a failure loads again")
            << QStringList{"fail 0", "reload"} << int(State::loading) << QString() << 0 << QList<int>{1, 1};
    }

    void states() {
        QFETCH(QStringList, steps);
        QFETCH(int, state);
        QFETCH(QString, shownName);
        QFETCH(int, items);
        QFETCH(QList<int>, asked);
        ShownBody shown;
        for (const QString& step : steps) shown.run(step);
        QCOMPARE(int(shown.body->state()), state);
        if (!shownName.isEmpty()) QCOMPARE(shown.body->currentWidget()->objectName(), shownName);
        if (state == int(RemoteListBody::State::content))
            QCOMPARE(shown.body->currentWidget(), shown.content);
        QCOMPARE(shown.items.size(), items);
        QCOMPARE(shown.server.numbersAsked(), asked);
    }

    void theFailurePanelGoesWhenTheNextStateShows() {
        ShownBody shown;
        shown.run(QStringLiteral("fail 0"));
        QVERIFY(shown.body->findChild<QLabel*>(QStringLiteral("failed")) != nullptr);
        QVERIFY(shown.body->failure() != nullptr);
        shown.run(QStringLiteral("reload"));
        // An answer without items leads to the empty state, so the failure panel has to give way
        // to another panel and not to the content.
        shown.run(QStringLiteral("answer 1 0"));
        // No event loop runs in between, so a panel left as a child until some later event would
        // still be found.
        QVERIFY(shown.body->findChild<QLabel*>(QStringLiteral("failed")) == nullptr);
        QVERIFY(shown.body->failure() == nullptr);
        QCOMPARE(shown.body->currentWidget()->objectName(), QStringLiteral("empty"));
    }

    // A page with one notice pane for all its states: the pane stays, filled
    // anew, and every view keeps its place in the stack.
    void oneNoticePaneServesEveryNoticeInItsPlace() {
        // The callbacks hold references to these two flags, so both are declared before the body
        // and outlive it.
        bool signedIn = false;
        bool filled = false;
        auto* notice = new QLabel;
        RemoteListBody::Parts parts;
        parts.content = new QLabel(QStringLiteral("list"));
        parts.loading = new QLabel(QStringLiteral("loading"));
        parts.signedIn = [&signedIn] { return signedIn; };
        parts.hasContent = [&filled] { return filled; };
        // A function in place of the fixed signedOut widget lets the pane be filled anew each time
        // the state is shown.
        parts.signedOutPanel = [notice] {
            notice->setText(QStringLiteral("sign in"));
            return notice;
        };
        parts.emptyPanel = [notice] {
            notice->setText(QStringLiteral("nothing"));
            return notice;
        };
        parts.failurePanel = [notice](const std::exception_ptr&) {
            notice->setText(QStringLiteral("failed"));
            return notice;
        };
        RemoteListBody body(std::move(parts));
        remote_list_test::HeldServer server;
        body.setSource<remote_list_test::Answer>(
            [&server](int number) { return remote_list_test::HeldServer::ask(&server, number); },
            [&filled](remote_list_test::Answer answer, int) {
                filled = !answer.items.isEmpty();
                return false;
            });
        QCOMPARE(body.state(), RemoteListBody::State::signedOut);
        QCOMPARE(body.currentWidget(), notice);
        QCOMPARE(body.currentIndex(), 1);
        signedIn = true;
        // Request 0 was made although the body opened signed out. Its failure makes the body read
        // signedIn again, so the pane turns from "sign in" to "failed".
        server.fail(0);
        QCOMPARE(body.currentWidget(), notice);
        QCOMPARE(notice->text(), QStringLiteral("failed"));
        body.reload();
        // Loading keeps index 0, the notice 1 and the content 2, whichever of them was shown
        // before.
        QCOMPARE(body.currentIndex(), 0);
        server.answer(1, 0, false);
        QCOMPARE(notice->text(), QStringLiteral("nothing"));
        QCOMPARE(body.currentIndex(), 1);
        body.reload();
        server.answer(2, 2, false);
        QCOMPARE(body.state(), RemoteListBody::State::content);
        QCOMPARE(body.currentIndex(), 2);
        // Three views in all: the pane was handed over for three different notices and still takes
        // a single place.
        QCOMPARE(body.count(), 3);
        for (const auto& request : server.requests) request->latch.release();
    }

    void theLoadingMoreSignalBracketsAFurtherPage() {
        ShownBody shown;
        QSignalSpy changes(shown.body.get(), &RemoteListBody::loadingMoreChanged);
        QSignalSpy settled(shown.body.get(), &RemoteListBody::settled);
        shown.run(QStringLiteral("answer 0 3 more"));
        shown.run(QStringLiteral("more"));
        QVERIFY(shown.body->isLoadingMore());
        shown.run(QStringLiteral("answer 1 1"));
        QVERIFY(!shown.body->isLoadingMore());
        // One change to true and one to false, both from page 2. Taking the first page must not
        // add a change of its own.
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.at(0).at(0).toBool(), true);
        QCOMPARE(changes.at(1).at(0).toBool(), false);
        // Both pages settle, the first as well as the further one.
        QCOMPARE(settled.size(), 2);
    }

    void loadedEndsOnceTheWantedFirstPageIsTaken() {
        ShownBody shown;
        bool ended = false;
        // The pointers are parameters and not captures, because a coroutine copies its parameters
        // into its frame while captures stay in the lambda object.
        const auto waitFor = [](RemoteListBody* body, bool* done) -> QCoro::Task<void> {
            QCoro::Task<void> loading = body->loaded();
            co_await loading;
            *done = true;
        };
        QCoro::Task<void> waiting = waitFor(shown.body.get(), &ended);
        // Makes request 0 stale before it is answered, so its 3 items must not end the wait.
        shown.run(QStringLiteral("reload"));
        shown.run(QStringLiteral("answer 0 3"));
        // Gives a wrongly queued resumption the chance to run before the flag is checked.
        QCoreApplication::processEvents();
        QVERIFY(!ended);
        shown.run(QStringLiteral("answer 1 2"));
        // Tried repeatedly because the waiting coroutine may resume only through the event loop.
        QTRY_VERIFY(ended);
        QCOMPARE(shown.items.size(), 2);
    }

    void aReplyAfterTheBodyClosedIsDropped() {
        ShownBody shown;
        QStringList* items = &shown.items;
        // Destroys the body while request 0 is suspended. The server and the items live on in
        // `shown`, so the late answer can be sent and its effect on the items checked.
        shown.body.reset();
        shown.server.answer(0, 3, false);
        QVERIFY(items->isEmpty());
    }
};

QUILLORY_TEST_CLASS(RemoteListBodyTest)
#include "remote_list_body_test.moc"
