#pragma once
// The feedback server's client as the feedback centre, the composer and the
// reward section see it.

#include "features/settings/domain/settings_feedback_ticket.h"

#include <QCoroTask>
#include <QList>

namespace quillory::settings {

enum class SettingsFeedbackTag { bug, feedbackReward };

// "bug" or "feedback_reward", as sent.
QString settingsFeedbackTagText(SettingsFeedbackTag tag);

class SettingsFeedbackService {
public:
    virtual ~SettingsFeedbackService() = default;

    // Completes when the server accepted the ticket.
    virtual QCoro::Task<void> submit(QString title, QString content, SettingsFeedbackTag tag,
                                     QList<SettingsFeedbackAttachment> attachments = {}) = 0;
    // The signed-in user's tickets, in the server's order.
    virtual QCoro::Task<QList<SettingsFeedbackTicket>> fetchMine() = 0;
    // The publicly listed resolved tickets; sent without the account.
    virtual QCoro::Task<QList<SettingsFeedbackTicket>> fetchResolved() = 0;
};

}  // namespace quillory::settings
