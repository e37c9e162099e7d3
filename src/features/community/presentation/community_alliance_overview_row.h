#pragma once
// The platform totals of the community home: four raised metric cards of
// equal width (academies, works, forum posts, members), "—" without totals.

#include "features/community/domain/community_public_overview.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace quillory::community {

class CommunityAllianceOverviewRow final : public QWidget {
    Q_OBJECT

public:
    explicit CommunityAllianceOverviewRow(QWidget* parent = nullptr);
    // Cards keyed "community-overview-" + alliance, works, forum, members.
    void setOverview(const std::optional<CommunityPublicOverview>& overview);
    // The four values as shown, in card order.
    const QStringList& values() const { return values_; }

private:
    QHBoxLayout* row_;
    QStringList values_;
};

}  // namespace quillory::community
