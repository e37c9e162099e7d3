#pragma once
// Strict member readers shared by the sample novel's manifest and analysis
// seed: a member of the wrong JSON type fails with a format error naming it,
// and a JSON null counts as a missing member.

#include "features/story/domain/sample_novel_manifest.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

namespace quillory::story::strict_json {

[[noreturn]] void fail(const QString& message);
QString keyName(std::string_view key);

const json::Json& requireObject(const json::Json& value, const QString& what);
using json::presentMember;
const json::Json& required(const json::Json& object, std::string_view key);
std::optional<QString> optionalString(const json::Json& object, std::string_view key);
QString requiredString(const json::Json& object, std::string_view key);
qint64 requiredInteger(const json::Json& object, std::string_view key);
QStringList stringList(const json::Json& object, std::string_view key);

// Reads every entry of an array of objects with T::fromJson; a failing entry
// names its place. Nothing reads as an empty list.
template <typename T>
QList<T> objectList(const json::Json* value, std::string_view key) {
    QList<T> items;
    if (value == nullptr) {
        return items;
    }
    if (!value->is_array()) {
        fail(QStringLiteral("\"%1\" must be an array").arg(keyName(key)));
    }
    qsizetype index = 0;
    for (const json::Json& item : *value) {
        try {
            items.append(T::fromJson(item));
        } catch (const ModelEssayManifestFormatException& error) {
            fail(QStringLiteral("%1[%2]: %3").arg(keyName(key)).arg(index).arg(error.message()));
        }
        ++index;
    }
    return items;
}

}  // namespace quillory::story::strict_json
