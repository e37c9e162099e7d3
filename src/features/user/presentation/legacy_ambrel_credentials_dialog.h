#pragma once
// Collects the e-mail and password of a legacy-edition account and hands them
// to the caller's action; the dialog itself performs no account operation.

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

namespace quillory::user {

// Takes the trimmed e-mail and the password as typed; true accepts, false
// refuses (the caller has recorded why). Expected not to throw.
using LegacyAmbrelCredentialsSubmit = std::function<QCoro::Task<bool>(QString email, QString password)>;

// True once onSubmit accepted; false when the user cancelled. A click outside
// does not close it; a refusal re-enables it with the input kept.
QCoro::Task<bool> showLegacyAmbrelCredentialsDialog(QWidget* anchor, LegacyAmbrelCredentialsSubmit onSubmit);

}  // namespace quillory::user
