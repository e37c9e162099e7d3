/*
 * Turns a JSON list of gradient presets into typed values and gives up at the first entry that
 * breaks a rule. parseGradientPresets hands each element to readPreset, which hands each of its
 * gradients to readLayer. A check that fails puts its text into the shared reason through broken,
 * and the false it returns travels up unchanged until parseGradientPresets puts the preset's
 * position in front of the text.
 */
#include "features/cover/domain/gradient_preset.h"

namespace quillory::cover {

namespace {

using json::Json;

// Fills reason and reports failure, so a check reads as one line.
bool broken(QString* reason, const QString& what) {
    // A null reason is allowed all the way down from parseGradientPresets: the caller then learns
    // only that reading failed.
    if (reason != nullptr) {
        *reason = what;
    }
    return false;
}

// A missing key and an explicit null both succeed and leave out as it was, so the field stays
// unset. Only a value of another type fails: "angle": "90" is refused, "angle": 90 is read.
bool readOptionalNumber(const Json& object, const char* key, std::optional<double>& out, QString* reason) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return true;
    }
    if (!it->is_number()) {
        return broken(reason, QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key)));
    }
    out = it->get<double>();
    return true;
}

// Appends as it goes, so a failure can leave out half filled: ["#fff", 3] returns false with
// "#fff" already added. It gives no reason itself; the caller words the message for its own key.
bool readTextList(const Json& value, QStringList& out) {
    if (!value.is_array()) {
        return false;
    }
    for (const Json& element : value) {
        if (!element.is_string()) {
            return false;
        }
        out << json::toQString(element.get<std::string>());
    }
    return true;
}

// Requires gradientType and colors; stops, direction, angle, cx and cy may be missing or null.
// Only JSON types are checked here, not what the texts or numbers mean.
bool readLayer(const Json& value, GradientLayerData& layer, QString* reason) {
    if (!value.is_object()) {
        return broken(reason, QStringLiteral("a gradient layer is not an object"));
    }
    const auto type = value.find("gradientType");
    if (type == value.end() || !type->is_string()) {
        return broken(reason, QStringLiteral("\"gradientType\" is not text"));
    }
    layer.gradientType = json::toQString(type->get<std::string>());
    const auto colors = value.find("colors");
    if (colors == value.end() || !readTextList(*colors, layer.colors)) {
        return broken(reason, QStringLiteral("\"colors\" is not a list of texts"));
    }
    if (const auto stops = value.find("stops"); stops != value.end() && !stops->is_null()) {
        if (!stops->is_array()) {
            return broken(reason, QStringLiteral("\"stops\" is not a list"));
        }
        // Gathered apart, so layer.stops is set only once every entry proved to be a number. An
        // empty list still sets it, which differs from no stops at all.
        QList<double> numbers;
        for (const Json& stop : *stops) {
            if (!stop.is_number()) {
                return broken(reason, QStringLiteral("\"stops\" holds a value that is not a number"));
            }
            numbers << stop.get<double>();
        }
        layer.stops = numbers;
    }
    if (const auto direction = value.find("direction"); direction != value.end() && !direction->is_null()) {
        if (!direction->is_string()) {
            return broken(reason, QStringLiteral("\"direction\" is not text"));
        }
        layer.direction = json::toQString(direction->get<std::string>());
    }
    // The chain stops at the first bad number, so reason names that one and is not overwritten by
    // a later key.
    return readOptionalNumber(value, "angle", layer.angle, reason) &&
           readOptionalNumber(value, "cx", layer.cx, reason) && readOptionalNumber(value, "cy", layer.cy, reason);
}

bool readPreset(const Json& value, GradientPreset& preset, QString* reason) {
    if (!value.is_object()) {
        return broken(reason, QStringLiteral("a preset is not an object"));
    }
    const auto id = value.find("id");
    if (id == value.end() || !id->is_string()) {
        return broken(reason, QStringLiteral("\"id\" is not text"));
    }
    preset.id = json::toQString(id->get<std::string>());
    // With no type, or a null one, the preset keeps the "linear" its struct starts with.
    if (const auto type = value.find("type"); type != value.end() && !type->is_null()) {
        if (!type->is_string()) {
            return broken(reason, QStringLiteral("\"type\" is not text"));
        }
        preset.type = json::toQString(type->get<std::string>());
    }
    const auto gradients = value.find("gradients");
    if (gradients == value.end() || !gradients->is_array()) {
        return broken(reason, QStringLiteral("\"gradients\" is not a list"));
    }
    for (const Json& element : *gradients) {
        GradientLayerData layer;
        if (!readLayer(element, layer, reason)) {
            return false;
        }
        preset.gradients << layer;
    }
    if (const auto modes = value.find("blendModes"); modes != value.end() && !modes->is_null()) {
        QStringList list;
        if (!readTextList(*modes, list)) {
            return broken(reason, QStringLiteral("\"blendModes\" is not a list of texts"));
        }
        preset.blendModes = list;
    }
    if (const auto raw = value.find("rawData"); raw != value.end() && !raw->is_null()) {
        if (!raw->is_object()) {
            return broken(reason, QStringLiteral("\"rawData\" is not an object"));
        }
        // Kept as a copy of the whole object, with nothing inside it checked.
        preset.rawData = *raw;
    }
    return true;
}

}  // namespace

// One broken preset discards the whole list, including those already read.
std::optional<QList<GradientPreset>> parseGradientPresets(const Json& list, QString* reason) {
    QList<GradientPreset> presets;
    // Anything but a list counts as no presets: the result is empty, not std::nullopt, and reason
    // stays untouched.
    if (!list.is_array()) {
        return presets;
    }
    for (const Json& element : list) {
        GradientPreset preset;
        if (!readPreset(element, preset, reason)) {
            // Each earlier element was appended, so the size is the zero-based position of the
            // broken one: if the third fails, the text starts with "preset 2: ".
            if (reason != nullptr) {
                *reason = QStringLiteral("preset %1: %2").arg(presets.size()).arg(*reason);
            }
            return std::nullopt;
        }
        presets << preset;
    }
    return presets;
}

}  // namespace quillory::cover
