/*
 * Reads and writes a reading style as JSON text through the preference store, turning a missing
 * store, unusable text or an exception into "no style" or a skipped save, so callers need no error
 * handling.
 */
#include "features/chapter_page/data/reader_editor_style_store.h"

#include "core/json.h"
#include "features/reader/domain/reader_style_document.h"
#include "platform/preferences/preference_store.h"

#include <QDebug>

#include <exception>

namespace quillory::chapter_page {

ReaderEditorStyleStore::ReaderEditorStyleStore(std::shared_ptr<platform::PreferenceStore> preferences)
    : preferences_(std::move(preferences)) {}

// Starts from the ReaderStyleState defaults and overrides four fields. startingStyle overrides
// only the column count, so a change to one does not carry over to the other.
reader::ReaderStyleState ReaderEditorStyleStore::loadValues() {
    reader::ReaderStyleState values;
    values.themePreset = reader::ReaderThemePreset::sepia;
    values.fontFamilyPreset = reader::ReaderFontFamilyPreset::readingSerif;
    values.maxColumnCount = 2;
    values.backgroundImagePath.reset();
    return values;
}

reader::ReaderStyleState ReaderEditorStyleStore::startingStyle() {
    reader::ReaderStyleState style;
    style.maxColumnCount = 2;
    return style;
}

std::optional<reader::ReaderStyleState> ReaderEditorStyleStore::loadStyle() const {
    if (!preferences_) return std::nullopt;
    try {
        const std::optional<QString> text = preferences_->readString(kPreferenceKey);
        // Empty text counts as nothing stored and is not logged; so does text that json::parse
        // yields no document for.
        if (!text || text->isEmpty()) return std::nullopt;
        const std::optional<json::Json> document = json::parse(*text);
        if (!document) return std::nullopt;
        // The load values are passed as the fallback for members the document lacks. Exceptions
        // from the conversion land in the catch below too.
        return reader::readerStyleStateFromDocument(*document, loadValues());
    } catch (const std::exception& error) {
        qWarning().noquote() << "[ReaderEditorStyle] load failed:" << error.what();
        return std::nullopt;
    }
}

void ReaderEditorStyleStore::saveStyle(const reader::ReaderStyleState& style) const {
    if (!preferences_) return;
    try {
        preferences_->writeString(kPreferenceKey, json::dumpCompactText(reader::readerStyleDocumentToJson(style)));
    } catch (const std::exception& error) {
        qWarning().noquote() << "[ReaderEditorStyle] save failed:" << error.what();
    }
}

}  // namespace quillory::chapter_page
