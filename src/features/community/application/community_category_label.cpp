/*
 * Turns a category code into display text in two steps: the catalogue is asked with the code as
 * given, then the normalised code is matched against the built-in localised labels.
 */
#include "features/community/application/community_category_label.h"

#include "features/community/domain/community_category_codes.h"
#include "l10n/app_localizations.h"

namespace quillory::community {

QString communityCategoryLabel(const l10n::AppLocalizations& texts, const QString& code,
                               const CommunityCategoryCatalog& catalog) {
    // A catalogue that has not loaded yet finds no title, so labels work before the first load.
    const std::optional<QString> title = catalog.titleFor(code, texts.languageCode() == u"en");
    // An empty title counts as missing.
    if (title && !title->isEmpty()) return *title;
    const QString normalized = normalizeCommunityCategory(code);
    if (normalized == u"fantasy") return texts.communityCategoryFantasy();
    if (normalized == u"scifi") return texts.communityCategoryScifi();
    if (normalized == u"martial") return texts.communityCategoryMartial();
    if (normalized == u"urban") return texts.communityCategoryUrban();
    if (normalized == u"romance") return texts.communityCategoryRomance();
    if (normalized == u"ancient") return texts.communityCategoryAncient();
    if (normalized == u"literary") return texts.communityCategoryLiterary();
    if (normalized == u"essay") return texts.communityCategoryEssay();
    if (normalized == u"healing") return texts.communityCategoryHealing();
    // Takes each normalised code not matched above, so an unknown category is shown as general.
    return texts.communityCategoryGeneral();
}

}  // namespace quillory::community
