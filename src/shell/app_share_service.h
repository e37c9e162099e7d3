#pragma once
// Hands a text, a link or files to the system's share facility. On the
// desktop that is the mail program: a mailto link for text, the desktop
// portal's Email for files. Sharing never fails: the outcome is a ShareResult,
// and Unavailable tells the caller to keep the files another way.

#include <QCoroTask>
#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QUrl;

namespace quillory::app {

enum class SharePayloadType { Text, Link, File };
enum class ShareResult { Success, Dismissed, Unavailable };

struct SharePayload {
    std::optional<QString> text;  // the message, or the title of a link
    SharePayloadType type = SharePayloadType::Text;
    std::optional<QString> subject;
    std::optional<QString> url;  // the link of a link payload
    std::optional<QStringList> filePaths;
};

class AppShareService {
public:
    virtual ~AppShareService() = default;
    virtual QCoro::Task<ShareResult> share(SharePayload payload) = 0;
    virtual bool supportsWeChatSessionShare() const = 0;
    // Nothing when this build cannot share into a chat.
    virtual QCoro::Task<std::optional<ShareResult>> shareToWeChatSession(SharePayload payload) = 0;
    // Shows saved files in the file manager, where the user can pass them on;
    // false when nothing showed them.
    virtual QCoro::Task<bool> showInFileManager(QStringList paths) = 0;
};

// The message of a link: the URL when there is no title, the title when
// there is no URL, the URL once when both are equal, else title, line feed, URL.
QString composeLinkText(const QString& title, const QString& url);

class PlatformAppShareService final : public AppShareService {
public:
    // Asks the system to open a link; true when it did.
    using Opener = std::function<bool(const QUrl&)>;

    // desktopBus: where the portal and the file manager answer (none by default).
    PlatformAppShareService(Opener opener, const QString& weChatAppId, const QString& webPageUrl,
                            QDBusConnection desktopBus = QDBusConnection(QString()));

    QCoro::Task<ShareResult> share(SharePayload payload) override;
    // Sharing into chats stays off in this build.
    bool supportsWeChatSessionShare() const override { return false; }
    QCoro::Task<std::optional<ShareResult>> shareToWeChatSession(SharePayload payload) override;
    QCoro::Task<bool> showInFileManager(QStringList paths) override;

    const QString& weChatAppId() const { return weChatAppId_; }
    const QString& webPageUrl() const { return webPageUrl_; }

private:
    ShareResult shareMessage(const QString& message, const std::optional<QString>& subject) const;

    Opener opener_;
    QDBusConnection desktopBus_;
    QString weChatAppId_;
    QString webPageUrl_;
};

}  // namespace quillory::app
