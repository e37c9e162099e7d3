#pragma once
// A labelled text field of the account forms: the label above, the input,
// and one line under it that shows the error (in the error colour) or else
// the helper text, each limited to a number of lines.

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;

namespace quillory::user {

class UserFormField final : public QWidget {
    Q_OBJECT

public:
    UserFormField(const QString& label, QWidget* parent = nullptr);

    QLineEdit* input() const { return input_; }
    QString text() const;

    void setErrorText(const std::optional<QString>& error);
    void setHelperText(const std::optional<QString>& helper, int maxLines = 1);
    // A widget shown inside the input at its right end, e.g. a send-code button.
    void setTrailing(QWidget* trailing);
    // Obscures the input with "•".
    void setObscured();

    QLabel* note() const { return note_; }

private:
    void refreshNote();

    QLineEdit* input_;
    QLabel* note_;
    std::optional<QString> error_;
    std::optional<QString> helper_;
    int helperLines_ = 1;
};

}  // namespace quillory::user
