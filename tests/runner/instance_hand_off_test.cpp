/*
 * Runs both ends of a hand-off over a local socket: a worker thread plays the later start with
 * handArgumentsToRunningInstance, while the test's thread holds the InstanceHandOffServer and
 * turns its event loop so that it can answer. Socket names are paths in one temporary folder, a
 * different one for each test. The last test uses no socket: it feeds HostDeepLinks directly and
 * checks its queue through a C-style listener, whose calls land in a list shared by the process
 * and cleared before each test.
 */
#include "test_registry.h"

#include "host_deep_links.h"
#include "instance_hand_off.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quillory::host;

namespace {

// The later start's side runs blocking, as in a real second process, so it
// goes on a thread of its own while this one serves.
bool handOffFromAnotherThread(const QString& name, const QStringList& arguments) {
    // -1 means the call has not returned yet, 0 that nobody took the arguments, 1 that they were
    // taken. The wait below depends on -1 never being a result.
    std::atomic<int> taken = -1;
    std::unique_ptr<QThread> thread(
        QThread::create([&] { taken = handArgumentsToRunningInstance(name, arguments) ? 1 : 0; }));
    thread->start();
    // The server answers on this thread's event loop.
    if (!QTest::qWaitFor([&taken] { return taken != -1; }, 20000)) return false;
    // The result is stored shortly before the thread ends, so the thread is joined before the
    // unique_ptr deletes it; Qt does not allow a running QThread to be destroyed.
    thread->wait();
    return taken == 1;
}

// The listener is a plain function pointer and can capture nothing, so its calls are collected in
// a static list instead of a local one.
std::vector<QStringList>& delivered() {
    static std::vector<QStringList> lists;
    return lists;
}

void recordDelivery(void*, const char* const* arguments, std::int32_t count) {
    QStringList list;
    for (std::int32_t i = 0; i < count; ++i) {
        list << QString::fromUtf8(arguments[i]);
    }
    delivered().push_back(list);
}

}  // namespace

class InstanceHandOffTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    QString nameFor(const char* test) const { return folder_.filePath(QString::fromLatin1(test)); }

private Q_SLOTS:
    void init() { delivered().clear(); }

    void argumentsReachTheRunningInstanceWhole_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("a link") << QStringList{QStringLiteral("quillory://invite/AB12")};
        // An empty list must still arrive as one delivery: the callback runs once, with no
        // arguments.
        QTest::newRow("none") << QStringList{};
        // The empty argument has to keep its place between the other two. Qt compares a null
        // QString equal to an empty one, so this row checks position and count, not nullness.
        QTest::newRow("several, with an empty one and Chinese")
            << QStringList{QStringLiteral("--flag"), QString(), QStringLiteral("quillory://community/第一")};
    }
    void argumentsReachTheRunningInstanceWhole() {
        QFETCH(QStringList, arguments);
        std::vector<QStringList> arrived;
        InstanceHandOffServer server([&arrived](const QStringList& later) { arrived.push_back(later); });
        QVERIFY(server.listen(nameFor("whole")));
        QVERIFY(handOffFromAnotherThread(nameFor("whole"), arguments));
        // Waiting here keeps the event loop turning, so it does not matter whether the sender gets
        // its answer before or after the callback runs.
        QTRY_COMPARE(arrived.size(), std::size_t(1));
        QCOMPARE(arrived.front(), arguments);
    }

    void withoutARunningInstanceNothingIsTaken() {
        QVERIFY(!handArgumentsToRunningInstance(nameFor("nobody"), {QStringLiteral("quillory://invite/AB12")}));
    }

    void onlyThisUserCanReachTheSocket() {
        InstanceHandOffServer server([](const QStringList&) {});
        QVERIFY(server.listen(nameFor("private")));
        const QFileInfo socket(nameFor("private"));
        QVERIFY(socket.exists());
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::WriteOther | QFile::ExeOther;
        // Owner bits are left out of the mask. The message is in hex because QFile's flags use one
        // hex digit per class of user: 0x44 would be readable by group and others.
        QVERIFY2((socket.permissions() & others) == 0, qPrintable(QString::number(socket.permissions(), 16)));
    }

    void aLeftOverSocketIsTakenOverAndALiveOneIsNot() {
        // A socket file nobody listens on, as an instance that was killed leaves it.
        const QByteArray path = QFile::encodeName(nameFor("left"));
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(descriptor >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // qstrncpy cuts a path that is too long and still terminates it. The file would then be
        // bound under another name, and the existence check below would stop the test.
        qstrncpy(address.sun_path, path.constData(), sizeof(address.sun_path));
        QCOMPARE(::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        ::close(descriptor);
        // Closing the descriptor does not remove the file that bind created, so the name stays
        // taken with nobody behind it.
        QVERIFY(QFileInfo::exists(nameFor("left")));

        std::vector<QStringList> arrived;
        InstanceHandOffServer server([&arrived](const QStringList& later) { arrived.push_back(later); });
        QVERIFY(server.listen(nameFor("left")));
        QVERIFY(handOffFromAnotherThread(nameFor("left"), {QStringLiteral("quillory://invite")}));
        QTRY_COMPARE(arrived.size(), std::size_t(1));
        // One that answers keeps its name.
        InstanceHandOffServer rival([](const QStringList&) {});
        // The rival's callback discards what it gets, so the second entry in `arrived` proves that
        // the first server still owns the name after the failed attempt.
        QVERIFY(!rival.listen(nameFor("left")));
        QVERIFY(handOffFromAnotherThread(nameFor("left"), {}));
        QTRY_COMPARE(arrived.size(), std::size_t(2));
    }

    void aMessageThatIsNoHandOffIsDropped() {
        std::vector<QStringList> arrived;
        InstanceHandOffServer server([&arrived](const QStringList& later) { arrived.push_back(later); });
        QVERIFY(server.listen(nameFor("garbage")));
        QLocalSocket socket;
        socket.connectToServer(nameFor("garbage"));
        // The kernel completes a connection to a listening Unix socket by itself, so this blocking
        // wait succeeds although the server shares the thread.
        QVERIFY(socket.waitForConnected(5000));
        socket.write(QByteArray(16, '\x7f'));
        // The server has to close the connection itself. Polling serves both ends, since client
        // and server live on this thread.
        QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
        QVERIFY(arrived.empty());
        // The server still serves the next start.
        QVERIFY(handOffFromAnotherThread(nameFor("garbage"), {QStringLiteral("quillory://invite")}));
        QTRY_COMPARE(arrived.size(), std::size_t(1));
    }

    void argumentsWaitForTheApplicationsListenerInTheirOrder() {
        HostDeepLinks links;
        links.deliver({QStringLiteral("quillory://invite/A")});
        links.deliver({QStringLiteral("quillory://invite/B"), QStringLiteral("x")});
        QuilloryDeepLinks* capability = links.capability();
        capability->setListener(capability->context, &recordDelivery, nullptr);
        // No event loop turns between setListener and this comparison, so the queue must be handed
        // over during the call, one listener call per deliver and oldest first.
        QCOMPARE(delivered(), (std::vector<QStringList>{{QStringLiteral("quillory://invite/A")},
                                                        {QStringLiteral("quillory://invite/B"), QStringLiteral("x")}}));
        links.deliver({QStringLiteral("quillory://invite/C")});
        QCOMPARE(delivered().size(), std::size_t(3));
        // Without a listener (the application stopped) they wait again.
        capability->setListener(capability->context, nullptr, nullptr);
        // D is held inside `links`, so the count stays at the three deliveries made while a
        // listener was set.
        links.deliver({QStringLiteral("quillory://invite/D")});
        QCOMPARE(delivered().size(), std::size_t(3));
    }
};

QUILLORY_TEST_CLASS(InstanceHandOffTest)
#include "instance_hand_off_test.moc"
