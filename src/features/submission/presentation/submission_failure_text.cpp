/*
 * Turns a stored exception into text for the user by rethrowing it and catching it by type.
 */
#include "features/submission/presentation/submission_failure_text.h"

#include "core/text.h"
#include "features/social_core/domain/social_api_exception.h"
#include "l10n/app_localizations.h"

namespace quillory::submission {

QString submissionFailureText(const std::exception_ptr& failure) {
    try {
        // The pointer must hold an exception, since rethrowing a null one is undefined behaviour.
        // Nothing thrown here leaves the function.
        std::rethrow_exception(failure);
    } catch (const social::SocialApiException& error) {
        return error.message();
    } catch (...) {
        return l10n::AppLocalizations::of().communityRetryTitle();
    }
}

QString submissionWriteFailureText(const std::exception_ptr& failure) {
    const QString said = submissionFailureText(failure);
    return text::isBlank(said) ? l10n::AppLocalizations::of().communityRetryTitle() : said;
}

}  // namespace quillory::submission
