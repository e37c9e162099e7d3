/*
 * Runs installer downloads against local servers and checks the file, the reported progress and
 * the kind and message of each failure. The fixture joins a routed HTTP server, a temporary folder
 * and a fixed clock, so the name of the downloaded file is known beforehand. A second, raw TCP
 * server sends answers that are chunked, cut short or left hanging. Failing downloads go through
 * one helper that turns the thrown error into plain values, after which the tests look for
 * leftover files. The last tables check the static URL rules with no server at all.
 */
#include "test_registry.h"

#include "local_http_server.h"
#include "task_runner.h"

#include "core/clock.h"
#include "features/settings/data/verified_installer_download.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <chrono>

using namespace quillory::settings;
using quillory::test::LocalHttpServer;
using quillory::test::run;

namespace {

class VidFixedClock final : public quillory::Clock {
public:
    // The time goes into the name of the installer, so a constant makes it
    // quillory-update-1700000000000.exe in each test.
    qint64 nowMs() const override { return 1'700'000'000'000; }
};

// The text is 22 bytes long, so the body comes to 2,200,000 bytes, which vidChunkedAnswer splits
// into eight chunks.
const QByteArray kVidInstaller = QByteArray("MZ verified installer ").repeated(100'000);

// Gives lower-case hex, the form in which the mismatch message is expected to show both digests.
QString vidSha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

struct VidFailure {
    // Stays -1 when the task ends without an UpdateInstallerError, so a download that wrongly
    // succeeds fails the comparison of kinds.
    int kind = -1;
    QString message;
};

// Runs the task to its end and catches UpdateInstallerError alone; another exception passes
// through to the test. The path returned by a successful download is dropped.
VidFailure vidFailureOf(QCoro::Task<QString> task) {
    try {
        run(std::move(task));
    } catch (const UpdateInstallerError& error) {
        return {int(error.kind()), error.message()};
    }
    return {};
}

// Answers every connection with fixed bytes, for bodies the library server
// cannot send: chunked, cut off, or stopping without an end.
class VidScriptedServer {
public:
    VidScriptedServer(QByteArray answer, bool closeAfter) : answer_(std::move(answer)), closeAfter_(closeAfter) {
        // No port is given, so the system picks a free one and url() has to ask the server for it.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // One signal may stand for several waiting connections, so the loop takes them until
            // none is left.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { replyTo(socket); });
            }
        });
    }

    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }

private:
    void replyTo(QTcpSocket* socket) {
        // A request head can arrive in pieces, so the bytes are gathered per socket until the
        // blank line that ends it. Once that line is there, further bytes are read and dropped,
        // which keeps the answer from being sent twice on one connection.
        QByteArray& head = heads_[socket];
        if (head.contains("\r\n\r\n")) {
            socket->readAll();
            return;
        }
        head += socket->readAll();
        if (!head.contains("\r\n\r\n")) {
            return;
        }
        socket->write(answer_);
        socket->flush();
        if (closeAfter_) {
            // Qt writes out the pending bytes before it closes the connection, so the client still
            // receives the whole answer.
            socket->disconnectFromHost();
        }
    }

    QTcpServer server_;
    QByteArray answer_;
    bool closeAfter_;
    QHash<QTcpSocket*, QByteArray> heads_;
};

// Builds a body without a Content-Length, so the receiver cannot know the total in advance. Each
// chunk starts with its size in hex: the 2,200,000 bytes of kVidInstaller become seven chunks of
// 300,000 (493e0) and one of 100,000 (186a0), and a chunk of size 0 ends the body.
QByteArray vidChunkedAnswer(const QByteArray& body) {
    QByteArray answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    for (qsizetype at = 0; at < body.size(); at += 300'000) {
        const QByteArray part = body.mid(at, 300'000);
        answer += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
    }
    return answer + "0\r\n\r\n";
}

// Promises 100,000 bytes and delivers 1,000. If the server then closes, the body is cut midway; if
// it keeps the connection open, the download waits for bytes that do not come.
QByteArray vidPartialAnswer() {
    return "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n" + QByteArray(1000, 'x');
}

struct VidDownloadFixture {
    VidDownloadFixture() {
        server.route(QStringLiteral("GET"), QStringLiteral("/Setup.exe"), [](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response{.status = 200, .body = kVidInstaller,
                                             .contentType = "application/octet-stream"};
        });
        server.route(QStringLiteral("GET"), QStringLiteral("/Created.exe"), [](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response{.status = 201, .body = kVidInstaller,
                                             .contentType = "application/octet-stream"};
        });
        // The target is plain http on another host, which the download must refuse rather than
        // request.
        server.route(QStringLiteral("GET"), QStringLiteral("/Moved.exe"), [](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response{.status = 302, .body = {}, .contentType = "text/plain",
                                             .headers = {{"Location", "http://dl.example.test/Setup.exe"}}};
        });
    }

    QString url(const QString& path) const { return server.baseUrl().resolved(QUrl(path)).toString(); }
    // Hidden entries count too, so a leftover partial file under a hidden name would also be
    // noticed.
    bool folderIsEmpty() const { return QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    LocalHttpServer server;
    QTemporaryDir folder;
    VidFixedClock clock;
    // Built from folder and clock, so it has to be declared after both: members are initialised in
    // the order of their declaration.
    VerifiedInstallerDownload downloads{folder.path(), clock};
};

}  // namespace

class VerifiedInstallerDownloadTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void progressRisesToOne_data() {
        QTest::addColumn<bool>("chunked");
        QTest::newRow("with a length") << false;
        QTest::newRow("chunked") << true;
    }
    void progressRisesToOne() {
        QFETCH(bool, chunked);
        VidDownloadFixture fixture;
        // The server closes after the last chunk, in line with the Connection: close header of the
        // answer.
        VidScriptedServer chunkedServer(vidChunkedAnswer(kVidInstaller), true);
        const QString url = chunked ? chunkedServer.url(QStringLiteral("/Setup.exe"))
                                    : fixture.url(QStringLiteral("/Setup.exe"));
        QList<double> reported;
        const QString file = run(fixture.downloads.download(url, vidSha256(kVidInstaller),
                                                            [&reported](double fraction) { reported << fraction; }));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), kVidInstaller);
        QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("quillory-update-1700000000000.exe"));
        if (chunked) {
            // Without a length no fraction can be worked out on the way, so the one report is the
            // final 1.0.
            QCOMPARE(reported, QList<double>{1.0});
        } else {
            QVERIFY(!reported.isEmpty());
            QCOMPARE(reported.constLast(), 1.0);
            // The search looks for a neighbour pair whose left value is greater than or equal to
            // the right one, and finding none means that progress rises strictly. The reports 0.3,
            // 0.6, 1.0 pass, while 0.3, 0.3, 1.0 would fail.
            QVERIFY(std::adjacent_find(reported.cbegin(), reported.cend(), std::greater_equal<double>()) ==
                    reported.cend());
            QVERIFY(reported.constFirst() > 0.0);
            QCOMPARE(fixture.server.requests().constFirst().headers.value(QStringLiteral("user-agent")),
                     QStringLiteral("Quillory-Updater"));
        }
    }

    void aDigestWithBlanksAndUpperCaseMatches() {
        VidDownloadFixture fixture;
        // The digest gets blanks and a tab around it and upper-case letters, so it matches only if
        // the download trims it and ignores case.
        const QString announced = QStringLiteral(" \t") + vidSha256(kVidInstaller).toUpper() + QStringLiteral("  ");
        const QString file = run(fixture.downloads.download(fixture.url(QStringLiteral("/Setup.exe")), announced, {}));
        QVERIFY(QFileInfo::exists(file));
    }

    void failuresLeaveNoFile_data() {
        QTest::addColumn<QString>("answer");  // "" = the library server
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");  // its beginning
        const QString right = vidSha256(kVidInstaller);
        const int download = int(UpdateInstallerError::Kind::Download);
        // The port differs from run to run, so the expected text stops right before it and the
        // test compares beginnings.
        QTest::newRow("404") << "" << "/Missing.exe" << right << download << "HTTP 404 for http://127.0.0.1:";
        QTest::newRow("201") << "" << "/Created.exe" << right << download << "HTTP 201 for http://127.0.0.1:";
        QTest::newRow("mismatch") << "" << "/Setup.exe" << vidSha256("other") << int(UpdateInstallerError::Kind::Checksum)
                                  << "sha256 mismatch: expected " + vidSha256("other") + ", got " + right;
        QTest::newRow("redirect to plain http elsewhere") << "" << "/Moved.exe" << right << download
                                                          << "redirect refused: http://dl.example.test/Setup.exe";
        // Any text begins with an empty string, so this row fixes the kind alone. The test still
        // demands that the message is not empty.
        QTest::newRow("body cut midway") << "cut" << "/Setup.exe" << right << download << "";
        QTest::newRow("stall") << "stall" << "/Setup.exe" << right << download << "download stalled";
    }
    void failuresLeaveNoFile() {
        QFETCH(QString, answer);
        QFETCH(QString, path);
        QFETCH(QString, sha256);
        QFETCH(int, kind);
        QFETCH(QString, message);
        VidDownloadFixture fixture;
        // Closes for the "cut" row and stays open otherwise. Rows with an empty answer column do
        // not contact this server, because the URL then comes from the fixture.
        VidScriptedServer partial(vidPartialAnswer(), answer == QLatin1String("cut"));
        // Kept short so that the stalled row ends after about 300 ms without data.
        fixture.downloads.setTransferTimeout(std::chrono::milliseconds(300));
        const QString url = answer.isEmpty() ? fixture.url(path) : partial.url(path);
        const VidFailure failure = vidFailureOf(fixture.downloads.download(url, sha256, {}));
        QCOMPARE(failure.kind, kind);
        QVERIFY2(failure.message.startsWith(message), qPrintable(failure.message));
        QVERIFY(!failure.message.isEmpty());
        // Holds for the mismatch row too, where the whole body arrived before its digest could be
        // judged: the file must be gone by the time the error reaches the caller.
        QVERIFY(fixture.folderIsEmpty());
    }

    void refusedBeforeAnythingIsSent_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        const QString right = vidSha256(kVidInstaller);
        const int checksum = int(UpdateInstallerError::Kind::Checksum);
        QTest::newRow("http to another host") << "http://dl.example.test/Setup.exe" << right
                                              << int(UpdateInstallerError::Kind::Download)
                                              << "insecure update url: http://dl.example.test/Setup.exe";
        QTest::newRow("no scheme") << "Setup.exe" << right << int(UpdateInstallerError::Kind::Download)
                                   << "invalid update url: Setup.exe";
        // Three unusable digests share one message: blanks alone, 63 characters instead of 64, and
        // 64 characters that are not hex digits.
        QTest::newRow("missing digest") << "/Setup.exe" << "  " << checksum << "sha256 missing";
        QTest::newRow("short digest") << "/Setup.exe" << right.left(63) << checksum << "sha256 missing";
        QTest::newRow("not hex") << "/Setup.exe" << QString(64, u'g') << checksum << "sha256 missing";
    }
    void refusedBeforeAnythingIsSent() {
        QFETCH(QString, url);
        QFETCH(QString, sha256);
        QFETCH(int, kind);
        QFETCH(QString, message);
        VidDownloadFixture fixture;
        // Rows that begin with a slash are resolved against the fixture's server; the others are
        // passed on as they stand.
        const QString link = url.startsWith(u'/') ? fixture.url(url) : url;
        const VidFailure failure = vidFailureOf(fixture.downloads.download(link, sha256, {}));
        QCOMPARE(failure.kind, kind);
        QCOMPARE(failure.message, message);
        // A bad digest must be noticed before the request, so the server has seen nothing even in
        // the rows whose URL points at it.
        QVERIFY(fixture.server.requests().isEmpty());
        QVERIFY(fixture.folderIsEmpty());
    }

    void aFilePlantedAtTheNameIsNotWrittenThrough() {
        VidDownloadFixture fixture;
        // The fixed clock lets the test occupy the very name that the download is going to pick.
        const QString planted = QDir(fixture.folder.path()).filePath(QStringLiteral("quillory-update-1700000000000.exe"));
        QFile file(planted);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("planted");
        file.close();
        const VidFailure failure = vidFailureOf(
            fixture.downloads.download(fixture.url(QStringLiteral("/Setup.exe")), vidSha256(kVidInstaller), {}));
        // The taken name must end the download with an error, and the bytes already in the file
        // must remain. Overwriting them or writing through the existing file would both fail here.
        QCOMPARE(failure.kind, int(UpdateInstallerError::Kind::Download));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("planted"));
    }

    void redirectsStaySecure_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https to https") << "https://a.test/x.exe" << "https://cdn.test/x.exe" << true;
        // The target is handed over unresolved, so the check has to read "/y.exe" relative to the
        // https address it came from.
        QTest::newRow("https to a relative path") << "https://a.test/x.exe" << "/y.exe" << true;
        QTest::newRow("https to http") << "https://a.test/x.exe" << "http://cdn.test/x.exe" << false;
        // Plain http is accepted on loopback only when the redirect also starts there. Coming from
        // https it counts as a step down, even to the same machine.
        QTest::newRow("https to loopback http") << "https://a.test/x.exe" << "http://127.0.0.1:8/x.exe" << false;
        QTest::newRow("loopback to loopback") << "http://127.0.0.1:8/x.exe" << "http://localhost:9/x.exe" << true;
        QTest::newRow("loopback to https") << "http://127.0.0.1:8/x.exe" << "https://cdn.test/x.exe" << true;
        QTest::newRow("loopback to http elsewhere") << "http://127.0.0.1:8/x.exe" << "http://cdn.test/x.exe" << false;
        QTest::newRow("to a file") << "https://a.test/x.exe" << "file:///tmp/x.exe" << false;
    }
    void redirectsStaySecure() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, allowed);
        QCOMPARE(VerifiedInstallerDownload::redirectStaysSecure(QUrl(from), QUrl(to)), allowed);
    }

    void supportsSilentUpdate_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("supported");
        // The path alone decides, without regard to case: "/Setup.EXE" counts although a query
        // follows, whereas "/get" does not, although its query ends in ".exe".
        QTest::newRow("upper-case exe with a query") << "https://dl.test/Setup.EXE?sig=1" << true;
        QTest::newRow("exe") << "https://dl.test/a/setup.exe" << true;
        QTest::newRow("zip") << "https://dl.test/setup.zip" << false;
        QTest::newRow("exe only in the query") << "https://dl.test/get?file=a.exe" << false;
        QTest::newRow("short path") << "https://dl.test/" << false;
        QTest::newRow("bare word") << "exe" << false;
        QTest::newRow("unparsable") << "http://[::1" << false;
    }
    void supportsSilentUpdate() {
        QFETCH(QString, url);
        QFETCH(bool, supported);
        QCOMPARE(VerifiedInstallerDownload::supportsSilentUpdate(url), supported);
    }
};

QUILLORY_TEST_CLASS(VerifiedInstallerDownloadTest)
#include "verified_installer_download_test.moc"
