#pragma once
// A built-in text of the AI roads in the interface language: the Chinese and
// English forms side by side, for texts made where no screen is at hand
// (progress notes, failure notes, review lines).

#include <QString>

namespace quillory::ai {

QString aiBuiltinText(const char* chinese, const char* english);

}  // namespace quillory::ai
