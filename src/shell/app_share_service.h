#pragma once
// Hands a text, a link or files to the system's share facility. On the
// desktop that is the mail program (through a mailto link); files cannot be
// shared. Sharing never fails: the outcome is a ShareResult.

#include <QCoroTask>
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
};

// The message of a link: the URL when there is no title, the title when
// there is no URL, the URL once when both are equal, else title, line feed, URL.
QString composeLinkText(const QString& title, const QString& url);

class PlatformAppShareService final : public AppShareService {
public:
    // Asks the system to open a link; true when it did.
    using Opener = std::function<bool(const QUrl&)>;

    PlatformAppShareService(Opener opener, const QString& weChatAppId, const QString& webPageUrl);

    QCoro::Task<ShareResult> share(SharePayload payload) override;
    // Sharing into chats stays off in this build.
    bool supportsWeChatSessionShare() const override { return false; }
    QCoro::Task<std::optional<ShareResult>> shareToWeChatSession(SharePayload payload) override;

    const QString& weChatAppId() const { return weChatAppId_; }
    const QString& webPageUrl() const { return webPageUrl_; }

private:
    ShareResult shareMessage(const QString& message, const std::optional<QString>& subject) const;

    Opener opener_;
    QString weChatAppId_;
    QString webPageUrl_;
};

}  // namespace quillory::app
