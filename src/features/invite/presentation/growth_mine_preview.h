#pragma once
// The signed-in user's level on the mine page's account card: the compact
// badge with the level title, a progress bar and its fraction. A tap opens
// the growth page and, once it closes, reads the level again, as does the
// application's return to the foreground. Nothing shows while the first read
// runs, after a failure or when growth is off; it offers no retry.

#include "features/invite/domain/growth_models.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QProgressBar;
class QVBoxLayout;

namespace quillory::platform {
class AppLifecycleSource;
}

namespace quillory::invite {

class GrowthRepository;

class GrowthMinePreview : public QWidget {
    Q_OBJECT

public:
    // Ends when the opened page has closed.
    using Open = std::function<QCoro::Task<void>()>;

    // lifecycle: none reads only on start and after the page closed.
    GrowthMinePreview(std::shared_ptr<GrowthRepository> repository, QString userId, Open onOpen,
                      std::shared_ptr<platform::AppLifecycleSource> lifecycle, QWidget* parent = nullptr);
    ~GrowthMinePreview() override;

    void setSource(std::shared_ptr<GrowthRepository> repository, QString userId);
    const std::optional<GrowthSummary>& summary() const { return summary_; }
    // "growth.maxLevel" at the top level, else the fraction of the level gained.
    QString progressText() const;
    QProgressBar* progressBar() const { return bar_; }
    QCoro::Task<void> open();
    QCoro::Task<void> reload();

private:
    void present(std::optional<GrowthSummary> summary);

    std::shared_ptr<GrowthRepository> repository_;
    QString userId_;
    Open onOpen_;
    std::shared_ptr<platform::AppLifecycleSource> lifecycle_;
    std::optional<GrowthSummary> summary_;
    int generation_ = 0;
    QVBoxLayout* column_ = nullptr;
    QWidget* content_ = nullptr;
    QProgressBar* bar_ = nullptr;
};

}  // namespace quillory::invite
