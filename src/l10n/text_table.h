#pragma once
// One language's text table: key to text, with "@:" links already resolved.

#include "core/app_error.h"

#include <QHash>
#include <QString>

namespace quillory::l10n {

// A text table that could not be read: a missing file, text that is not
// JSON, or JSON whose top level is not an object.
class LocalizationLoadError : public AppError {
public:
    explicit LocalizationLoadError(QString message)
        : AppError(QStringLiteral("localization_load_failed"), std::move(message)) {}
};

class TextTable {
public:
    TextTable() = default;

    // Every top-level member is a key. A member holding an object also gives
    // its members under dotted paths ("a.b.c"), unless a top-level member has
    // that exact name. Values that are not texts are left out, so their keys
    // read as missing. Throws LocalizationLoadError.
    static TextTable fromJson(const QByteArray& json, const QString& sourceName);

    // The text of a key, or null when the table has none.
    const QString* text(const QString& key) const {
        const auto it = texts_.constFind(key);
        return it == texts_.constEnd() ? nullptr : &it.value();
    }
    qsizetype size() const { return texts_.size(); }

private:
    QHash<QString, QString> texts_;
};

}  // namespace quillory::l10n
