#pragma once
// The desktop workspace's built-in texts come in English and Chinese pairs:
// English when the app's language is "en", Chinese for every other one.

#include <QString>

namespace quillory::desktop {

bool desktopTextsInEnglish();
// The pair's text for the app's language; both in UTF-8.
QString desktopText(const char* inEnglish, const char* inChinese);

}  // namespace quillory::desktop
