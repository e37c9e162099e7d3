/*
 * Wraps a ready-made input with a label above it and an error line below that takes up room only
 * while it holds text. setError() fills that line and shows or hides it in one step, and error()
 * reads it back.
 */
#include "features/call_for_works/presentation/call_form_field.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace quillory::calls {

CallFormField::CallFormField(const QString& label, QWidget* input, QWidget* parent) : QWidget(parent), input_(input) {
    // The field and its error label derive their names from the input's, so the input needs its
    // object name beforehand: title gives title-field and title-error.
    setObjectName(input->objectName() + QStringLiteral("-field"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* name = new QLabel(label);
    name->setObjectName(QStringLiteral("call-form-label"));
    name->setProperty("appText", QStringLiteral("bodySmall"));
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    column->addWidget(name);
    column->addWidget(input);
    error_ = new QLabel;
    error_->setObjectName(input->objectName() + QStringLiteral("-error"));
    QFont small = error_->font();
    small.setPixelSize(12);
    error_->setFont(small);
    error_->setTextFormat(Qt::PlainText);
    QPalette warning = error_->palette();
    warning.setColor(QPalette::WindowText, cards::cardTheme().scheme().error);
    error_->setPalette(warning);
    error_->hide();
    column->addWidget(error_);
}

void CallFormField::setError(const QString& text) {
    error_->setText(text);
    error_->setVisible(!text.isEmpty());
}

// isVisible() depends on the ancestors too, so the text comes back only while the field itself is
// on screen.
QString CallFormField::error() const { return error_->isVisible() ? error_->text() : QString(); }

QPlainTextEdit* newCallTextArea(const QString& objectName, int minLines, int maxLines) {
    auto* area = new QPlainTextEdit;
    area->setObjectName(objectName);
    area->setTabChangesFocus(true);
    const int line = area->fontMetrics().lineSpacing();
    // Both limits follow the font: at a line spacing of 16, three lines give 16 * 3 + 18 = 66
    // pixels.
    area->setMinimumHeight(line * minLines + 18);
    area->setMaximumHeight(line * maxLines + 18);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return area;
}

}  // namespace quillory::calls

#include "moc_call_form_field.cpp"
