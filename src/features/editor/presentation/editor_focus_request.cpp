#include "features/editor/presentation/editor_focus_request.h"

#include "moc_editor_focus_request.cpp"
