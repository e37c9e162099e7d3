#pragma once
// The ten academy category codes and the text form of a catalogue group.

#include "features/community/domain/community_category_option.h"

#include <QString>
#include <QStringList>

namespace quillory::community {

// "general", "fantasy", "scifi", "martial", "urban", "romance", "ancient",
// "literary", "essay", "healing", in this order.
const QStringList& communityCategoryCodes();
// The trimmed code when it is one of the ten (letter case counts), else "general".
QString normalizeCommunityCategory(const QString& code);
// "CommunityCategoryGroup." and the value's name.
QString communityCategoryGroupText(CommunityCategoryGroup group);

}  // namespace quillory::community
