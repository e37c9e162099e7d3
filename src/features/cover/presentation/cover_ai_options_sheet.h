#pragma once
// The AI cover sheet: how many pictures, two options and notes, the
// generation with its waiting time, the recovery of a generation that ran
// out of time, and the candidates to apply as the cover or to export. It
// does no network or storage work: its operations do.
//
//     auto* sheet = new CoverAiOptionsSheet(operations, services);
//     connect(sheet, &CoverAiOptionsSheet::applied, host, [&] { close(true); });

#include "core/interval_timer.h"
#include "features/ai/application/direct_cover_image_generator.h"
#include "features/ai/domain/cover_image_candidate.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace quillory::controls {
class AppBusyIndicator;
class Switch;
}
namespace quillory::images {
class ImageLoader;
}
namespace quillory::panels {
class PanelSegmentedControl;
}

namespace quillory::cover {

class CoverAiCandidateCard;

struct CoverAiSheetOperations {
    std::function<QCoro::Task<ai::CoverImageGeneration>(int count, bool drawAuthor, bool excludePeople, QString notes)>
        onGenerate;
    std::function<QCoro::Task<void>(ai::CoverImageCandidate)> onApply;
    // Empty while the operation has no images.
    std::function<QCoro::Task<std::vector<ai::CoverImageCandidate>>(QString operationId)> onRecover;
    std::function<QCoro::Task<void>(ai::CoverImageCandidate)> onSaveOriginal;
};

struct CoverAiSheetServices {
    // The one-second ticker and the recovery polls; Qt timers when empty.
    IntervalTimerFactory timers;
    // Loads https thumbnails; without it they show as unavailable.
    std::shared_ptr<images::ImageLoader> imageLoader;
    // The snack bar; none: the refusal to close is silent.
    std::function<void(const QString&)> showMessage;
};

struct CoverAiSheetExport {
    QString candidateId;
    bool succeeded = false;
};

struct CoverAiSheetState {
    int count = 1;
    bool drawAuthor = false;
    bool excludePeople = false;
    QString notes;
    bool generating = false;
    int elapsedSeconds = 0;
    std::optional<QString> message;
    std::vector<ai::CoverImageCandidate> candidates;
    std::optional<QString> applyingCandidate;
    std::optional<QString> applyError;
    std::optional<QString> recoveringOperation;
    int recoveryTicks = 0;
    std::optional<QString> exportingCandidate;
    std::optional<CoverAiSheetExport> lastExport;
    // Variants of a partial result that ran out of time: polled beside, not busy.
    QStringList pendingOperations;
    int pendingTicks = 0;
};

class CoverAiOptionsSheet final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kRecoveryInterval{8};
    static constexpr int kRecoveryAttempts = 15;

    CoverAiOptionsSheet(CoverAiSheetOperations operations, CoverAiSheetServices services, QWidget* parent = nullptr);
    ~CoverAiOptionsSheet() override;

    const CoverAiSheetState& state() const { return state_; }
    // Generating, recovering or applying.
    bool isBusy() const;
    // The close guard: false, with the snack bar, while busy.
    bool requestLeave();

    void setCount(int count);
    void setDrawAuthor(bool on);
    void setExcludePeople(bool on);
    QCoro::Task<void> generate();
    QCoro::Task<void> apply(ai::CoverImageCandidate candidate);
    QCoro::Task<void> saveOriginal(ai::CoverImageCandidate candidate);

Q_SIGNALS:
    // A candidate became the cover: the host closes the sheet with yes.
    void applied();

private:
    void invalidateCandidates();
    void startElapsedTicker();
    void stopElapsedTicker();
    void startRecoverPolling();
    void stopRecoverPolling();
    void onRecoveryTick();
    QCoro::Task<void> tryRecover(QString operationId);
    void startPendingPolling();
    void onPendingTick();
    QCoro::Task<void> tryPending(QString operationId);
    void refresh();
    void rebuildCards();
    QString errorMessage(const std::exception_ptr& failure) const;

    CoverAiSheetOperations operations_;
    CoverAiSheetServices services_;
    CoverAiSheetState state_;
    std::unique_ptr<IntervalTimer> elapsedTicker_;
    std::unique_ptr<IntervalTimer> recoveryTimer_;
    std::unique_ptr<IntervalTimer> pendingTimer_;

    panels::PanelSegmentedControl* countSelector_ = nullptr;
    controls::Switch* authorSwitch_ = nullptr;
    controls::Switch* noPeopleSwitch_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QPushButton* generateButton_ = nullptr;
    controls::AppBusyIndicator* generateRing_ = nullptr;
    QLabel* waitingHint_ = nullptr;
    QLabel* messageLine_ = nullptr;
    QWidget* candidatesArea_ = nullptr;
    QPushButton* regenerateButton_ = nullptr;
    QLabel* applyErrorLine_ = nullptr;
    QVBoxLayout* cardsColumn_ = nullptr;
    std::vector<QPointer<CoverAiCandidateCard>> cards_;
};

}  // namespace quillory::cover
