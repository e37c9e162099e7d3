/*
 * Derives the list texts of one invitation from its stored fields. The status label and the filter
 * both build on isEffectiveInvite, so they agree on what counts as effective, and the description
 * combines the community test with the creation date. The functions are pure and leave the item
 * unchanged.
 */
#include "features/invite/domain/invite_relation_texts.h"

#include "core/text.h"

#include <QStringList>

namespace quillory::invite {

// An optional without a value compares unequal to the text, so an invitation without a target type
// is not a community one.
bool isCommunityInvite(const InviteRelationItem& item) { return item.targetType == u"community"; }

bool isEffectiveInvite(const InviteRelationItem& item) { return item.status == u"effective"; }

QString inviteeDisplayName(const InviteRelationItem& item) {
    const QString name = text::trimmed(item.inviteeName.value_or(QString()));
    if (!name.isEmpty()) return name;
    const QString shortId = text::trimmed(item.inviteeShortId.value_or(QString()));
    if (!shortId.isEmpty()) return shortId;
    return item.inviteeUserId.left(8);
}

QString inviteRelationStatusLabel(const InviteRelationItem& item, bool chinese) {
    // The effective status is tested first and outranks the account status, which only explains
    // why an invitation is still pending.
    if (isEffectiveInvite(item)) return chinese ? QStringLiteral("已生效") : QStringLiteral("Effective");
    if (item.inviteeAccountStatus == u"pending") {
        return chinese ? QStringLiteral("待生效 · 等待邮箱验证") : QStringLiteral("Pending · Awaiting email verification");
    }
    if (item.inviteeAccountStatus == u"active") {
        return chinese ? QStringLiteral("待结算 · 奖励处理中") : QStringLiteral("Pending · Reward settlement");
    }
    return chinese ? QStringLiteral("待生效 · 状态待确认") : QStringLiteral("Pending · Status unknown");
}

// For example, 01:00 on the 5th at offset +02:00 is 23:00 on the 4th in UTC and gives the 4th;
// without an offset the 5th stays.
QDate inviteRelationDate(const QDateTime& createdAt) {
    if (createdAt.timeSpec() == Qt::LocalTime) return createdAt.date();
    return createdAt.toUTC().date();
}

QString inviteRelationDescription(const InviteRelationItem& item, bool chinese) {
    QStringList lines;
    if (isCommunityInvite(item)) {
        const QString title = text::trimmed(item.targetTitle.value_or(QString()));
        if (title.isEmpty()) {
            lines << (chinese ? QStringLiteral("来自书院邀请") : QStringLiteral("From a community invite"));
        } else {
            lines << (chinese ? QStringLiteral("来自书院《") + title + QStringLiteral("》")
                              : QStringLiteral("From community \"") + title + QStringLiteral("\""));
        }
    }
    const QDate date = inviteRelationDate(item.createdAt);
    // Month and day are padded to two digits with zeros, so March reads "03".
    lines << QStringLiteral("%1-%2-%3")
                 .arg(date.year())
                 .arg(date.month(), 2, 10, QLatin1Char('0'))
                 .arg(date.day(), 2, 10, QLatin1Char('0'));
    return lines.join(QLatin1Char('\n'));
}

bool inviteRelationPasses(const InviteRelationItem& item, InviteRelationFilter filter) {
    switch (filter) {
        case InviteRelationFilter::all:
            return true;
        case InviteRelationFilter::effective:
            return isEffectiveInvite(item);
        case InviteRelationFilter::pending:
            // Defined as the opposite of effective, so an unfamiliar status text still shows up
            // under pending.
            return !isEffectiveInvite(item);
    }
    return true;
}

}  // namespace quillory::invite
