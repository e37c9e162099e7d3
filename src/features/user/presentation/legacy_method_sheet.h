#pragma once
// Asks how an account of the legacy edition is identified: by its e-mail and
// password, by WeChat or by QQ. Performs no account operation itself.

#include <QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace quillory::user {

namespace LegacyMethodSheet {
// "email", "wechat" or "qq"; none when cancelled or dismissed.
QCoro::Task<std::optional<QString>> show(QWidget* anchor);
}  // namespace LegacyMethodSheet

}  // namespace quillory::user
