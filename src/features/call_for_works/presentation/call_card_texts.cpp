/*
 * Builds the short texts of a call from its item alone, with no state kept. callMetaLine combines
 * the deadline and closed texts, which the cards also use singly.
 */
#include "features/call_for_works/presentation/call_card_texts.h"

#include "l10n/app_localizations.h"

#include <QStringList>

namespace quillory::calls {

QString callBoardDate(const QDateTime& value) {
    const QDate date = value.date();
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString callDeadlineText(const CallItem& item) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    return item.deadline ? texts.callCardDeadline(callBoardDate(*item.deadline)) : texts.callCardNoDeadline();
}

std::optional<QString> callClosedText(const CallItem& item) {
    // Both end states share one text. For other states the empty optional lets callMetaLine leave
    // out the part together with its separator.
    if (item.status != CallStatus::closed && item.status != CallStatus::archived) return std::nullopt;
    return l10n::AppLocalizations::of().callStatusClosed();
}

QString callMetaLine(const CallItem& item) {
    QStringList parts;
    // An empty name is skipped before joining, otherwise the line would start with a separator.
    if (!item.publisher.displayName.isEmpty()) parts.append(item.publisher.displayName);
    parts.append(callDeadlineText(item));
    if (const std::optional<QString> closed = callClosedText(item)) parts.append(*closed);
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString callAuthorName(const CallItem& item) {
    return item.publisher.displayName.isEmpty() ? l10n::AppLocalizations::of().callDetailAuthorFallback()
                                                : item.publisher.displayName;
}

QString callAvatarLetter(const QString& name) { return name.isEmpty() ? QStringLiteral("?") : name.left(1); }

bool callShowsBadge(const CallItem& item) {
    // CallPostCard::layOut dereferences the organisation once this returns true, so the has_value
    // test must stay part of the condition.
    return item.publisher.trustLevel == CallTrustLevel::verified && item.publisher.organization.has_value();
}

}  // namespace quillory::calls
