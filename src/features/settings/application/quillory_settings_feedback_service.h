#pragma once
// The feedback server's HTTP client: POST "/feedback" files a ticket, GET
// "/feedback/mine" lists the user's own with the bearer token, GET
// "/feedback/resolved" the public ones without it. Every request has a
// total time limit and a cap on the reply; the token goes only to a base
// that is https (plain http only on the loopback interface).
//
//     QuillorySettingsFeedbackService service(config, session);
//     co_await service.submit(title, content, SettingsFeedbackTag::bug);

#include "features/settings/data/settings_feedback_service.h"

#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QNetworkRequest;
class QUrl;

namespace quillory::user {
class UserAuthFeatureConfig;
class UserSessionController;
}  // namespace quillory::user

namespace quillory::settings {

class QuillorySettingsFeedbackService final : public SettingsFeedbackService {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{60'000};
    static constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;

    // network: the application's shared client, or null for one of its own.
    QuillorySettingsFeedbackService(std::shared_ptr<const user::UserAuthFeatureConfig> config,
                                    std::shared_ptr<const user::UserSessionController> session,
                                    std::shared_ptr<QNetworkAccessManager> network = {});
    ~QuillorySettingsFeedbackService() override;

    // Past the limit a request fails as a network error.
    void setTimeLimit(std::chrono::milliseconds limit) { timeLimit_ = limit; }

    // SettingsFeedbackException for refusals and unusable replies,
    // SettingsFeedbackNetworkError without an answer.
    QCoro::Task<void> submit(QString title, QString content, SettingsFeedbackTag tag,
                             QList<SettingsFeedbackAttachment> attachments = {}) override;
    QCoro::Task<QList<SettingsFeedbackTicket>> fetchMine() override;
    QCoro::Task<QList<SettingsFeedbackTicket>> fetchResolved() override;

private:
    QUrl endpoint(const QString& path) const;
    // The session's token, or unauthorized when there is none.
    QString requireToken() const;
    QCoro::Task<QList<SettingsFeedbackTicket>> fetchList(QString path, bool withAccount);

    std::shared_ptr<const user::UserAuthFeatureConfig> config_;
    std::shared_ptr<const user::UserSessionController> session_;
    std::shared_ptr<QNetworkAccessManager> network_;
    std::chrono::milliseconds timeLimit_ = kDefaultTimeLimit;
};

}  // namespace quillory::settings
