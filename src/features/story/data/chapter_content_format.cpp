/*
 * Maps chapter formats to their fixed texts (storage name, file extension, diagnostic form) and
 * parses a storage name back to its format. Parsing goes through storageName itself, so the stored
 * spellings exist in one place and both directions agree.
 */
#include "features/story/data/chapter_content_format.h"

#include <array>

namespace quillory::story {
namespace {

// The formats the parser tries. An enumerator left out here would still get a storage name, but
// that name would not be read back.
constexpr std::array kFormats = {ChapterContentFormat::Markdown, ChapterContentFormat::RawText,
                                 ChapterContentFormat::ParagraphJson};

}  // namespace

QString storageName(ChapterContentFormat format) {
    switch (format) {
    case ChapterContentFormat::Markdown:
        return QStringLiteral("markdown");
    case ChapterContentFormat::RawText:
        return QStringLiteral("rawtext");
    case ChapterContentFormat::ParagraphJson:
        return QStringLiteral("paragraph_json");
    }
    // The switch has no default, so a compiler can warn when a new enumerator lacks a case. A
    // value outside the enum is undefined behaviour here.
    Q_UNREACHABLE();
}

QString fileExtension(ChapterContentFormat format) {
    switch (format) {
    case ChapterContentFormat::Markdown:
        return QStringLiteral(".md");
    case ChapterContentFormat::RawText:
        return QStringLiteral(".txt");
    case ChapterContentFormat::ParagraphJson:
        return QStringLiteral(".json");
    }
    Q_UNREACHABLE();
}

QString textForm(ChapterContentFormat format) {
    switch (format) {
    case ChapterContentFormat::Markdown:
        return QStringLiteral("ChapterContentFormat.markdown");
    case ChapterContentFormat::RawText:
        return QStringLiteral("ChapterContentFormat.rawText");
    case ChapterContentFormat::ParagraphJson:
        return QStringLiteral("ChapterContentFormat.paragraphJson");
    }
    Q_UNREACHABLE();
}

std::optional<ChapterContentFormat> tryParseChapterContentFormat(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) {
        return std::nullopt;
    }
    for (const ChapterContentFormat format : kFormats) {
        // Case counts: "markdown" matches, while "Markdown" or "md" gives nothing.
        if (storageName(format) == *text) {
            return format;
        }
    }
    return std::nullopt;
}

}  // namespace quillory::story
