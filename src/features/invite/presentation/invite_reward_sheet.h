#pragma once
// The reward rules in a sheet: loads the public policy when it opens and
// shows it, its failure with retry, or that rewards are off or empty.

#include <QCoroTask>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace quillory::invite {

class InviteRepository;

class InviteRewardSheetContent final : public QWidget {
    Q_OBJECT

public:
    enum class State { loading, failed, disabled, empty, rules };

    explicit InviteRewardSheetContent(std::shared_ptr<InviteRepository> repository, QWidget* parent = nullptr);

    State state() const { return state_; }
    // A new load in place of the last one.
    void reload();

Q_SIGNALS:
    void settled();

private:
    QCoro::Task<void> load(int generation);
    void show(QWidget* body);

    std::shared_ptr<InviteRepository> repository_;
    QVBoxLayout* column_;
    QWidget* body_ = nullptr;
    State state_ = State::loading;
    int generation_ = 0;
};

// Opens the sheet over the parent's screen; returns when it closes.
QCoro::Task<void> showInviteRewardSheet(std::shared_ptr<InviteRepository> repository, QWidget* parent);

}  // namespace quillory::invite
