/*
 * Serves a flat list of tickets to the view, turning each ticket into ready-to-draw texts by role.
 * The delegate reads these roles only, so wording and time format are settled here. setTickets
 * replaces the whole list and signals it as a removal followed by an insertion.
 */
#include "features/settings/presentation/feedback_ticket_list_model.h"

#include "l10n/localized_text.h"
#include "shared/controls/ledger_timestamp.h"

namespace quillory::settings {

FeedbackTicketListModel::FeedbackTicketListModel(QObject* parent) : QAbstractListModel(parent) {}

int FeedbackTicketListModel::rowCount(const QModelIndex& parent) const {
    // A list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(tickets_.size());
}

QString FeedbackTicketListModel::statusLabel(const QString& status) {
    if (status == u"resolved") return l10n::textOf(QStringLiteral("settingsFeedbackStatusResolved"));
    if (status == u"closed") return l10n::textOf(QStringLiteral("settingsFeedbackStatusClosed"));
    return l10n::textOf(QStringLiteral("settingsFeedbackStatusOpen"));
}

QVariant FeedbackTicketListModel::data(const QModelIndex& index, int role) const {
    // Turns away an index that is invalid, out of range or from another model before at() is
    // reached.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const SettingsFeedbackTicket& ticket = tickets_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return ticket.title;
    case StatusRole:
        return ticket.status;
    case StatusLabelRole:
        return statusLabel(ticket.status);
    case SubmittedRole:
        return l10n::textOf(QStringLiteral("settingsFeedbackSubmittedAt")) + u' ' +
               controls::formatLedgerTimestamp(ticket.createdAt);
    case BodyRole:
        return ticket.body;
    case ReplyRole:
        // An invalid variant means no reply; an empty reply stays a valid, empty string.
        return ticket.reply ? QVariant(*ticket.reply) : QVariant();
    default:
        return {};
    }
}

void FeedbackTicketListModel::setTickets(const QList<SettingsFeedbackTicket>& tickets) {
    // With no rows the last index would be -1, which is no valid range, so an empty list is
    // neither removed nor, below, inserted.
    if (!tickets_.isEmpty()) {
        beginRemoveRows({}, 0, int(tickets_.size()) - 1);
        tickets_.clear();
        endRemoveRows();
    }
    if (tickets.isEmpty()) return;
    beginInsertRows({}, 0, int(tickets.size()) - 1);
    tickets_ = tickets;
    endInsertRows();
}

}  // namespace quillory::settings

#include "moc_feedback_ticket_list_model.cpp"
