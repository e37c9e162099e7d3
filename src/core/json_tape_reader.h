#pragma once
// Large documents from outside read several times faster than by the event
// parser: a SIMD parser builds its tape, which is copied into the app's type.

#include "core/json.h"

#include <QByteArrayView>

namespace quillory::json {

// Reads utf8 into value when the SIMD parser takes it and it nests no deeper
// than nestingLimit. False otherwise, value then unspecified: the caller's
// event parser decides, with its own message, and reads the few forms this
// one refuses (a byte-order mark, integers past 64 bits).
bool readThroughTape(QByteArrayView utf8, int nestingLimit, Json& value);

}  // namespace quillory::json
