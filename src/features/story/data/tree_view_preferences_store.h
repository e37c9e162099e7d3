#pragma once
// A tree map's view preferences (growth direction, edge style, summaries,
// one branch open at a time) and each graph's outline state in the device's
// preference store, under the map's own keys. Reads never fail: a key that
// holds another type than its own gives the defaults as a whole, an
// unreadable outline state gives none. Writes that the store refuses are
// logged and dropped, so the workspace keeps its choice while it is open.
// The relationship and rhythm maps keep theirs here.

#include "features/story/domain/rhythm_tree_outline_state.h"
#include "shared/tree_canvas/tree_canvas_types.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::story {

class TreeViewPreferencesStore {
public:
    struct Keys {
        QString orientation;
        QString edgeStyle;
        QString showSummary;
        QString singleExpand;
        QString outlineStatePrefix;
        // Removed on every save, never read.
        QStringList retired;
        // The map's name in the log.
        QString logName;
    };

    struct Values {
        std::optional<tree_canvas::TreeOrientation> orientation;
        tree_canvas::TreeEdgeStyle edgeStyle = tree_canvas::TreeEdgeStyle::Curve;
        bool showSummary = false;
        bool singleExpand = true;
    };

    TreeViewPreferencesStore(std::shared_ptr<platform::PreferenceStore> store, Keys keys);

    Values load() const;
    // An unset orientation removes its key.
    void save(const Values& values) const;

    std::optional<RhythmTreeOutlineState> loadOutlineState(const QString& graphId) const;
    void saveOutlineState(const QString& graphId, const RhythmTreeOutlineState& state) const;

private:
    void logDropped(const QString& message) const;

    std::shared_ptr<platform::PreferenceStore> store_;
    Keys keys_;
};

}  // namespace quillory::story
