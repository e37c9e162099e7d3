#pragma once
// The display label of an academy's category code: the catalogue's title
// for that exact code (its English one in the English interface), else the
// built-in label of the normalised code.

#include "features/community/application/community_category_catalog.h"

#include <QString>

namespace quillory::l10n {
class AppLocalizations;
}

namespace quillory::community {

QString communityCategoryLabel(const l10n::AppLocalizations& texts, const QString& code,
                               const CommunityCategoryCatalog& catalog = CommunityCategoryCatalog::instance());

}  // namespace quillory::community
