/*
 * Provides the shared parts of the graph sheets: tolerant reading of stored JSON payloads and
 * ready-made form widgets. A sheet decodes its payload first, reads members from the resulting
 * object and can write optional texts back through textOrNull. The widget helpers take theme
 * colours at creation and set object names for lookup, and they leave signals and saving to the
 * sheet.
 */
#include "features/story/presentation/graph_sheet_form.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_box.h"
#include "shared/panels/panel_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace quillory::story {

// Malformed text and valid JSON of another kind, such as [1,2], both give {}, so callers can look
// up or add members without checking the kind again.
json::Json decodeSheetPayload(const QString& payloadJson) {
    std::optional<json::Json> parsed = json::parse(payloadJson);
    if (!parsed || !parsed->is_object()) return json::Json::object();
    return std::move(*parsed);
}

// A stored empty string comes back as an empty text, while null, a number or a missing key gives
// no value, so callers can tell a blank from an absence.
std::optional<QString> sheetPayloadText(const json::Json& payload, std::string_view key) {
    if (!payload.is_object()) return std::nullopt;
    const auto found = payload.find(key);
    if (found == payload.end() || !found->is_string()) return std::nullopt;
    return json::toQString(found->get<std::string>());
}

// Integers and fractions both count, so 70 and 70.5 are read, but the string "70" is treated as
// absent.
std::optional<double> sheetPayloadNumber(const json::Json& payload, std::string_view key) {
    if (!payload.is_object()) return std::nullopt;
    const auto found = payload.find(key);
    if (found == payload.end() || !found->is_number()) return std::nullopt;
    return found->get<double>();
}

// No value becomes an explicit null, which sheetPayloadText reads back as absent; an empty text
// stays "".
json::Json textOrNull(const std::optional<QString>& text) {
    return text ? json::Json(json::toUtf8(*text)) : json::Json(nullptr);
}

QString sheetText(const char* key) { return l10n::textOf(QString::fromLatin1(key)); }

QWidget* sheetGrabBar(QWidget* parent) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* bar = new panels::PanelBox(2, appearance::withAlpha(scheme.onSurfaceVariant, 0.4), Qt::transparent, parent);
    bar->setObjectName(QStringLiteral("sheet-grab-bar"));
    bar->setFixedSize(36, 4);
    return bar;
}

QLabel* sheetTitle(const QString& text, QWidget* parent) {
    QLabel* title = panels::panelLabel(text, 20, 600, cards::cardTheme().scheme().onSurface, parent);
    title->setObjectName(QStringLiteral("sheet-title"));
    return title;
}

QLabel* sheetFieldLabel(const QString& text, QWidget* parent) {
    return panels::panelLabel(text, 13, 600, cards::cardTheme().scheme().onSurfaceVariant, parent);
}

QLineEdit* sheetLineField(const QString& name, const QString& text, const QString& hint, int maxLength,
                          QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setMaxLength(maxLength);
    field->setText(text);
    field->setPlaceholderText(hint);
    return field;
}

// QPlainTextEdit has no length limit of its own, so the limit is applied twice: to the initial
// text here and to later edits in the textChanged handler.
QPlainTextEdit* sheetTextArea(const QString& name, const QString& text, const QString& hint, int minLines,
                              int maxLines, int maxLength, QWidget* parent) {
    auto* field = new QPlainTextEdit(parent);
    field->setObjectName(name);
    field->setTabChangesFocus(true);
    field->setPlaceholderText(hint);
    field->setPlainText(text.left(maxLength));
    const int line = field->fontMetrics().lineSpacing();
    // The theme's field padding (8 above and below) and its border.
    const int chrome = 2 * 8 + 2 + int(2 * field->document()->documentMargin());
    // With a line of 20 pixels and a document margin of 4, chrome is 16 + 2 + 8 = 26, so three to
    // six lines allow 86 to 146 pixels.
    field->setMinimumHeight(minLines * line + chrome);
    field->setMaximumHeight(maxLines * line + chrome);
    QObject::connect(field, &QPlainTextEdit::textChanged, field, [field, maxLength] {
        const QString current = field->toPlainText();
        if (current.size() <= maxLength) return;
        QTextCursor cursor = field->textCursor();
        // The position is saved before setPlainText resets the cursor. With a limit of 10, pasting
        // 5 characters at position 2 of an 8-character text gives 13; the cursor stays at 7 and
        // the last 3 characters go.
        const int position = std::min<int>(cursor.position(), maxLength);
        // This emits textChanged again, but the nested call finds the text at the limit and
        // returns, so the recursion ends there. It also clears the undo history.
        field->setPlainText(current.left(maxLength));
        cursor = field->textCursor();
        cursor.setPosition(position);
        field->setTextCursor(cursor);
    });
    return field;
}

void addSheetField(QVBoxLayout* column, const QString& label, QWidget* field) {
    auto* group = new QVBoxLayout;
    group->setSpacing(6);
    // The label takes the field's parent, so create the field with its final parent before calling
    // this.
    group->addWidget(sheetFieldLabel(label, field->parentWidget()));
    group->addWidget(field);
    column->addLayout(group);
}

QPushButton* sheetSubmitButton(const QString& name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setMinimumHeight(44);
    // The button stretches across the sheet but never grows taller than its size hint or the
    // 44-pixel minimum, whichever is larger.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

}  // namespace quillory::story
