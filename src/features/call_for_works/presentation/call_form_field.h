#pragma once
// One labelled field of the call forms: the label above the input and, when
// set, an error text under it in the error colour.

#include <QWidget>

class QLabel;

namespace quillory::calls {

class CallFormField final : public QWidget {
    Q_OBJECT

public:
    // Takes the input as its child; its object name stays the input's.
    CallFormField(const QString& label, QWidget* input, QWidget* parent = nullptr);
    QWidget* input() const { return input_; }
    // An empty text hides the error.
    void setError(const QString& text);
    QString error() const;

private:
    QWidget* input_;
    QLabel* error_;
};

// A multi-line plain-text input between minLines and maxLines high.
class QPlainTextEdit* newCallTextArea(const QString& objectName, int minLines, int maxLines);

}  // namespace quillory::calls
