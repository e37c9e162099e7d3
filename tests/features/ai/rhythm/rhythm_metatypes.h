#pragma once
// The value types the tests of this folder put into data tables, declared
// once before any use.

#include "features/story/domain/chapter_fact_snapshot.h"

#include <QMetaType>

Q_DECLARE_METATYPE(quillory::story::ChapterFact)
