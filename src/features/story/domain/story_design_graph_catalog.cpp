#include "features/story/domain/story_design_graph_catalog.h"

namespace quillory::story {

QString storyDesignGraphKindText(StoryDesignGraphKind kind) {
    switch (kind) {
        case StoryDesignGraphKind::rhythm:
            return QStringLiteral("rhythm_tree");
        case StoryDesignGraphKind::world:
            return QStringLiteral("world");
        case StoryDesignGraphKind::bond:
            return QStringLiteral("bond");
    }
    return {};
}

const StoryDesignGraphDescriptor* findStoryDesignGraphDescriptor(QStringView kind) {
    for (const StoryDesignGraphDescriptor& descriptor : storyDesignGraphCatalog) {
        if (kind == storyDesignGraphKindText(descriptor.kind)) {
            return &descriptor;
        }
    }
    return nullptr;
}

}  // namespace quillory::story
