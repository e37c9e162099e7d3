#pragma once
// The ids of the eight theme presets, for code that stores or checks a
// preset choice without needing the presets' colours.

#include <QString>
#include <QStringList>

namespace quillory::appearance {

inline constexpr const char16_t* kDefaultThemePresetId = u"warm_paper";

// In catalogue order.
const QStringList& themePresetIds();
bool isThemePresetId(QStringView id);
// The id itself when a preset has it, else the default preset's id.
QString resolveThemePresetId(const QString& id);

}  // namespace quillory::appearance
