#pragma once
// A selectable chip of the academy works filters: selected while its filter
// is the current one; a click runs its tap, and the screen sets the
// selection again from its filter.

#include <QString>

#include <functional>

class QWidget;

namespace quillory::controls {
class AppChip;
}

namespace quillory::online_store {

controls::AppChip* communityWorkFilterChip(const QString& label, bool selected, std::function<void()> tap,
                                           QWidget* parent = nullptr);

}  // namespace quillory::online_store
