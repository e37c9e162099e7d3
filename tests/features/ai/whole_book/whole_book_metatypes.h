#pragma once
// The value types the tests of this folder put into data tables, declared
// once before any use.

#include "features/ai/domain/whole_book_analysis_status.h"

#include <QMetaType>
#include <QString>

#include <optional>

Q_DECLARE_METATYPE(quillory::ai::WholeBookAnalysisRunStatus)
Q_DECLARE_METATYPE(std::optional<QString>)
