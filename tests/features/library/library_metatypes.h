#pragma once
// The library's enumerations as test data columns, declared once: the suite
// is built in unity batches, where a second declaration fails.

#include "features/library/domain/chapter_number_style.h"
#include "features/library/domain/nouvra_chapter_kind.h"
#include "features/library/domain/nouvra_genre.h"

#include <QMetaType>

Q_DECLARE_METATYPE(quillory::library::NouvraGenre)
Q_DECLARE_METATYPE(quillory::library::NouvraChapterKind)
Q_DECLARE_METATYPE(quillory::library::ChapterNumberStyle)
Q_DECLARE_METATYPE(quillory::library::NouvraDesignSurface)
