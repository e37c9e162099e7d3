#pragma once
// The hand-off ticket client of the product's server, under
// "<base>/quillory/writing-handoff": create a ticket for a backed-up work,
// inspect one, consume one. The token is read at every call and never sent
// without a signed-in session ("auth_required", 401); it goes only to https
// or to http on this machine's loopback. Redirects are not followed, every
// request has one total time limit (TimeLimitError), and a reply counts only
// below 400 with "ok" true.
//
//     WritingHandoffRepository client(services);
//     const WritingHandoffTicket ticket = co_await client.create(anchor, chapterId, revision, workId);

#include "features/cloud_backup/domain/writing_handoff.h"

#include <QCoroTask>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quillory {
class SingleShotTimer;
}

namespace quillory::cloud_backup {

struct WritingHandoffRepositoryServices {
    std::function<QString()> apiBaseUrl;
    // The signed-in session's access token; none when signed out.
    std::function<std::optional<QString>()> accessToken;
    // The product's web site; ticket links lie on its host in the "www" form.
    QUrl webSite;
    // Qt timers when none are given.
    std::shared_ptr<SingleShotTimer> timers;
    std::chrono::milliseconds timeLimit{25000};
};

class WritingHandoffRepository final {
public:
    explicit WritingHandoffRepository(WritingHandoffRepositoryServices services);
    ~WritingHandoffRepository();
    WritingHandoffRepository(const WritingHandoffRepository&) = delete;
    WritingHandoffRepository& operator=(const WritingHandoffRepository&) = delete;

    QCoro::Task<WritingHandoffTicket> create(json::Json anchor, QString chapterId, QString revisionToken,
                                             QString workId);
    QCoro::Task<WritingHandoffDestination> inspect(QString token);
    QCoro::Task<void> consume(QString token);
    // Closes the client: later calls fail; the HTTP client itself goes with the repository.
    QCoro::Task<void> dispose();

    // The compact body of create: the ids and the four anchor values, defaults for absent or null ones.
    static QByteArray createBody(const json::Json& anchor, const QString& chapterId, const QString& revisionToken,
                                 const QString& workId);
    // The host ticket links must have: the web site's, with a leading "www" label.
    static QString ticketHost(const QUrl& webSite);

private:
    QCoro::Task<json::Json> request(QByteArray method, QString path, std::optional<QByteArray> body);

    WritingHandoffRepositoryServices services_;
    std::unique_ptr<QNetworkAccessManager> network_;
    bool closed_ = false;
};

}  // namespace quillory::cloud_backup
