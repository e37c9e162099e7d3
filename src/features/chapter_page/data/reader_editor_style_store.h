#pragma once
// The writing screen's own reading style, apart from the reader's: one JSON
// object of the style's 31 fields under "nouvra.reader_editor.style.v1" in
// the preference store, shared by every chapter and work. Reading takes
// what is stored unchanged apart from the paragraph spacing, the theme name
// and the custom font; a missing or wrongly typed member takes its load
// value, and a wrongly typed text makes the whole entry unreadable.

#include "features/reader/domain/reader_style_state.h"

#include <QString>

#include <memory>
#include <optional>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::chapter_page {

class ReaderEditorStyleStore {
public:
    static inline const QString kPreferenceKey = QStringLiteral("nouvra.reader_editor.style.v1");

    explicit ReaderEditorStyleStore(std::shared_ptr<platform::PreferenceStore> preferences);

    // None when nothing usable is stored or the store fails (logged).
    std::optional<reader::ReaderStyleState> loadStyle() const;
    // A failing write leaves the entry as it was (logged).
    void saveStyle(const reader::ReaderStyleState& style) const;

    // What a missing member reads as.
    static reader::ReaderStyleState loadValues();
    // The page's style before the stored one arrives.
    static reader::ReaderStyleState startingStyle();

private:
    std::shared_ptr<platform::PreferenceStore> preferences_;
};

}  // namespace quillory::chapter_page
