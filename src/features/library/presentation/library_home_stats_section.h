#pragma once
// Today's writing, check-in and reading as three metric cards. Loads on
// creation, on every statistics change, when the session leaves bootstrapping
// or changes its token, and when the application becomes active again; at
// most one load runs and triggers during it are dropped. A failed load keeps
// what was shown (dashes before the first success).

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quillory {
class SingleShotTimer;
}

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::stats {
class StatsRepository;
struct StatsOverviewSnapshot;
}

namespace quillory::user {
class CheckinRepository;
class UserSessionController;
}

namespace quillory::library {

struct LibraryHomeStatsInputs {
    // Whose writingStatsChanges trigger a reload; may be null.
    std::shared_ptr<story::StoryWorkspaceRepository> statsChanges;
    std::shared_ptr<stats::StatsRepository> statsRepository;
    // May be null: no streak then.
    std::shared_ptr<user::CheckinRepository> checkinRepository;
    // May be null: not bootstrapping, no token.
    std::shared_ptr<user::UserSessionController> session;
    std::function<void()> onTap;
    bool compact = false;
    bool dense = false;
    // Qt's timers when null; must outlive the section.
    SingleShotTimer* timers = nullptr;
};

class LibraryHomeStatsSection final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRowWidth = 520;
    static constexpr int kCardWidth = 148;

    explicit LibraryHomeStatsSection(LibraryHomeStatsInputs inputs, QWidget* parent = nullptr);
    ~LibraryHomeStatsSection() override;

    bool isLoading() const;
    // None until the first successful load.
    const std::optional<stats::StatsOverviewSnapshot>& snapshot() const;
    int completedLoads() const;
    // The three values as the cards show them: writing, check-in, reading.
    const QStringList& metricValues() const;

Q_SIGNALS:
    // After each load, successful or not.
    void loaded();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct State;
    void load();
    void finishLoad(std::optional<stats::StatsOverviewSnapshot> result);
    void applySessionChange();
    void rebuildCards();
    void layoutCards();

    LibraryHomeStatsInputs inputs_;
    std::unique_ptr<State> state_;
};

// Today's words as the home shows them (compact units, the language's form).
QString formatHomeWordCount(qint64 count, const QString& languageCode);

}  // namespace quillory::library
