/*
 * Holds the fixed list of category codes, checks codes against it and names the catalogue groups.
 */
#include "features/community/domain/community_category_codes.h"

#include "core/text.h"

namespace quillory::community {

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QStringList& communityCategoryCodes() {
    static const QStringList codes{QStringLiteral("general"), QStringLiteral("fantasy"), QStringLiteral("scifi"),
                                   QStringLiteral("martial"), QStringLiteral("urban"),   QStringLiteral("romance"),
                                   QStringLiteral("ancient"), QStringLiteral("literary"), QStringLiteral("essay"),
                                   QStringLiteral("healing")};
    return codes;
}

// " scifi " gives "scifi", while "SciFi" and an empty code give "general".
QString normalizeCommunityCategory(const QString& code) {
    const QString trimmed = text::trimmed(code);
    return communityCategoryCodes().contains(trimmed) ? trimmed : QStringLiteral("general");
}

// Any value other than ebook gets the novel text, so a new group needs its own case here.
QString communityCategoryGroupText(CommunityCategoryGroup group) {
    return group == CommunityCategoryGroup::ebook ? QStringLiteral("CommunityCategoryGroup.ebook")
                                                  : QStringLiteral("CommunityCategoryGroup.novel");
}

}  // namespace quillory::community
