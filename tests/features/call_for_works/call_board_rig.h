/*
 * Gives page tests a calls server whose content they can change while it runs. The route handlers
 * and the test share one Board, and each answer is worked out from it when the request comes in,
 * so a change shows in the next answer. List entries are generated from a source and an index,
 * while details come only from the calls the test stored by id. A test fills the board, signs in
 * if it needs to, passes services() to a page, and then reads snacks and pushes.
 */
#pragma once
// A calls board against FakeSocialServer for the page tests: the scripted
// board (calls by source, paged, with an optional total), the dictionary and
// a call per id, the repository over a real social client, and the page
// services whose snack bars and pushes the test reads.

#include "fake_social_server.h"

#include "features/call_for_works/data/quillory_call_repository.h"
#include "features/call_for_works/presentation/call_page_parts.h"
#include "features/social_core/data/quillory_social_client.h"
#include "shared/images/image_loader.h"
#include "l10n/app_localizations.h"

#include <QBuffer>
#include <QImage>
#include <QMutex>
#include <QNetworkAccessManager>

#include <memory>

namespace call_board_rig {

using namespace quillory;
using test::FakeSocialServer;

// What a refused request reads as on the calls' pages.
inline QString refusedLine() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    return texts.socialErrorRefusedTitle() + u' ' + texts.socialErrorRefusedAdvice();
}

// The index chooses the variant, so a test knows what each row looks like. Index 0 is a favourite
// and, on platform, has a verified publisher; index 1 has no deadline; indexes 2, 5, 8 and so on
// are closed, since their remainder by 3 is 2.
inline json::Json callJson(const QString& id, const QString& source, int index) {
    json::Json call{{"id", json::toUtf8(id)},
                    {"source", json::toUtf8(source)},
                    {"status", index % 3 == 2 ? "closed" : "open"},
                    {"title", json::toUtf8(source == u"platform" ? QStringLiteral("长篇悬疑征稿 %1").arg(index)
                                                                 : QStringLiteral("青岚文学季刊征稿 %1").arg(index))},
                    {"summary", "面向原创长篇，欢迎投递未发表的作品。"},
                    {"deadline", index == 1 ? json::Json(nullptr) : json::Json("2026-09-30")},
                    {"isFavorited", index == 0}};
    // Platform calls carry a publisher with a trust level, and requirements. Calls from another
    // source carry a site name, a source address and a fetch time instead.
    if (source == u"platform") {
        call["publisher"] = {{"displayName", index == 0 ? "山月出版社" : "林间"},
                             {"trustLevel", index == 0 ? "verified" : "normalUser"},
                             {"userId", "u9"}};
        call["requirement"] = {{"genres", {"悬疑", "推理", "都市"}}, {"minWordCount", 100000}};
    } else {
        // At index 1 the display name is empty, so only externalSiteName is left to name the
        // publisher.
        call["publisher"] = {{"displayName", index == 1 ? "" : "文学港"}, {"externalSiteName", "文学港"}};
        call["sourceUrl"] = "https://example.org/call";
        call["fetchedAt"] = "2026-06-20T09:00:00";
    }
    call["interaction"] = {{"canComment", true}, {"canReport", true}, {"canEdit", false}};
    return call;
}

struct Board {
    // Held by the list, dictionary and detail handlers for as long as they read the board.
    QMutex lock;
    // Calls per source; a source missing answers with none.
    QHash<QString, int> counts;
    // When false, the list answer leaves total out, so a page has to manage without knowing how
    // many calls there are.
    bool withTotal = true;
    json::Json dictionary = json::Json::object();
    QHash<QString, json::Json> calls;  // by id, for the detail
    // The verified publisher's logo.
    QString logo;
};

// Holds everything a page needs, plus the records the test reads afterwards. It must outlive the
// pages made with its services.
struct BoardRig {
    BoardRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          repository(std::make_shared<calls::QuilloryCallRepository>(client)),
          images(std::make_shared<images::ImageLoader>(network, QStringList(), QString())) {
        // The handlers capture this shared pointer rather than the rig, so the board lives as long
        // as any of them does.
        std::shared_ptr<Board> held = board;
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/call"),
                       [held](const FakeSocialServer::Request& request, int) {
                           QMutexLocker locker(&held->lock);
                           const QString source = request.queryValue(QStringLiteral("source")).value_or(QString());
                           const int count = held->counts.value(source);
                           // A request without page or pageSize is read as page 1 with 20 calls.
                           const int page = request.queryValue(QStringLiteral("page")).value_or(u"1"_qs).toInt();
                           const int size = request.queryValue(QStringLiteral("pageSize")).value_or(u"20"_qs).toInt();
                           json::Json items = json::Json::array();
                           // With 25 calls and a size of 20, page 2 covers indexes 20 to 24 and
                           // gives five items. Page 3 would start at 40, past the count, and gives
                           // an empty list rather than an error.
                           for (int i = (page - 1) * size; i < std::min(count, page * size); ++i) {
                               json::Json call = callJson(QStringLiteral("%1-%2").arg(source).arg(i), source, i);
                               // True only for platform index 0. The default value is needed
                               // because calls from other sources have no trustLevel. The
                               // organization is added here and not in callJson, since its logo
                               // comes from the board.
                               if (call["publisher"].value("trustLevel", "") == "verified") {
                                   call["publisher"]["organization"] = {{"name", "山月出版社"},
                                                                        {"categoryLabel", "出版社"},
                                                                        {"logoUrl", json::toUtf8(held->logo)}};
                               }
                               items.push_back(std::move(call));
                           }
                           json::Json body{{"items", items}, {"page", page}, {"pageSize", size}};
                           // The number of calls in the whole source, not on this page.
                           if (held->withTotal) body["total"] = count;
                           return FakeSocialServer::ok(body);
                       });
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/call/dictionary"),
                       [held](const FakeSocialServer::Request&, int) {
                           QMutexLocker locker(&held->lock);
                           return FakeSocialServer::ok(held->dictionary);
                       });
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/call/:id"),
                       [held](const FakeSocialServer::Request& request, int) {
                           QMutexLocker locker(&held->lock);
                           const QString id = request.parameters.value(QStringLiteral("id"));
                           // Calls seen in the list are not found here unless the test also stored
                           // them in calls.
                           if (!held->calls.contains(id)) return FakeSocialServer::error(404, "not_found", "征稿不存在");
                           return FakeSocialServer::item(held->calls.value(id));
                       });
        // The one route registered with signedIn access, so a test calls signIn before using it.
        server.respond(QStringLiteral("POST"), QStringLiteral("/social/call/:id/favorite"),
                       [](const FakeSocialServer::Request& request, int) {
                           // Rebuilds the call from its id: platform-3 gives the source platform,
                           // the part before the first hyphen, while the index is fixed at 5. The
                           // new title shows whether a page took over the returned call. Nothing
                           // is stored, so a later list read gives the old favourite state again.
                           json::Json call = callJson(request.parameters.value(QStringLiteral("id")),
                                                      request.parameters.value(QStringLiteral("id")).section(u'-', 0, 0), 5);
                           call["isFavorited"] = request.body.value("favorited", false);
                           call["title"] = "已更新";
                           return FakeSocialServer::item(call);
                       },
                       FakeSocialServer::Access::signedIn);
        // Draws a small one-colour PNG in memory, so no image file is needed. Saving must come
        // before the route is registered, because the handler keeps its own copy of the bytes.
        QImage logo(32, 32, QImage::Format_ARGB32);
        logo.fill(QColor(0xC0, 0x5A, 0x2B));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        server.respond(QStringLiteral("GET"), QStringLiteral("/logo.png"), [png](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::raw(200, png, "image/png");
        });
    }

    void signIn() {
        server.signIn(*session.controller, QStringLiteral("u1"));
        server.clearRequests();
    }

    // Until this is called the logo address is empty, and the verified publisher is sent without a
    // usable logo.
    void setLogo() { board->logo = logoUrl(); }

    QString logoUrl() const { return server.apiBaseUrl() + QStringLiteral("/logo.png"); }

    calls::CallPageServices services() {
        calls::CallPageServices services;
        services.repository = repository;
        services.images = images;
        // Records a push as one line: the name, then the path values, then the query, for instance
        // detail id=7 tab=2. Query pairs keep their order, but path is a QHash, so with several
        // path values their order is not fixed.
        services.push = [this](const QString& name, const QHash<QString, QString>& path,
                               const QList<std::pair<QString, QString>>& query) {
            QString text = name;
            for (auto it = path.begin(); it != path.end(); ++it) text += u' ' + it.key() + u'=' + it.value();
            for (const auto& [key, value] : query) text += u' ' + key + u'=' + value;
            pushes.append(text);
        };
        services.snack = [this](const QString& text) { snacks.append(text); };
        return services;
    }

    // The order matters for construction: the board exists before the constructor body shares it
    // with the handlers, the server before the session, and network before images, which is built
    // from it.
    std::shared_ptr<Board> board = std::make_shared<Board>();
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<calls::QuilloryCallRepository> repository;
    QNetworkAccessManager network;
    std::shared_ptr<images::ImageLoader> images;
    QStringList snacks;
    QStringList pushes;
};

}  // namespace call_board_rig
