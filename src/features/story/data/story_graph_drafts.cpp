#include "features/story/data/story_graph_drafts.h"

#include "core/text.h"

#include <algorithm>

namespace quillory::story {

QString normalizeNodeSourceType(const QString& source) {
    static const QStringList known = {QStringLiteral("manual"),   QStringLiteral("template"),
                                      QStringLiteral("ai_analysis"), QStringLiteral("imported"),
                                      QStringLiteral("accepted_suggestion"), QStringLiteral("derived")};
    return known.contains(source) ? source : QStringLiteral("manual");
}

const database::StoryGraphNode* findGraphNode(const StoryGraphBundle& bundle, const QString& id) {
    const auto found = std::find_if(bundle.nodes.begin(), bundle.nodes.end(),
                                    [&id](const database::StoryGraphNode& node) { return node.id == id; });
    return found == bundle.nodes.end() ? nullptr : &*found;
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
