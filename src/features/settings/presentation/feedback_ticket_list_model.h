#pragma once
// The tickets of one tab of the feedback centre, in the server's order.

#include "features/settings/domain/settings_feedback_ticket.h"

#include <QAbstractListModel>
#include <QList>

namespace quillory::settings {

class FeedbackTicketListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        StatusRole,       // the server's status text
        StatusLabelRole,  // what the pill says
        SubmittedRole,    // "Submitted" and the local time
        BodyRole,         // empty when there is none
        ReplyRole,        // invalid when there is none
    };

    explicit FeedbackTicketListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Removes the rows shown and inserts the new ones.
    void setTickets(const QList<SettingsFeedbackTicket>& tickets);
    const QList<SettingsFeedbackTicket>& tickets() const { return tickets_; }

    // "resolved", "closed", else open (unknown statuses too).
    static QString statusLabel(const QString& status);

private:
    QList<SettingsFeedbackTicket> tickets_;
};

}  // namespace quillory::settings
