#include "features/story/data/story_graph_drafts.h"

#include "core/text.h"

namespace quillory::story {

QString normalizeNodeSourceType(const QString& source) {
    static const QStringList known = {QStringLiteral("manual"),   QStringLiteral("template"),
                                      QStringLiteral("ai_analysis"), QStringLiteral("imported"),
                                      QStringLiteral("accepted_suggestion"), QStringLiteral("derived")};
    return known.contains(source) ? source : QStringLiteral("manual");
}

QStringList joinList(const json::Json& value) {
    QStringList texts;
    if (!value.is_array()) {
        return texts;
    }
    for (const json::Json& element : value) {
        if (!element.is_string()) {
            continue;
        }
        const QString entry = text::trimmed(json::toQString(element.get<std::string>()));
        if (!entry.isEmpty()) {
            texts << entry;
        }
    }
    return texts;
}

}  // namespace quillory::story
