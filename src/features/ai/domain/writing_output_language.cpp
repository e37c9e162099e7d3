/*
 * Guesses a chapter's language by counting Han and Latin letters, and maps the app's own language
 * to the same enum.
 */
#include "features/ai/domain/writing_output_language.h"

#include "l10n/app_language.h"

namespace quillory::ai {

WritingOutputLanguage detectWritingOutputLanguage(const QString& chapterText, WritingOutputLanguage fallback) {
    qsizetype han = 0;
    qsizetype latin = 0;
    for (const QChar c : chapterText) {
        const char16_t unit = c.unicode();
        if ((unit >= 0x4E00 && unit <= 0x9FFF) || (unit >= 0x3400 && unit <= 0x4DBF)) {
            ++han;
        } else if ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
                   (unit >= 0x00C0 && unit <= 0x024F)) {
            ++latin;
        }
    }
    // Digits, punctuation and kana count for neither side. Without this check such text would pass
    // the test below as 0 >= 0 and come out Chinese.
    if (han == 0 && latin == 0) return fallback;
    // Three Latin letters per Han character is the limit: 10 Han with 30 Latin is Chinese, with 31
    // English.
    return han * 3 >= latin ? WritingOutputLanguage::chinese : WritingOutputLanguage::english;
}

WritingOutputLanguage appWritingOutputLanguage() {
    return l10n::AppLanguage::isChinese() ? WritingOutputLanguage::chinese : WritingOutputLanguage::english;
}

}  // namespace quillory::ai
