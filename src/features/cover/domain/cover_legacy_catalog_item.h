#pragma once
// One entry of a built-in cover catalogue, in the uniform form every list
// shares; raw is handed unchanged to the operation that applies the entry.

#include "core/json.h"

#include <QString>

#include <optional>

namespace quillory::cover {

struct CoverLegacyCatalogItem {
    QString id;
    QString name;
    json::Json raw = json::Json::object();
    std::optional<QString> previewAssetPath;

    friend bool operator==(const CoverLegacyCatalogItem&, const CoverLegacyCatalogItem&) = default;
};

}  // namespace quillory::cover
