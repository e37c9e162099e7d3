#pragma once
// The moral alignment of a faction, stored in payloads by its word.

#include <QString>
#include <QStringView>

#include <optional>

namespace quillory::story {

enum class FactionAlignment { righteous, neutral, evil };

QString factionAlignmentStorageValue(FactionAlignment alignment);
// Exactly a stored word; nothing for any other text.
std::optional<FactionAlignment> factionAlignmentFromStorage(QStringView value);
// How payloads are read: anything but exactly "righteous" or "evil" is neutral.
FactionAlignment readFactionAlignment(QStringView value);

}  // namespace quillory::story
