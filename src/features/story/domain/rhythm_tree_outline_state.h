#pragma once
// The view state of one rhythm graph's outline as the view preferences keep
// it: which nodes are collapsed, which one is selected and whether the panel
// shows. Storing it is the preferences' business.

#include <QSet>
#include <QString>

#include <optional>

namespace quillory::story {

struct RhythmTreeOutlineState {
    QSet<QString> collapsed;
    std::optional<QString> selected;
    std::optional<bool> showPanel;

    friend bool operator==(const RhythmTreeOutlineState&, const RhythmTreeOutlineState&) = default;
};

}  // namespace quillory::story
