/*
 * Decodes as UTF-8 whichever of two texts fits AppLanguage at the moment of call.
 */
#include "features/ai/domain/ai_builtin_text.h"

#include "l10n/app_language.h"

namespace quillory::ai {

QString aiBuiltinText(const char* chinese, const char* english) {
    return QString::fromUtf8(l10n::AppLanguage::isChinese() ? chinese : english);
}

}  // namespace quillory::ai
