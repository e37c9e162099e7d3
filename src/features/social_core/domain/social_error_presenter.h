#pragma once
// The one way a failure of the social service reaches the user: what happened
// and what helps (retry, sign in), in the interface language. The message is
// never an exception's class, an HTTP status or the server's own text; the
// status and the server's code stay in the details line.
//
//     const SocialErrorNotice notice = SocialErrorPresenter::present(std::current_exception());
//     panel->show(notice.title, notice.advice, notice.actionLabel, ...);

#include <QString>

#include <exception>

namespace quillory::social {

class SocialApiException;

enum class SocialErrorKind {
    offline,         // no connection
    timedOut,        // the server did not answer in time
    signInRequired,  // 401 or the client's own "auth_required"
    notAllowed,      // 403
    notOffered,      // a 404 without a code of the server's: the road is missing
    notFound,        // a 404 the server explained: the item is gone
    rateLimited,     // 429
    serverFailed,    // 5xx
    refused,         // another 4xx: the server turned the request down
    unreadable,      // an answer that was no JSON or no text
    unexpected,      // anything else
};

enum class SocialErrorAction { none, retry, signIn };

struct SocialErrorNotice {
    SocialErrorKind kind = SocialErrorKind::unexpected;
    // What happened, one short sentence.
    QString title;
    // What to do about it.
    QString advice;
    SocialErrorAction action = SocialErrorAction::none;
    // "Retry" or "Sign in"; empty with no action.
    QString actionLabel;
    // The status and the server's code for a bug report ("Details: HTTP 404 · not_found"); may be empty.
    QString details;

    // Title and advice in one line, for a snack bar or toast.
    QString line() const;
};

class SocialErrorPresenter {
public:
    static SocialErrorNotice present(const SocialApiException& error);
    // A social failure as above, the unreadable answer, anything else unexpected.
    static SocialErrorNotice present(const std::exception_ptr& error);
    // present(error).line().
    static QString line(const std::exception_ptr& error);
};

}  // namespace quillory::social
