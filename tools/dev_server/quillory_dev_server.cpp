// The development server for walking every server-backed road by hand: the
// account, AI, message, invitation, growth, wallet, call, submission,
// community and store routes answered from the development seed, each
// request printed as it is answered, and faults on request. It is made of
// the tests' fakes (tests/support/development_server.h), so it speaks their
// contract, and it is built with the tests only.
//
//     build/tests/quillory_dev_server --port 8765 --fail /growth/me=503
//     QUILLORY_API_BASE_URL=http://127.0.0.1:8765/api/quillory build/Quillory

#include "development_server.h"
#include "fake_social_account_routes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <mutex>
#include <optional>

using quillory::test::DevelopmentFault;
using quillory::test::DevelopmentServer;

namespace {

std::mutex printing;

void printLine(const QString& line) {
    const std::lock_guard lock(printing);
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Every fault of the option, or nothing after telling what is wrong.
std::optional<QList<DevelopmentFault>> faultsOf(const QCommandLineParser& parser, const QString& option,
                                                DevelopmentFault::Kind kind) {
    QList<DevelopmentFault> faults;
    for (const QString& value : parser.values(option)) {
        std::optional<DevelopmentFault> fault = DevelopmentFault::parse(kind, value);
        if (!fault) {
            std::fprintf(stderr, "--%s: cannot read \"%s\"\n", qPrintable(option), qPrintable(value));
            return std::nullopt;
        }
        faults.append(*fault);
    }
    return faults;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Answers every road of the product from the development seed."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("The port on 127.0.0.1 (a free one when not given)."),
                      QStringLiteral("PORT")});
    parser.addOption({QStringLiteral("fail"), QStringLiteral("Answer the route with this status, e.g. /growth/me=503."),
                      QStringLiteral("ROUTE=STATUS")});
    parser.addOption({QStringLiteral("hold"), QStringLiteral("Hold the route's answers so many seconds."),
                      QStringLiteral("ROUTE=SECONDS")});
    parser.addOption({QStringLiteral("drop-after-send"),
                      QStringLiteral("Act on the route's requests, then drop the connection before the answer."),
                      QStringLiteral("ROUTE")});
    parser.process(app);

    DevelopmentServer::Options options;
    if (parser.isSet(QStringLiteral("port"))) {
        bool ok = false;
        options.port = parser.value(QStringLiteral("port")).toInt(&ok);
        if (!ok || options.port < 1 || options.port > 65535) {
            std::fprintf(stderr, "--port: not a port: \"%s\"\n", qPrintable(parser.value(QStringLiteral("port"))));
            return 2;
        }
    }
    for (const auto& [option, kind] : {std::pair{QStringLiteral("fail"), DevelopmentFault::Kind::fail},
                                       std::pair{QStringLiteral("hold"), DevelopmentFault::Kind::hold},
                                       std::pair{QStringLiteral("drop-after-send"), DevelopmentFault::Kind::dropAfterSend}}) {
        const std::optional<QList<DevelopmentFault>> faults = faultsOf(parser, option, kind);
        if (!faults) return 2;
        options.faults += *faults;
    }
    options.log = printLine;

    std::optional<DevelopmentServer> server;
    try {
        server.emplace(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    printLine(QStringLiteral("QUILLORY_API_BASE_URL=") + server->apiBaseUrl());
    printLine(QStringLiteral("Sign in with %1 and any password.")
                  .arg(QString::fromStdString(quillory::test::developmentUser().value("email", std::string()))));
    // The fakes keep what they received; a long walk forgets it once a minute.
    QTimer forgetting;
    QObject::connect(&forgetting, &QTimer::timeout, [&server] { server->forgetRequests(); });
    forgetting.start(std::chrono::minutes(1));
    return app.exec();
}
