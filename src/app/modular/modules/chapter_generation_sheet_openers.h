#pragma once
// The chapter editor page's ways into the prose draft and the title sheets,
// over the registry's workspace, toasts and editor registry. Each is left
// empty when the registry has no workspace.

#include "features/chapter_page/presentation/library_chapter_editor_page.h"

namespace quillory::app {

class AppServiceRegistry;

void fillChapterGenerationSheetOpeners(AppServiceRegistry& registry, chapter_page::ChapterEditorSheetOpeners& sheets);

}  // namespace quillory::app
