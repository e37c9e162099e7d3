#pragma once
// The diagnostics line of a growth section that failed to load. It goes to
// the developer log only; users see a generic failure. It carries the
// error's type and text, never a token (the social client's errors hold none).

#include <QString>
#include <QStringList>

#include <exception>

namespace quillory::invite {

// "stage=<stage> type=<type> error=<text>", then " | " and each of the first
// six stack lines that are not blank, trimmed.
QString formatGrowthFailure(const QString& stage, const std::exception_ptr& error, const QStringList& stackTrace);

}  // namespace quillory::invite
