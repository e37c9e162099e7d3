#pragma once
// The application's language for code that has no screen at hand (request
// headers, sign-in options, AI prompts).

#include "l10n/locale_tag.h"

namespace quillory::l10n {

class AppLanguage {
public:
    // The locale set last; before that, the operating system's locale.
    static LocaleTag current();
    // Chinese in any script or region.
    static bool isChinese();
    // What joins the items of an inline list: "、" in Chinese, ", " otherwise.
    static QString listSeparator();

    // Set by the localisation scope on each change of language, and by the
    // root view when it builds without one.
    static void setCurrent(const LocaleTag& locale);
    static void clear();
};

}  // namespace quillory::l10n
