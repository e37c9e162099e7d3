#pragma once
// Which explanatory line a ledger entry shows: a localised note chosen by
// its code, or the server's own note for the Chinese interface only.

#include "core/json.h"

#include <QMap>
#include <QString>

#include <optional>

namespace quillory::wallet {

struct WalletNoteTemplate {
    QString key;  // a localisation key
    QMap<QString, QString> params;

    bool operator==(const WalletNoteTemplate&) const = default;
};

// Nothing for a blank or unknown code, or when a required parameter is
// absent or blank; a code without parameters ignores noteParams.
std::optional<WalletNoteTemplate> walletNoteTemplate(const std::optional<QString>& noteCode,
                                                     const std::optional<json::Json>& noteParams);

bool showServerWalletNote(const std::optional<QString>& note, const QString& languageCode);

}  // namespace quillory::wallet
