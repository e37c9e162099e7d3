/*
 * Writes a chapter count through the app's localisation, so the wording follows the language in
 * use.
 */
#include "shared/cards/work_card_data.h"

#include "l10n/app_localizations.h"

namespace quillory::cards {

QString chapterCountText(int chapterCount) {
    return l10n::AppLocalizations::of().workCardChapterCount(chapterCount);
}

}  // namespace quillory::cards
