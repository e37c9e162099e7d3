/*
 * Reduces AI failures to string codes and turns those codes into text for the author. Two
 * functions inspect an exception: aiGenerationErrorCode folds unknown failures into one general
 * code, while describeAnalysisError keeps their message. Failures while applying a result carry a
 * prefix in front of their reason instead. aiDisplayErrorMessage reads all of these forms, testing
 * the prefix first, then the code table, then the fallback.
 */
#include "features/ai/domain/ai_error_codes.h"

#include "features/ai/domain/ai_domain_errors.h"
#include "features/ai/domain/ai_gateway_exceptions.h"
#include "core/app_error.h"
#include "core/text.h"
#include "l10n/localized_text.h"

#include <array>

namespace quillory::ai {
namespace {

struct AiErrorMessageRow {
    const char* code;
    const char* messageKey;
};

// Compared top to bottom; codes without a row show the fallback.
constexpr std::array kAiErrorMessageRows{
    AiErrorMessageRow{"insufficient_credits", "aiInsufficientPoints"},
    AiErrorMessageRow{"unauthorized", "aiErrorUnauthorized"},
    AiErrorMessageRow{"upstream_stream_interrupted", "aiErrorUpstream"},
    AiErrorMessageRow{"ai_unavailable", "aiErrorUnavailable"},
    AiErrorMessageRow{"upstream_error", "aiErrorUpstream"},
    AiErrorMessageRow{"upstream_timeout", "aiErrorTimeout"},
    AiErrorMessageRow{"upstream_rejected", "aiErrorRejected"},
    AiErrorMessageRow{"operation_in_progress", "aiErrorInProgress"},
    AiErrorMessageRow{"upstream_empty_delivery", "aiErrorEmptyDelivery"},
    AiErrorMessageRow{"ai_stream_missing_terminal", "aiErrorStreamMissingTerminal"},
    AiErrorMessageRow{"billing_unavailable", "aiErrorBillingUnavailable"},
    AiErrorMessageRow{"billing_settlement_failed", "aiErrorBillingSettlementFailed"},
    AiErrorMessageRow{"invalid_action", "aiErrorInvalidRequest"},
    AiErrorMessageRow{"invalid_quality_tier", "aiErrorInvalidRequest"},
    AiErrorMessageRow{"invalid_action_result", "aiErrorInvalidResult"},
    AiErrorMessageRow{"chapter_title_no_candidates", "aiChapterTitleNoCandidates"},
};

// Shared by the function that writes the prefix, the one that tests for it and the one that cuts
// it off. Changing it makes codes written with the former prefix unrecognisable.
const QString kLocalApplyPrefix = QStringLiteral("local_apply_failure:");

struct AiLocalReasonRow {
    const char16_t* reason;
    const char* messageKey;
};

// The mapping's own refusals, stored in one language, shown in the interface's.
constexpr std::array kAiLocalReasonRows{
    AiLocalReasonRow{u"当前正文版本已存在章节分析建议。", "aiApplyReasonAlreadyAnalysed"},
    AiLocalReasonRow{u"章节正文已更新，请重新分析。", "aiApplyReasonChapterChanged"},
    AiLocalReasonRow{u"Chapter analysis output is not valid JSON.", "aiApplyReasonInvalidJson"},
};

// Matches the whole sentence, punctuation included. A reason that is reworded where it is raised
// must be changed in the table as well, or it appears untranslated, as every unknown reason does.
QString aiLocalReasonText(const QString& reason) {
    for (const AiLocalReasonRow& row : kAiLocalReasonRows) {
        if (reason == QStringView(row.reason)) return l10n::textOf(QString::fromLatin1(row.messageKey));
    }
    return reason;
}

}  // namespace

QString aiLocalApplyFailure(const QString& reason) { return kLocalApplyPrefix + text::trimmed(reason); }

bool isAiLocalApplyFailure(const QString& code) { return code.startsWith(kLocalApplyPrefix); }

// Rethrows the stored exception so that the catch clauses can pick its type. A null pointer skips
// the throw and ends at the general code. A plain ChapterTitleFormatError does too, since only its
// derived no-candidates class is caught.
QString aiGenerationErrorCode(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const AiGatewayException& gateway) {
        return gateway.code();
    } catch (const AiInsufficientPointsException&) {
        return QStringLiteral("insufficient_credits");
    } catch (const AiAuthRequiredException&) {
        return QStringLiteral("unauthorized");
    } catch (const ChapterTitleNoUsableCandidatesError&) {
        return QStringLiteral("chapter_title_no_candidates");
    } catch (...) {
    }
    return QStringLiteral("ai_request_failed");
}

QString describeAnalysisError(const std::exception_ptr& error) {
    // Rethrowing a null exception_ptr is undefined behaviour, so null is answered before the try
    // block.
    if (!error) {
        return describeException(error).text;
    }
    try {
        std::rethrow_exception(error);
    } catch (const AiGatewayException& gateway) {
        return gateway.code();
    } catch (const AiInsufficientPointsException&) {
        return QStringLiteral("insufficient_credits");
    } catch (const AiAuthRequiredException&) {
        return QStringLiteral("unauthorized");
    } catch (...) {
        // The result may be free text rather than a code. aiDisplayErrorMessage has no row for
        // such text and shows its fallback.
        return text::trimmed(describeException(std::current_exception()).text);
    }
}

QString aiDisplayErrorMessage(const QString& code, const std::optional<QString>& unknownFallback) {
    if (isAiLocalApplyFailure(code)) {
        // For "local_apply_failure:Chapter analysis output is not valid JSON." the part after the
        // prefix matches a reason row, and its translation is placed into the aiApplyFailed text.
        return l10n::textOf(QStringLiteral("aiApplyFailed"),
                            {{QStringLiteral("reason"), aiLocalReasonText(code.mid(kLocalApplyPrefix.size()))}});
    }
    for (const AiErrorMessageRow& row : kAiErrorMessageRows) {
        if (code == QLatin1String(row.code)) {
            return l10n::textOf(QString::fromLatin1(row.messageKey));
        }
    }
    // Presence decides, not content: a fallback that is given but empty is returned as an empty
    // message.
    return unknownFallback ? *unknownFallback : l10n::textOf(QStringLiteral("aiErrorRequestFailed"));
}

bool isAiInsufficientPointsError(const std::optional<QString>& code) {
    return code == QStringLiteral("insufficient_credits");
}

}  // namespace quillory::ai
