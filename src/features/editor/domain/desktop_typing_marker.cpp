/*
 * Both functions are stateless and check the offset before indexing, so a stale offset yields
 * false or empty strings.
 */
#include "features/editor/domain/desktop_typing_marker.h"

#include "core/text.h"

namespace quillory::editor {

bool matchesDesktopTypingMarker(QStringView marker, int offset, QStringView text) {
    return marker.size() == 1 && offset >= 0 && offset < text.size() && text[offset] == marker.front();
}

DesktopTypingMentionSpacing buildDesktopTypingMentionSpacing(int markerOffset, QStringView text) {
    if (markerOffset < 0 || markerOffset >= text.size()) return {};
    DesktopTypingMentionSpacing spacing;
    if (markerOffset > 0 && !text::isWhitespace(text[markerOffset - 1].unicode())) {
        spacing.prefix = QStringLiteral(" ");
    }
    const int next = markerOffset + 1;
    // With offset 1, "a@b" gets both blanks; with offset 2, "a @" gets only the suffix, as nothing
    // follows the marker.
    if (next >= text.size() || !text::isWhitespace(text[next].unicode())) spacing.suffix = QStringLiteral(" ");
    return spacing;
}

}  // namespace quillory::editor
