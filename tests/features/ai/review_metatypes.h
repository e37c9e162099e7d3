#pragma once
// Types that the chapter analysis review tests put into their data tables.
// The folder's files are compiled together, so each is declared here once.

#include "core/json.h"
#include "features/story/domain/chapter_analysis_status.h"
#include "shared/appearance/app_icon_role.h"

#include <QMetaType>

Q_DECLARE_METATYPE(quillory::json::Json)
Q_DECLARE_METATYPE(quillory::appearance::AppIconRole)
Q_DECLARE_METATYPE(quillory::story::ChapterAnalysisState)
