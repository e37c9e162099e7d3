#pragma once
// Types that several story tests put into their data tables. The folder's
// files are compiled together, so each is declared here once.

#include "features/story/data/chapter_content_format.h"
#include "features/story/domain/chapter_analysis_status.h"
#include "features/story/domain/chapter_insert_placement.h"

#include <QMetaType>
#include <QString>

#include <optional>

Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(quillory::story::ChapterContentFormat)
Q_DECLARE_METATYPE(quillory::story::ChapterAnalysisState)
Q_DECLARE_METATYPE(quillory::story::RhythmRangeFollowUp)
