#include "shared/cards/community_header_background.h"

#include "core/text.h"

namespace quillory::community {

CommunityHeaderBackground CommunityHeaderBackground::fromCommunityCover(const std::optional<QString>& coverId,
                                                                        const std::optional<QString>& coverSource,
                                                                        const std::optional<QString>& coverUrl) {
    if (text::trimmed(coverSource.value_or(QString())).toLower() != QLatin1String("custom")) {
        return {};
    }
    const QString id = text::trimmed(coverId.value_or(QString()));
    if (id.startsWith(QLatin1String("preset:"))) {
        const qsizetype kindEnd = id.indexOf(u':', 7);
        if (kindEnd > 0) {
            const QStringView kind = QStringView(id).mid(7, kindEnd - 7);
            const QString value = id.mid(kindEnd + 1);
            if (!value.isEmpty()) {
                if (kind == QLatin1String("color")) {
                    return {CommunityHeaderBackgroundKind::Color, value};
                }
                if (kind == QLatin1String("gradient")) {
                    return {CommunityHeaderBackgroundKind::Gradient, value};
                }
                if (kind == QLatin1String("image")) {
                    return {CommunityHeaderBackgroundKind::BuiltInImage, value};
                }
            }
        }
    }
    const QString address = text::trimmed(coverUrl.value_or(QString()));
    if (address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://"))) {
        return {CommunityHeaderBackgroundKind::OnlineImage, address};
    }
    return {};
}

}  // namespace quillory::community
