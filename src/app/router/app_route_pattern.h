#pragma once
// A route's path pattern ("/messages/private/:peerId") matched segment by
// segment: literal segments compare exactly, a ":name" segment takes one
// non-empty segment and yields it decoded.

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory::app {

class AppRoutePattern {
public:
    explicit AppRoutePattern(const QString& pattern);

    const QString& pattern() const { return pattern_; }
    const QStringList& parameterNames() const { return parameterNames_; }

    // The decoded path parameters when the raw segments fit, else nothing.
    std::optional<QHash<QString, QString>> match(const QStringList& segments) const;

    // The path with each parameter filled in, encoded as a URI component;
    // nothing when a parameter is missing or empty.
    std::optional<QString> fill(const QHash<QString, QString>& parameters) const;

private:
    struct Segment {
        QString text;
        bool isParameter = false;
    };

    QString pattern_;
    std::vector<Segment> segments_;
    QStringList parameterNames_;
};

}  // namespace quillory::app
