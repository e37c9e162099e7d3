/*
 * Builds the hand-off snapshot in a fixed order and then exchanges it for a ticket URL.
 * Preparation requires an identity, flushes the editor, backs the work up and finally picks the
 * writing position. Because the user can act during each wait, the active work is checked after
 * the flush and the identity again after the backup.
 */
#include "features/desktop/application/desktop_writing_handoff.h"

#include "core/app_error.h"
#include "core/json.h"
#include "features/editor/data/writing_session.h"
#include "features/editor/data/writing_session_store.h"

namespace quillory::desktop {
namespace {

// A missing callback, no id and a blank id all become an empty string, which the caller treats as
// signed out.
QString handoffIdentity(const DesktopWritingHandoffServices& services) {
    const std::optional<QString> id = services.identityId ? services.identityId() : std::nullopt;
    return id.value_or(QString()).trimmed();
}

}  // namespace

QCoro::Task<WritingHandoffSnapshot> prepareDesktopWritingHandoff(DesktopWritingHandoffServices services,
                                                                 QString workId, QString chapterId) {
    const QString account = handoffIdentity(services);
    if (account.isEmpty()) throw StateError(QStringLiteral("请先登录后再同步。"));
    QCoro::Task<bool> flushing = services.flush();
    if (!co_await flushing) throw StateError(QStringLiteral("编辑器尚未保存成功，请重试。"));
    // Checked after the flush, which may have suspended for a while, and before the backup, so no
    // backup starts for a work that has been left.
    if (!services.isActiveWork(workId)) throw StateError(QStringLiteral("当前作品已切换，请重新打开同步。"));
    QCoro::Task<std::optional<QString>> backingUp = services.backupForHandoff(workId);
    const std::optional<QString> token = co_await backingUp;
    // The revision token belongs to the backup just made, so it must not be paired with an account
    // that signed in meanwhile.
    if (handoffIdentity(services) != account) throw StateError(QStringLiteral("登录账户已改变，请重新同步。"));
    if (!token || token->trimmed().isEmpty()) {
        throw StateError(QStringLiteral("云端备份没有返回版本号，请重新同步。"));
    }

    WritingHandoffSnapshot snapshot{.workId = workId, .chapterId = chapterId, .revisionToken = *token};
    std::optional<chapter_page::WritingSession> session;
    if (services.sessions) {
        QCoro::Task<std::optional<chapter_page::WritingSession>> reading = services.sessions->read(workId);
        session = co_await reading;
    }
    // A session saved in another chapter would point the phone to the wrong text; the requested
    // chapter's start is used instead.
    if (session && session->chapterId == chapterId) {
        snapshot.anchor = session->toJson();
    } else {
        json::Json start = json::Json::object();
        start["workId"] = json::toUtf8(workId);
        start["chapterId"] = json::toUtf8(chapterId);
        start["nodePath"] = json::Json::array();
        start["cursorOffset"] = 0;
        start["paragraphAnchor"] = "";
        snapshot.anchor = std::move(start);
    }
    co_return snapshot;
}

QCoro::Task<QString> linkDesktopWritingHandoff(DesktopWritingHandoffServices services,
                                               WritingHandoffSnapshot snapshot) {
    QCoro::Task<QString> creating = services.createTicket(std::move(snapshot));
    const QString url = co_await creating;
    co_return url;
}

}  // namespace quillory::desktop
