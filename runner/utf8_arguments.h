#pragma once
// The command-line arguments as UTF-8, with the rules the application relies on.

#include <string>
#include <vector>

namespace quillory::host {

// Longest argument that is passed on; longer ones are cut to this many UTF-16 units.
inline constexpr int kMaxArgumentUtf16Units = 32767;

// Null gives an empty text; an input that is not valid UTF-16 (an unpaired
// surrogate) gives an empty text; input past kMaxArgumentUtf16Units is cut.
std::string Utf16ToUtf8(const char16_t* text);

// The arguments without the program path, in order. An argument that cannot be
// converted is passed as an empty text so the others keep their places.
std::vector<std::string> CommandLineArgumentsUtf8(int argc, const char* const* argv);

}  // namespace quillory::host
