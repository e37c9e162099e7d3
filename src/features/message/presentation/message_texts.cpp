/*
 * Turns message data into what the tiles show: time, tone, icon, title, body, avatar initial and
 * badge text. The functions keep no state; the time takes its clock as an argument and localized
 * texts are looked up on each call. messageTileTitle and messageTileBody work as a pair on the
 * same aggregate: both read its representative message, and the body is left out where the title
 * already shows the whole message.
 */
#include "features/message/presentation/message_texts.h"

#include "core/clock.h"
#include "l10n/app_localizations.h"

#include <QDateTime>
#include <QTextBoundaryFinder>

namespace quillory::message {

// Compares calendar days in the given zone, not elapsed hours. At 00:10 on 5 March 2024, a message
// from 00:05 shows "00:05", one from 23:50 the evening before shows "03-04", and one from 31
// December 2023 shows "2023-12-31".
QString formatMessageTime(qint64 createdMs, const Clock& clock, const QTimeZone& zone) {
    // Zero or a negative value means there is no time to show, and the tile gets an empty text.
    if (createdMs < 1) return QString();
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(createdMs, zone);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock.nowMs(), zone);
    const QDate day = at.date();
    if (day == now.date()) return at.time().toString(QStringLiteral("HH:mm"));
    // Month and day are padded to two digits, so 4 March gives "03-04".
    const QString monthDay =
        QStringLiteral("%1-%2").arg(day.month(), 2, 10, QLatin1Char('0')).arg(day.day(), 2, 10, QLatin1Char('0'));
    if (day.year() == now.date().year()) return monthDay;
    return QString::number(day.year()) + u'-' + monthDay;
}

MessageTileTone messageToneFor(MessageEvent event) {
    switch (event) {
        case MessageEvent::SocialSubmissionApproved:
        case MessageEvent::SocialCommunityVerificationApproved:
        case MessageEvent::SocialCommunityJoinApproved:
        case MessageEvent::SocialStoreRecommended:
        case MessageEvent::WalletFeedbackReward:
        case MessageEvent::WalletCreditGranted:
        case MessageEvent::WalletPaymentCompleted:
            return MessageTileTone::Success;
        case MessageEvent::SocialSubmissionRevisionRequired:
        case MessageEvent::SocialCommunityVerificationNeedsMoreInfo:
        case MessageEvent::SocialCommunityMemberMuted:
        case MessageEvent::WalletPaymentRefunded:
            return MessageTileTone::Warning;
        case MessageEvent::SocialSubmissionRejected:
        case MessageEvent::SocialCommunityVerificationRejected:
        case MessageEvent::SocialCommunityJoinRejected:
        case MessageEvent::SocialCommunityMemberRemoved:
        case MessageEvent::SocialStoreDelisted:
            return MessageTileTone::Danger;
        // Events not listed above, such as a submission just created, get the neutral information
        // tone; a new event lands here until it is given a case.
        default:
            return MessageTileTone::Info;
    }
}

// Chosen by subject, independently of the tone: approved and rejected submissions share one icon
// though their tones differ.
appearance::AppIconRole messageIconFor(MessageEvent event) {
    using appearance::AppIconRole;
    switch (event) {
        case MessageEvent::Favor:
        case MessageEvent::Commentfavor:
            return AppIconRole::favoriteBorder;
        case MessageEvent::Follow:
        case MessageEvent::Askfollow:
        case MessageEvent::Allowfollow:
            return AppIconRole::personAdd;
        case MessageEvent::Comment:
        case MessageEvent::Subcomment:
        case MessageEvent::SocialWorkCommented:
        case MessageEvent::SocialCommentReplied:
        case MessageEvent::ForumArticleCommented:
            return AppIconRole::modeComment;
        case MessageEvent::SocialSubmissionCreated:
        case MessageEvent::SocialSubmissionReviewing:
        case MessageEvent::SocialSubmissionApproved:
        case MessageEvent::SocialSubmissionRevisionRequired:
        case MessageEvent::SocialSubmissionRejected:
            return AppIconRole::assignment;
        case MessageEvent::SocialCommunityMemberJoined:
        case MessageEvent::SocialCommunityJoinRequested:
        case MessageEvent::SocialCommunityJoinApproved:
        case MessageEvent::SocialCommunityJoinRejected:
            return AppIconRole::groups;
        case MessageEvent::SocialStoreRecommended:
        case MessageEvent::SocialStoreDelisted:
            return AppIconRole::storefront;
        case MessageEvent::WalletFeedbackReward:
        case MessageEvent::WalletCreditGranted:
            return AppIconRole::savings;
        case MessageEvent::WalletPaymentCompleted:
            return AppIconRole::verified;
        case MessageEvent::WalletPaymentRefunded:
            return AppIconRole::currencyExchange;
        // Verification results and member mutes or removals have no icon of their own and end up
        // here.
        default:
            return AppIconRole::notifications;
    }
}

MessageBody buildMessageBody(const MessageItem& message) {
    MessageBody body{.text = message.message};
    // The subject is taken over only with a name; an id without one is dropped, as there would be
    // no text to show for it.
    if (message.payload && message.payload->subject && !message.payload->subject->name.isEmpty()) {
        body.subjectName = message.payload->subject->name;
        body.subjectId = message.payload->subject->id;
    }
    return body;
}

QString messageTileTitle(const MessageAggregate& aggregate) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const MessageItem& first = aggregate.representative();
    // Tested before the event, so even a group of wallet messages is titled by its first sender
    // and the number of items, for example 3.
    if (aggregate.items.size() >= 2) {
        const QString name = first.fromName.isEmpty() ? texts.messageUnknownUser() : first.fromName;
        return texts.messageAggregatedActors(name, int(aggregate.items.size()));
    }
    switch (first.event) {
        case MessageEvent::WalletCreditGranted:
            return texts.messageCreditGrantedTitle();
        case MessageEvent::WalletPaymentCompleted:
        case MessageEvent::WalletPaymentRefunded: {
            if (first.message.trimmed().isEmpty()) return texts.messagePaymentNoticeTitle();
            // Cuts at the first full-width colon (U+FF1A), which leaves the heading of the notice;
            // an ordinary ":" does not cut, and without a full-width one the whole message is the
            // title.
            const qsizetype colon = first.message.indexOf(QChar(0xFF1A));
            return colon < 0 ? first.message : first.message.left(colon);
        }
        case MessageEvent::WalletFeedbackReward:
            return texts.messageFeedbackRewardTitle();
        default:
            break;
    }
    if (!first.fromName.isEmpty()) return first.fromName;
    // With no sender name the message itself becomes the title, and messageTileBody then returns
    // nothing for a single item.
    return first.message;
}

// Unlike the title, the event is looked at before the group size, so grouped wallet messages keep
// their wallet text, taken from the representative alone.
std::optional<MessageBody> messageTileBody(const MessageAggregate& aggregate) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const MessageItem& first = aggregate.representative();
    const std::optional<qint64> points = first.rewardPoints();
    switch (first.event) {
        case MessageEvent::WalletCreditGranted:
            // When the reward points are not known, a wording without a number is used instead of
            // showing a zero.
            return MessageBody{.text = points ? texts.messageCreditGrantedBody(QString::number(*points))
                                              : texts.messageCreditGrantedBodyUnknown(),
                               .maxLines = 3};
        case MessageEvent::WalletPaymentCompleted:
        case MessageEvent::WalletPaymentRefunded:
            return MessageBody{.text = first.message, .maxLines = 3};
        case MessageEvent::WalletFeedbackReward:
            return MessageBody{.text = points ? texts.messageFeedbackRewardBody(QString::number(*points)) : first.message,
                               .maxLines = 2};
        default:
            break;
    }
    // A group or a named sender leaves the message out of the title, so it belongs in the body;
    // otherwise it would appear twice.
    if (aggregate.items.size() >= 2 || !first.fromName.isEmpty()) return buildMessageBody(first);
    return std::nullopt;
}

QString messageInitial(const QString& text) {
    if (text.isEmpty()) return QString();
    // Cuts at a grapheme boundary, so an emoji made of two code units or a letter with a combining
    // accent is not split. If no boundary is found, the first code unit is used.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype next = finder.toNextBoundary();
    return text.left(next > 0 ? next : 1);
}

QString messageCountBadgeText(qint64 count) {
    // 99 is still shown as "99", 100 becomes "99+". Zero gives "0", so hiding an empty badge is up
    // to the caller.
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

}  // namespace quillory::message
