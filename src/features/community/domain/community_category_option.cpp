/*
 * Turns one taxonomy term into a category option. The group is taken from the caller, not from the
 * term, and only titleEn can stay absent; the other texts become empty.
 */
#include "features/community/domain/community_category_option.h"

#include "core/json.h"

namespace quillory::community {

CommunityCategoryOption CommunityCategoryOption::fromTermJson(const json::Json& term, CommunityCategoryGroup group) {
    CommunityCategoryOption option;
    option.value = json::readTrimmedString(term, "name").value_or(QString());
    option.title = json::readTrimmedString(term, "title").value_or(QString());
    option.titleEn = json::readTrimmedString(term, "titleEn");
    option.group = group;
    return option;
}

}  // namespace quillory::community
