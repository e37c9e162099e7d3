/*
 * Formats a growth failure as one line of text: the stage, the exception's type and text, then up
 * to six stack frames joined by " | ".
 */
#include "features/invite/domain/growth_failure.h"

#include "core/app_error.h"
#include "core/text.h"
#include "features/social_core/domain/social_api_exception.h"

namespace quillory::invite {
namespace {

// The social client's errors have a text form with their status and code.
QString errorTextForm(const std::exception_ptr& error, const ExceptionDescription& description) {
    // Rethrowing is how the type behind an exception_ptr is found; a null pointer or another type
    // falls through to the general description.
    try {
        if (error) std::rethrow_exception(error);
    } catch (const social::SocialApiException& socialError) {
        return socialError.text();
    } catch (...) {
    }
    return description.text;
}

}  // namespace

QString formatGrowthFailure(const QString& stage, const std::exception_ptr& error, const QStringList& stackTrace) {
    const ExceptionDescription description = describeException(error);
    QString line = QStringLiteral("stage=") + stage + QStringLiteral(" type=") + description.typeName +
                   QStringLiteral(" error=") + errorTextForm(error, description);
    int kept = 0;
    for (const QString& frame : stackTrace) {
        // Blank frames do not count towards the six, so eight frames with two blank ones are all
        // used.
        if (kept == 6) break;
        const QString trimmed = text::trimmed(frame);
        if (trimmed.isEmpty()) continue;
        line += QStringLiteral(" | ") + trimmed;
        ++kept;
    }
    return line;
}

}  // namespace quillory::invite
