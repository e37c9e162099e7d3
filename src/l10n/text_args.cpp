/*
 * Takes an error's text by its runtime type, which the reference parameter keeps intact for
 * dynamic_cast.
 */
#include "l10n/text_args.h"

#include "core/app_error.h"

namespace quillory::l10n {

ErrorText::ErrorText(const std::exception& error) {
    if (const auto* appError = dynamic_cast<const AppError*>(&error)) {
        text_ = appError->message();
    } else {
        text_ = QString::fromUtf8(error.what());
    }
}

}  // namespace quillory::l10n
