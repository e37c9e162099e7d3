/*
 * Collects the process arguments, without the program path, as UTF-8 strings. On Windows the list
 * comes from the wide command line, elsewhere from argv, whose bytes are first decoded strictly to
 * UTF-16. Both routes end in Utf16ToUtf8, so the length limit and the surrogate check are the same
 * on each platform. An argument that fails a check becomes an empty string, which keeps the
 * positions of the others.
 */
#include "utf8_arguments.h"

#include <QString>
#include <QStringDecoder>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace quillory::host {
namespace {

// A high surrogate must be followed directly by a low one: D83D DE00 passes, while D83D at the end
// or DE00 on its own fails.
bool isValidUtf16(const char16_t* text, qsizetype length) {
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t unit = text[i];
        if (QChar::isHighSurrogate(unit)) {
            if (i + 1 >= length || !QChar::isLowSurrogate(text[i + 1])) {
                return false;
            }
            // Steps over the low half just checked; the next turn would otherwise reject it as
            // unpaired.
            ++i;
        } else if (QChar::isLowSurrogate(unit)) {
            return false;
        }
    }
    return true;
}

#ifndef _WIN32
// Arguments arrive as bytes here; bytes that are not UTF-8 make the argument empty.
std::string argumentToUtf8(const char* argument) {
    // Stateless makes a sequence cut off at the end count as an error instead of being held for a
    // next call. ConvertInitialBom keeps a leading byte order mark as a character.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    // The decoder converts only when its result becomes a QString, so the type must be spelled out
    // here and hasError() asked afterwards.
    const QString decoded = decoder(QByteArrayView(argument));
    if (decoder.hasError()) {
        return {};
    }
    return Utf16ToUtf8(reinterpret_cast<const char16_t*>(decoded.utf16()));
}
#endif

}  // namespace

std::string Utf16ToUtf8(const char16_t* text) {
    if (text == nullptr) {
        return {};
    }
    qsizetype length = 0;
    while (length < kMaxArgumentUtf16Units && text[length] != u'\0') {
        ++length;
    }
    // The check runs on the text after the cut, so it judges exactly the units that are converted.
    if (length == 0 || !isValidUtf16(text, length)) {
        return {};
    }
    return QString::fromUtf16(text, length).toStdString();
}

#ifdef _WIN32
std::vector<std::string> CommandLineArgumentsUtf8(int, const char* const*) {
    // The narrow argv is in the ANSI code page; the wide command line is the truth.
    int count = 0;
    // The array and its strings are one allocation, released by a single LocalFree, so each
    // argument is copied out before that.
    wchar_t** split = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (split == nullptr) {
        return {};
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        // The cast holds because wchar_t is a 16-bit UTF-16 unit on Windows.
        arguments.push_back(Utf16ToUtf8(reinterpret_cast<const char16_t*>(split[i])));
    }
    ::LocalFree(split);
    return arguments;
}
#else
std::vector<std::string> CommandLineArgumentsUtf8(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(argumentToUtf8(argv[i]));
    }
    return arguments;
}
#endif

}  // namespace quillory::host
