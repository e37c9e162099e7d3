#pragma once
// The values put into a text's "{name}" placeholders.

#include <QList>
#include <QString>

#include <exception>

namespace quillory::l10n {

struct TextArg {
    QString name;
    QString value;
};

// In the order the caller gives them; for a repeated name the first one counts.
using TextArgs = QList<TextArg>;

// An error argument, written as its text: an AppError's message, another
// exception's what(), or a text that already describes the error.
class ErrorText {
public:
    ErrorText(QString text) : text_(std::move(text)) {}  // NOLINT: implicit by design
    ErrorText(const char* text) : text_(QString::fromUtf8(text)) {}  // NOLINT
    ErrorText(const std::exception& error);  // NOLINT

    const QString& text() const { return text_; }

private:
    QString text_;
};

}  // namespace quillory::l10n
