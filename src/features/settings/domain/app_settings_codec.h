#pragma once
// Turns the stored rows of the settings document into a document and back.
// Reading is lenient, one key at a time: a missing row, text that is not
// JSON or JSON of the wrong kind gives that field's default. Writing stores
// every value as it is, without trimming or clamping.

#include "features/settings/domain/app_settings_state.h"

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

namespace quillory::settings {

// key -> value JSON text
using AppSettingsRows = QHash<QString, QString>;

class AppSettingsCodec {
public:
    static AppSettingsState decode(const AppSettingsRows& rows);
    // The 21 keys with their JSON text, in the document's field order.
    static std::vector<std::pair<QString, QString>> encode(const AppSettingsState& state);
};

}  // namespace quillory::settings
