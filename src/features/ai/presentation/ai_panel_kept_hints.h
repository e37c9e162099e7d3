#pragma once
// What the author had typed into an AI panel's hint when the panel closed
// for the sign-in page: the next panel of the same chapter and action starts
// with it, so going to sign in loses nothing.

#include "features/ai/domain/ai_function_type.h"

#include <QString>

namespace quillory::ai {

class AiPanelKeptHints {
public:
    static void keep(const QString& chapterId, AiFunctionType action, const QString& hint);
    // The kept hint, once; empty when none was kept.
    static QString take(const QString& chapterId, AiFunctionType action);
};

}  // namespace quillory::ai
