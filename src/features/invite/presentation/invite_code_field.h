#pragma once
// The field for an invite code: label, the line itself with an optional scan
// button, and a hint or error line. The keyboard is asked for capitals; what
// is typed stays as typed.

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace quillory::invite {

struct InviteCodeFieldParams {
    QString label;
    QString hint;
    QString error;
    bool autofocus = false;
    bool enabled = true;
    // None: no scan button.
    std::function<void()> scan;
    std::function<void(const QString&)> onChanged;
    std::function<void(const QString&)> onSubmitted;
};

class InviteCodeField final : public QWidget {
    Q_OBJECT

public:
    explicit InviteCodeField(InviteCodeFieldParams params, QWidget* parent = nullptr);

    QLineEdit* input() const { return input_; }
    QString text() const;
    void setText(const QString& text);
    // Blank hides the error line and shows the hint again.
    void setError(const QString& error);
    void setFieldEnabled(bool enabled);
    QToolButton* scanButton() const { return scan_; }

private:
    InviteCodeFieldParams params_;
    QLineEdit* input_;
    QLabel* helper_;
    QToolButton* scan_ = nullptr;
};

}  // namespace quillory::invite
