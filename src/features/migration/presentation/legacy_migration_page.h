#pragma once
// The local migration on a phone: one card for each stage of the
// coordinator's flow under the protection card. The page never writes
// anything itself; every action is a coordinator call and every outcome
// arrives as a new flow state, which also clears the acknowledgement.

#include "features/migration/application/legacy_migration_coordinator.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace quillory::migration {

class LegacyMigrationPage : public QWidget {
    Q_OBJECT

public:
    LegacyMigrationPage(std::shared_ptr<LegacyMigrationCoordinator> coordinator, std::function<void()> pop,
                        QWidget* parent = nullptr);
    ~LegacyMigrationPage() override;

    // As when the route is rebuilt over another coordinator: its state, a fresh tick.
    void setCoordinator(std::shared_ptr<LegacyMigrationCoordinator> coordinator);

    const LegacyMigrationFlowState& flow() const { return flow_; }
    bool acknowledged() const { return acknowledged_; }

Q_SIGNALS:
    // The card of the current state is on screen.
    void rendered();

private:
    void subscribe();
    void handleFlowState(const LegacyMigrationFlowState& state);
    void startPrepare();
    void startImport();
    void cancel();
    // An import failure keeps the prepared session's identifiers.
    bool isImportFailure() const { return flow_.sessionId && flow_.planFingerprint; }
    void render();
    QWidget* protectionCard();
    QWidget* stageCard();
    QWidget* idleContent();
    QWidget* busyContent();
    QWidget* confirmationContent();
    QWidget* completedContent();
    QWidget* cancelledContent();
    QWidget* failedContent();
    QWidget* backupSummary() const;

    std::shared_ptr<LegacyMigrationCoordinator> coordinator_;
    std::function<void()> pop_;
    LegacyMigrationFlowState flow_;
    bool acknowledged_ = false;
    QMetaObject::Connection subscription_;
    QVBoxLayout* cardSlot_ = nullptr;
    QPointer<QWidget> card_;
};

}  // namespace quillory::migration
