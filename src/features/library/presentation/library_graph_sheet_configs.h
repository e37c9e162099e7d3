#pragma once
// How the design graph body opens the sheets of its graph kinds: one place
// for every configuration, so their sizes and keys stay alike.

#include "shell/app_sheet.h"

namespace quillory::library {

// Headerless, 640 wide, no handle: the faction create sheet and the power
// stage inspector.
app::AppSheetConfig plainGraphSheetConfig();
// A world faction entry's inspector under its label, at the content height.
app::AppSheetConfig worldFactionInspectorSheetConfig(const QString& title, double heightFraction);

}  // namespace quillory::library
