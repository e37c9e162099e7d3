/*
 * Turns an academy's data into what the cards show: its cover fields into a header background, and
 * its counts into compact or unit-bearing text.
 */
#include "shared/cards/alliance_card_data.h"

#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "l10n/word_count_format.h"

namespace quillory::cards {

community::CommunityHeaderBackground AllianceCardData::coverBackground() const {
    return community::CommunityHeaderBackground::fromCommunityCover(coverId, coverSource, coverUrl);
}

QString formatAllianceCount(qint64 count, QStringView languageCode) {
    return l10n::formatWordCountCompact(count, languageCode);
}

QString allianceCountWithUnit(qint64 count, AllianceCountUnit unit, QStringView languageCode) {
    const bool members = unit == AllianceCountUnit::Members;
    // 999 takes the catalogue's plural form and 1000 the compact one. Negative counts also skip
    // this branch and go to the compact formatter.
    if (count >= 0 && count < 1000) {
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        return members ? texts.communityAllianceMemberCount(count) : texts.communityAllianceWorkCount(count);
    }
    // The unit comes without the count here, so the number and a space are put before it.
    return formatAllianceCount(count, languageCode) + u' ' +
           l10n::textOf(members ? QStringLiteral("communityAllianceMemberUnit")
                                : QStringLiteral("communityAllianceWorkUnit"));
}

}  // namespace quillory::cards
