#pragma once
// What the author's submissions page and the review queue build alike: their
// labels, the bar with the back arrow and title, the loading spinner and the
// centred notice for a state.

#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace quillory::submission {

// A plain-text, word-wrapped label in one of the theme's text styles.
QLabel* submissionLabel(const QString& objectName, const char* style);
// A title a quarter larger than "titleSmall", and bold.
QLabel* submissionBoldTitle(const QString& objectName);
// The back arrow (none without back) and the title.
QWidget* submissionAppBar(const QString& objectName, const std::function<void()>& back, QLabel* title);
QWidget* submissionLoading(const QString& spinnerName);

// A column at most 420 wide, centred: a bold title, a text and, when given,
// an action below them; "<prefix>-title" and "<prefix>-text" name the labels.
class SubmissionNotice {
public:
    explicit SubmissionNotice(const QString& prefix, QPushButton* action = nullptr);

    // Owned by the layout it is put in.
    QWidget* widget() const { return widget_; }
    QWidget* fill(const QString& title, const QString& message, bool withAction = false);

private:
    QWidget* widget_;
    QLabel* title_;
    QLabel* text_;
    QPushButton* action_;
};

}  // namespace quillory::submission
