#pragma once
// Whether the desktop workspace speaks English: the app's language is "en".
// Only for the callers that still pick between an English and a Chinese form
// themselves (the tray menu, the tab-limit message, the bookshelf's slides).

namespace quillory::desktop {

bool desktopTextsInEnglish();

}  // namespace quillory::desktop
