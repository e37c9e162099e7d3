#pragma once
// The result list under a search field in a floating dialog: the field keeps
// the focus and the keys, the list only shows and takes clicks, scrolls by
// pixels with a thin bar, and lets the dialog's surface show through.

#include <QPalette>

class QListView;

namespace quillory::controls {

void setUpFloatingResultList(QListView& list, const QPalette& colours);

}  // namespace quillory::controls
