#pragma once
// Another author's level on their profile: a compact badge with the level
// alone, whose tap explains levels in a sheet. Nothing shows (and no room is
// taken) while it loads, after a failure, or when that author's growth is
// off; it offers no retry.

#include "features/invite/domain/growth_models.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class QHBoxLayout;

namespace quillory::invite {

class GrowthRepository;

class GrowthPublicBadge : public QWidget {
    Q_OBJECT

public:
    GrowthPublicBadge(std::shared_ptr<GrowthRepository> repository, QString userId, QWidget* parent = nullptr);
    ~GrowthPublicBadge() override;

    // Fetches again for another repository or author.
    void setSource(std::shared_ptr<GrowthRepository> repository, QString userId);
    const std::optional<GrowthPublicSummary>& summary() const { return summary_; }
    // The level sheet: the emblem at 80, the full badge and the description.
    QCoro::Task<void> explain();
    // The sheet's content, also for pictures of it.
    static QWidget* explanationContent(const GrowthPublicSummary& summary);

private:
    QCoro::Task<void> load();
    void present(std::optional<GrowthPublicSummary> summary);

    std::shared_ptr<GrowthRepository> repository_;
    QString userId_;
    std::optional<GrowthPublicSummary> summary_;
    int generation_ = 0;
    QHBoxLayout* row_ = nullptr;
    QWidget* badge_ = nullptr;
};

}  // namespace quillory::invite
