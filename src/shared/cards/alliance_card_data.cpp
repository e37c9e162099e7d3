#include "shared/cards/alliance_card_data.h"

#include "l10n/word_count_format.h"

namespace quillory::cards {

community::CommunityHeaderBackground AllianceCardData::coverBackground() const {
    return community::CommunityHeaderBackground::fromCommunityCover(coverId, coverSource, coverUrl);
}

QString formatAllianceCount(qint64 count, QStringView languageCode) {
    return l10n::formatWordCountCompact(count, languageCode);
}

}  // namespace quillory::cards
