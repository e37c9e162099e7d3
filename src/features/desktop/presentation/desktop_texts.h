#pragma once
// Whether the desktop workspace speaks English: the app's language is "en".
// Only for the bookshelf home, which still picks between an English and a
// Chinese form of its texts itself.

namespace quillory::desktop {

bool desktopTextsInEnglish();

}  // namespace quillory::desktop
