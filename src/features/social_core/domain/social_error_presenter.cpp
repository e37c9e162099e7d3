/*
 * Sorts a failure into one SocialErrorKind and builds the whole notice from that kind. A social
 * failure goes through kindOf for its kind and detailsOf for its machine facts, and noticeOf joins
 * these with localised texts and the action picked by actionOf. The exception_ptr overload
 * rethrows to learn the type, then takes the same road or calls noticeOf with a fixed kind. No
 * state is kept between calls.
 */
#include "features/social_core/domain/social_error_presenter.h"

#include "features/social_core/domain/social_api_exception.h"
#include "core/text.h"
#include "l10n/app_localizations.h"

#include <QStringList>

namespace quillory::social {
namespace {

// The four client codes are tested before the status, so a failure carrying both is sorted by its
// code. A missing code equals none of them.
SocialErrorKind kindOf(const SocialApiException& error) {
    const std::optional<QString>& code = error.code();
    if (code == SocialApiException::kNetworkUnavailable) return SocialErrorKind::offline;
    if (code == SocialApiException::kNetworkTimeout) return SocialErrorKind::timedOut;
    if (code == SocialApiException::kAuthRequired) return SocialErrorKind::signInRequired;
    if (code == SocialApiException::kResponseTooLarge) return SocialErrorKind::unreadable;
    // Without a status the value is 0, which matches no branch below and ends as unexpected.
    const int status = error.statusCode().value_or(0);
    if (status == 401) return SocialErrorKind::signInRequired;
    if (status == 403) return SocialErrorKind::notAllowed;
    // Only the presence of a code counts, not its text: 404 with "not_found" is notFound, a bare
    // 404 is notOffered.
    if (status == 404) return code ? SocialErrorKind::notFound : SocialErrorKind::notOffered;
    if (status == 429) return SocialErrorKind::rateLimited;
    // Has to precede the 400 test, which a 503 would pass as well.
    if (status >= 500) return SocialErrorKind::serverFailed;
    if (status >= 400) return SocialErrorKind::refused;
    return SocialErrorKind::unexpected;
}

SocialErrorAction actionOf(SocialErrorKind kind) {
    switch (kind) {
    case SocialErrorKind::signInRequired:
        return SocialErrorAction::signIn;
    case SocialErrorKind::notAllowed:
    case SocialErrorKind::notOffered:
    case SocialErrorKind::notFound:
    case SocialErrorKind::refused:
        return SocialErrorAction::none;
    // Retry is the fallback, so a kind added to the enum gets a retry button unless it is listed
    // above.
    default:
        return SocialErrorAction::retry;
    }
}

// "HTTP 404 · not_found": the machine facts only, never the server's prose.
QString detailsOf(const std::optional<int>& status, const std::optional<QString>& code) {
    QStringList parts;
    if (status) parts << QStringLiteral("HTTP %1").arg(*status);
    if (code && !text::isBlank(*code)) parts << text::trimmed(*code);
    // Returns before the localised label is applied, so a notice without facts has no bare
    // "Details:" line.
    if (parts.isEmpty()) return QString();
    return l10n::AppLocalizations::of().socialErrorDetails(parts.join(QStringLiteral(" · ")));
}

SocialErrorNotice noticeOf(SocialErrorKind kind, std::optional<qint64> retryAfter, QString details) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    SocialErrorNotice notice;
    notice.kind = kind;
    notice.action = actionOf(kind);
    notice.details = std::move(details);
    // There is no default branch: a kind without a case here would reach the user with an empty
    // title and advice.
    switch (kind) {
    case SocialErrorKind::offline:
        notice.title = texts.socialErrorOfflineTitle();
        notice.advice = texts.socialErrorOfflineAdvice();
        break;
    case SocialErrorKind::timedOut:
        notice.title = texts.socialErrorTimedOutTitle();
        notice.advice = texts.socialErrorTimedOutAdvice();
        break;
    case SocialErrorKind::signInRequired:
        notice.title = texts.socialErrorSignInTitle();
        notice.advice = texts.socialErrorSignInAdvice();
        break;
    case SocialErrorKind::notAllowed:
        notice.title = texts.socialErrorNotAllowedTitle();
        notice.advice = texts.socialErrorNotAllowedAdvice();
        break;
    case SocialErrorKind::notOffered:
        notice.title = texts.socialErrorNotOfferedTitle();
        notice.advice = texts.socialErrorNotOfferedAdvice();
        break;
    case SocialErrorKind::notFound:
        notice.title = texts.socialErrorNotFoundTitle();
        notice.advice = texts.socialErrorNotFoundAdvice();
        break;
    case SocialErrorKind::rateLimited:
        notice.title = texts.socialErrorRateLimitedTitle();
        // The waiting time is named only when positive: 30 gives the advice with seconds, while 0
        // or no value gives the general one.
        notice.advice = retryAfter && *retryAfter > 0 ? texts.socialErrorRateLimitedAdviceSeconds(*retryAfter)
                                                      : texts.socialErrorRateLimitedAdvice();
        break;
    case SocialErrorKind::serverFailed:
        notice.title = texts.socialErrorServerFailedTitle();
        notice.advice = texts.socialErrorServerFailedAdvice();
        break;
    case SocialErrorKind::refused:
        notice.title = texts.socialErrorRefusedTitle();
        notice.advice = texts.socialErrorRefusedAdvice();
        break;
    case SocialErrorKind::unreadable:
        notice.title = texts.socialErrorUnreadableTitle();
        notice.advice = texts.socialErrorUnreadableAdvice();
        break;
    case SocialErrorKind::unexpected:
        notice.title = texts.socialErrorUnexpectedTitle();
        notice.advice = texts.socialErrorUnexpectedAdvice();
        break;
    }
    if (notice.action == SocialErrorAction::retry) notice.actionLabel = texts.socialErrorRetryAction();
    if (notice.action == SocialErrorAction::signIn) notice.actionLabel = texts.socialErrorSignInAction();
    return notice;
}

}  // namespace

// The space is added only with an advice, so a title alone has no trailing blank.
QString SocialErrorNotice::line() const { return advice.isEmpty() ? title : title + u' ' + advice; }

SocialErrorNotice SocialErrorPresenter::present(const SocialApiException& error) {
    return noticeOf(kindOf(error), error.retryAfter(), detailsOf(error.statusCode(), error.code()));
}

SocialErrorNotice SocialErrorPresenter::present(const std::exception_ptr& error) {
    // Rethrowing a null exception_ptr is undefined, so this test must come first.
    // std::current_exception() returns null outside a handler.
    if (!error) return noticeOf(SocialErrorKind::unexpected, std::nullopt, QString());
    // The handlers run from derived to base: both social types are AppErrors, and an earlier
    // AppError handler would turn them into unexpected.
    try {
        std::rethrow_exception(error);
    } catch (const SocialApiException& failure) {
        return present(failure);
    } catch (const SocialFormatError& failure) {
        // No status exists here, so the details hold just the code "format_error".
        return noticeOf(SocialErrorKind::unreadable, std::nullopt, detailsOf(std::nullopt, failure.code()));
    } catch (const AppError& failure) {
        return noticeOf(SocialErrorKind::unexpected, std::nullopt, detailsOf(std::nullopt, failure.code()));
    } catch (...) {
        return noticeOf(SocialErrorKind::unexpected, std::nullopt, QString());
    }
}

QString SocialErrorPresenter::line(const std::exception_ptr& error) { return present(error).line(); }

}  // namespace quillory::social
