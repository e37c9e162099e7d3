#pragma once
// The server's growth API, read-only. Absent means growth is not available:
// switched off for this user or server, or a 404. Every other failure (the
// social client's errors, GrowthFormatError) reaches the caller.

#include "features/invite/domain/growth_models.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace quillory::invite {

class GrowthRepository {
public:
    virtual ~GrowthRepository() = default;

    // Signed in.
    virtual QCoro::Task<std::optional<GrowthSummary>> fetchMe() = 0;
    // Signed in; the first page without a cursor (or with an empty one).
    virtual QCoro::Task<std::optional<GrowthLedgerPage>> fetchLedger(std::optional<QString> cursor) = 0;
    virtual QCoro::Task<std::optional<QList<GrowthRule>>> fetchRules() = 0;
    // Absent without a request for an id of blanks.
    virtual QCoro::Task<std::optional<GrowthPublicSummary>> fetchPublicSummary(QString userId) = 0;
};

// The process-wide slot the growth module fills with its registered
// repository; it holds it weakly, so the slot empties with the registry.
void setGrowthRepositoryProvider(const std::shared_ptr<GrowthRepository>& repository);
// Fails with StateError "GrowthRepository must be provided" while empty.
std::shared_ptr<GrowthRepository> growthRepositoryProvider();

}  // namespace quillory::invite
