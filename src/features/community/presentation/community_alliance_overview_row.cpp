/*
 * Shows the public totals as one row of metric cards. The constructor ends by showing absent
 * totals, so the row has its cards before data arrives. A later call to setOverview discards the
 * cards and builds new ones from one table, keeping the shown texts in values_ alongside.
 */
#include "features/community/presentation/community_alliance_overview_row.h"

#include "features/community/domain/community_overview_count.h"
#include "l10n/app_localizations.h"
#include "shared/cards/content_cards.h"

#include <QHBoxLayout>
#include <QLayoutItem>

namespace quillory::community {

CommunityAllianceOverviewRow::CommunityAllianceOverviewRow(QWidget* parent)
    : QWidget(parent), row_(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("community-overview-row"));
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(10);
    setOverview(std::nullopt);
}

void CommunityAllianceOverviewRow::setOverview(const std::optional<CommunityPublicOverview>& overview) {
    // takeAt gives up the layout item but does not delete its widget, so both are deleted;
    // otherwise the old cards would stay on the row as its children.
    while (QLayoutItem* item = row_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    values_.clear();
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // The dash stands for absent totals alone: a count of zero still goes through
    // formatCommunityOverviewCount.
    const auto value = [&](qint64 CommunityPublicOverview::*field) {
        if (!overview) return QStringLiteral("—");
        return formatCommunityOverviewCount((*overview).*field, texts.languageCode());
    };
    const struct {
        const char* id;
        QString label;
        qint64 CommunityPublicOverview::*field;
    } cards[] = {
        {"alliance", texts.communityAllianceOverviewAlliance(), &CommunityPublicOverview::communityCount},
        {"works", texts.communityAllianceOverviewWorks(), &CommunityPublicOverview::workCount},
        {"forum", texts.communityAllianceOverviewForum(), &CommunityPublicOverview::postCount},
        {"members", texts.communityAllianceOverviewMembers(), &CommunityPublicOverview::memberCount}};
    for (const auto& card : cards) {
        cards::SharedMetricCardParams params;
        params.key = QStringLiteral("community-overview-") + QString::fromLatin1(card.id);
        params.label = card.label;
        params.value = value(card.field);
        values_.append(params.value);
        params.elevated = true;
        params.valueFirst = true;
        row_->addWidget(cards::createSharedMetricCard(params, this), 1);
    }
}

}  // namespace quillory::community

#include "moc_community_alliance_overview_row.cpp"
