#pragma once
// Every AI failure as one short code, and the translated message the author
// sees for a code.

#include <QString>

#include <exception>
#include <optional>

namespace quillory::ai {

// The gateway's code, "insufficient_credits", "unauthorized", or for any
// other failure its message, trimmed.
QString describeAnalysisError(const std::exception_ptr& error);

// The code a generation sheet shows: the gateway's code,
// "insufficient_credits", "unauthorized", and "ai_request_failed" for any
// other failure, its own refusals and storage errors included.
QString aiGenerationErrorCode(const std::exception_ptr& error);

// The translation of the code's message key; a code without a row gives
// unknownFallback unchanged when given, else the generic failure text.
QString aiDisplayErrorMessage(const QString& code, const std::optional<QString>& unknownFallback = std::nullopt);

// A failure on this machine while applying a result (a refused mapping, a
// storage error), told apart from the gateway's codes: the panel shows it as
// "could not apply the analysis: <reason>", never as a failed request.
QString aiLocalApplyFailure(const QString& reason);
bool isAiLocalApplyFailure(const QString& code);

// Exactly "insufficient_credits", case and all.
bool isAiInsufficientPointsError(const std::optional<QString>& code);

}  // namespace quillory::ai
