#pragma once
// The desktop workspace's built-in texts come in English and Chinese pairs:
// English when the app's language is "en", Chinese for every other one.

namespace quillory::desktop {

bool desktopTextsInEnglish();

}  // namespace quillory::desktop
