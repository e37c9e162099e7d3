#pragma once
// The typed "@" or "#" that opens the desktop candidate dialog: whether it
// is still where it was typed, and the blanks that keep a picked name apart
// from the text around it.

#include <QString>
#include <QStringView>

namespace quillory::editor {

// True when the marker is one code unit and the text holds it at the offset.
bool matchesDesktopTypingMarker(QStringView marker, int offset, QStringView text);

struct DesktopTypingMentionSpacing {
    QString prefix;
    QString suffix;

    bool operator==(const DesktopTypingMentionSpacing&) const = default;
};

// A blank before the marker when a non-blank character precedes it, and
// after the pick when the marker ends the text or a non-blank follows it;
// both empty for an offset outside the text.
DesktopTypingMentionSpacing buildDesktopTypingMentionSpacing(int markerOffset, QStringView text);

}  // namespace quillory::editor
