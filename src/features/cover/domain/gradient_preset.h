#pragma once
// A built-in gradient background: one or more gradient layers, optionally
// blended.

#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::cover {

struct GradientLayerData {
    QString gradientType;
    QStringList colors;
    std::optional<QList<double>> stops;
    std::optional<double> angle;
    std::optional<QString> direction;
    std::optional<double> cx;
    std::optional<double> cy;

    friend bool operator==(const GradientLayerData&, const GradientLayerData&) = default;
};

struct GradientPreset {
    QString id;
    QString type = QStringLiteral("linear");
    QList<GradientLayerData> gradients;
    std::optional<QStringList> blendModes;
    std::optional<json::Json> rawData;

    friend bool operator==(const GradientPreset&, const GradientPreset&) = default;
};

}  // namespace quillory::cover

namespace quillory::cover {

// The presets of a list read strictly; std::nullopt names the first broken
// rule through reason.
std::optional<QList<GradientPreset>> parseGradientPresets(const json::Json& list, QString* reason);

}  // namespace quillory::cover
