#pragma once
// The view state of one rhythm graph's outline as the view preferences keep
// it: which nodes are collapsed, which one is selected and whether the panel
// shows. Storing it is the preferences' business.

#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::story {

struct RhythmTreeOutlineState {
    // In the order they were collapsed, each once.
    QStringList collapsed;
    std::optional<QString> selected;
    bool showPanel = true;

    friend bool operator==(const RhythmTreeOutlineState&, const RhythmTreeOutlineState&) = default;
};

}  // namespace quillory::story
