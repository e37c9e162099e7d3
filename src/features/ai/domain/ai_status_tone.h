#pragma once
// The tone of a status notice in an AI sheet; the panel shows its error as a warning.

namespace quillory::ai {

enum class AiStatusTone { error, warning };

}  // namespace quillory::ai
