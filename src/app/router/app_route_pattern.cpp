/*
 * Splits a pattern once into literal and parameter segments, then uses that list both ways: match
 * takes raw segments to decoded parameters, fill takes parameters back to an encoded path.
 */
#include "app/router/app_route_pattern.h"

#include "app/router/app_location.h"

namespace quillory::app {

AppRoutePattern::AppRoutePattern(const QString& pattern) : pattern_(pattern) {
    if (pattern.size() <= 1) {
        return;  // "/" has no segments
    }
    for (const QString& part : pattern.mid(1).split(u'/')) {
        // "/messages/private/:peerId" gives the literals messages and private and the parameter
        // peerId. A lone ":" has no name and stays a literal.
        if (part.startsWith(u':') && part.size() > 1) {
            segments_.push_back({part.mid(1), true});
            parameterNames_ << part.mid(1);
        } else {
            segments_.push_back({part, false});
        }
    }
}

std::optional<QHash<QString, QString>> AppRoutePattern::match(const QStringList& segments) const {
    if (segments.size() != static_cast<qsizetype>(segments_.size())) {
        return std::nullopt;
    }
    // Literals first: most patterns fail there without decoding anything.
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (!segments_[i].isParameter && segments_[i].text != segments[static_cast<qsizetype>(i)]) {
            return std::nullopt;
        }
    }
    QHash<QString, QString> parameters;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (!segments_[i].isParameter) {
            continue;
        }
        const QString& raw = segments[static_cast<qsizetype>(i)];
        if (raw.isEmpty()) {
            return std::nullopt;
        }
        // Decoding comes after the split into segments, so an encoded slash in a value cannot
        // change their number; a segment that fails to decode refuses the whole match.
        std::optional<QString> decoded = decodePathSegment(raw);
        if (!decoded) {
            return std::nullopt;
        }
        parameters.insert(segments_[i].text, *decoded);
    }
    return parameters;
}

std::optional<QString> AppRoutePattern::fill(const QHash<QString, QString>& parameters) const {
    if (segments_.empty()) {
        return QStringLiteral("/");
    }
    QString path;
    for (const Segment& segment : segments_) {
        path += u'/';
        if (!segment.isParameter) {
            path += segment.text;
            continue;
        }
        // value gives an empty string for an absent key, so missing and empty parameters end
        // alike.
        const QString value = parameters.value(segment.text);
        if (value.isEmpty()) {
            return std::nullopt;
        }
        path += encodeUriComponent(value);
    }
    return path;
}

}  // namespace quillory::app
