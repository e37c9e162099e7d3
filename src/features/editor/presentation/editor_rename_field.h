#pragma once
// The one-line title field with a confirm button of the chapter rename and
// add-chapter dialogs. It opens with the whole title selected, hands the
// trimmed title over once, and refuses a blank one.

#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

namespace quillory::editor {

class EditorRenameField : public QWidget {
    Q_OBJECT

public:
    EditorRenameField(const QString& title, const QString& actionLabel, const QString& hintText, int maxLength,
                      std::function<void(const QString&)> onSubmitted, QWidget* parent = nullptr);

    // A new title replaces the text (all selected, submittable again) only
    // while the author has not edited the previous one.
    void setTitle(const QString& title);
    // The button or the done key; ignored once submitted or while blank.
    void submit();

    QString text() const;
    bool isSubmitted() const { return submitted_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showTitle(const QString& title);
    void updateButton();

    QString title_;
    std::function<void(const QString&)> onSubmitted_;
    QLineEdit* field_;
    QPushButton* confirm_;
    bool submitted_ = false;
};

}  // namespace quillory::editor
