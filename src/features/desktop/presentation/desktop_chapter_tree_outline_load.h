#pragma once
// What the chapter tree's outline load hands back; private to the tree's sources.

#include "core/shared_completion.h"
#include "data/database/tables.h"
#include "features/story/data/story_graph_store.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillory::desktop {

// What one outline load produced.
struct DesktopChapterTreeOutlineData {
    database::StoryWork work;
    std::optional<QString> rhythmGraphId;
    std::optional<story::StoryGraphBundle> bundle;
    std::vector<database::StoryBlock> blocks;
    bool loadFailed = false;

    bool isReadOnly() const { return work.sourceType == u"model_essay"; }
};

// One outline load: in flight until done finishes; data is set on success.
struct DesktopChapterTreeOutlineLoad {
    SharedCompletion done;
    std::shared_ptr<const DesktopChapterTreeOutlineData> data;
    bool failed = false;
};

}  // namespace quillory::desktop
