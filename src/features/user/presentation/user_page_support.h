#pragma once
// Pieces the account pages share: the inline Chinese/English text choice, the
// session's busy state, a confirmation dialog, titled cards and the small
// icons named by the contributed entries.

#include "shared/appearance/app_icon.h"

#include <QCoroTask>
#include <QFrame>
#include <QString>

class QLabel;
class QVBoxLayout;

namespace quillory::user {

class UserSessionNotifier;

// True while the session runs an operation; no session is never busy.
bool userSessionBusy(const UserSessionNotifier* session);

struct UserConfirmation {
    QString name;  // prefixes "-cancel" and "-confirm" on the two buttons
    QString title;
    QString body;
    QString confirmText;
};

// True only for the confirming action; cancel, dismissal and a gone anchor are false.
QCoro::Task<bool> confirmUserAction(QWidget* anchor, UserConfirmation confirmation);

// The icon named like the contributed entries' icons ("apartment", ...); a chevron for others.
appearance::AppIconRole userPageIconNamed(const QString& name);

// A themed card with a column inside, margins 16.
class UserPageCard final : public QFrame {
    Q_OBJECT

public:
    explicit UserPageCard(const QString& name, QWidget* parent = nullptr);
    QVBoxLayout* column() const { return column_; }

private:
    QVBoxLayout* column_;
};

}  // namespace quillory::user
