#pragma once
// Pieces the graph inspector sheets share: the lenient payload reading
// (anything but an object is empty; a value of the wrong kind is absent),
// the centred grab bar, labelled fields with length limits, and the filled
// full-width submit button.

#include "core/json.h"

#include <QString>

#include <optional>
#include <string_view>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace quillory::story {

// The members of a JSON object text; an empty object for anything else.
json::Json decodeSheetPayload(const QString& payloadJson);
// A text member as stored; none when missing or of another kind.
std::optional<QString> sheetPayloadText(const json::Json& payload, std::string_view key);
// A number member; none when missing or of another kind.
std::optional<double> sheetPayloadNumber(const json::Json& payload, std::string_view key);
// The text or null, as a payload value.
json::Json textOrNull(const std::optional<QString>& text);

// The localised text of a key.
QString sheetText(const char* key);

// The 36 × 4 bar at the top of a sheet.
QWidget* sheetGrabBar(QWidget* parent);
QLabel* sheetTitle(const QString& text, QWidget* parent);
QLabel* sheetFieldLabel(const QString& text, QWidget* parent);
// One line holding at most maxLength characters.
QLineEdit* sheetLineField(const QString& name, const QString& text, const QString& hint, int maxLength,
                          QWidget* parent);
// Several lines holding at most maxLength characters (longer text is cut).
QPlainTextEdit* sheetTextArea(const QString& name, const QString& text, const QString& hint, int minLines,
                              int maxLines, int maxLength, QWidget* parent);
// A labelled field added to column: the label above, the field below.
void addSheetField(QVBoxLayout* column, const QString& label, QWidget* field);
QPushButton* sheetSubmitButton(const QString& name, const QString& text, QWidget* parent);

}  // namespace quillory::story
