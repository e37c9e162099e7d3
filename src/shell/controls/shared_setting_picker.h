#pragma once
// The choice list of a setting row: a sheet with a drag handle, at most 56 %
// of the screen high, listing the named options with a check mark on the
// current one. Tapping an option closes the sheet with it.

#include <QCoroTask>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

namespace quillory::controls {

using SharedSettingNamer = std::function<QString(const QVariant&)>;

inline constexpr double kSharedSettingPickerMaxHeightFraction = 0.56;
// On the picker's items: true on the current option, the one with the check mark.
inline constexpr int kSharedSettingPickerCurrentRole = Qt::UserRole + 1;

// The chosen option, or nothing when the sheet was closed otherwise.
QCoro::Task<std::optional<QVariant>> showSharedSettingPicker(QWidget* view, SharedSettingNamer name,
                                                             QVariantList options, std::optional<QVariant> current,
                                                             QString title);

}  // namespace quillory::controls
