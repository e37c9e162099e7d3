#pragma once
// Where an invitation link lands: resolves its code, keeps a personal code
// for binding, and puts the academy page, the invite centre or the home page
// in its place. Waits while the session is being restored; a failed or
// invalid code shows its message with retry and the way home.

#include "features/invite/presentation/invite_page_parts.h"

#include <QCoroTask>
#include <QWidget>

class QLabel;
class QStackedWidget;

namespace quillory::invite {

class InviteEntryPage final : public QWidget {
    Q_OBJECT

public:
    enum class Error { none, invalid, network };

    InviteEntryPage(InvitePageServices services, QString code, QWidget* parent = nullptr);
    ~InviteEntryPage() override;

    Error error() const { return error_; }
    bool isWaitingForSession() const { return waiting_; }

Q_SIGNALS:
    // After each attempt that ended with a destination or an error.
    void settled();

private:
    QCoro::Task<void> resolveAndRoute();
    void startResolve();
    void sessionChanged();
    void showError(Error error);
    void leave(const QString& location);

    InvitePageServices services_;
    QString code_;
    int listener_ = 0;
    bool waiting_ = false;
    Error error_ = Error::none;
    QStackedWidget* body_;
    QLabel* message_;
};

}  // namespace quillory::invite
