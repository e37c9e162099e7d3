#include "features/community/domain/community_list_item.h"

namespace quillory::community {

CommunityListItem CommunityListItem::fromJson(const json::Json& object) {
    CommunityListItem item;
    item.id = json::readTrimmedString(object, "id").value_or(QString());
    item.name = json::readString(object, "name").value_or(QString());
    item.description = json::readString(object, "description").value_or(QString());
    item.memberCount = json::readInt(object, "memberCount").value_or(0);
    item.articleCount = json::readInt(object, "articleCount").value_or(0);
    item.isPublic = json::readBool(object, "isPublic").value_or(false);
    item.coverUrl = json::readTrimmedString(object, "coverUrl");
    const QString source = json::readTrimmedString(object, "coverSource").value_or(QString()).toLower();
    item.coverSource = source == QLatin1String("custom") ? source : QStringLiteral("default");
    item.coverId = json::readTrimmedString(object, "coverId");
    return item;
}

}  // namespace quillory::community
