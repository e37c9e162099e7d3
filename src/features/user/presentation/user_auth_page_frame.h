#pragma once
// The frame of the account form pages: an app bar with the back button and
// the page's title, and below it a scrolling column, centred and at most
// 480 logical pixels wide, that the page fills.

#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace quillory::user {

// The shortest password the account forms accept, in UTF-16 code units, untrimmed.
inline constexpr int kUserPasswordMinLength = 8;

struct UserAuthPageFrame {
    static constexpr int kContentMaxWidth = 480;

    QLabel* title = nullptr;
    QWidget* body = nullptr;
    QVBoxLayout* column = nullptr;
};

// Lays the frame out on page; name prefixes the object names of its parts
// ("<name>-app-bar", "<name>-title", "<name>-back", "<name>-body").
UserAuthPageFrame buildUserAuthPageFrame(QWidget& page, const QString& name, const QString& title,
                                         std::function<void()> onBack);

// The scrolling part alone, added to root below an app bar the page builds
// itself ("<name>-scroll", "<name>-body"); the result has no title.
UserAuthPageFrame addUserAuthScrollBody(QWidget& page, QVBoxLayout& root, const QString& name);

// A wrapping label in one of the theme's text styles.
QLabel* userAuthLabel(const QString& text, const char* style, QWidget* parent);

// A named button under the pointing hand; the text button is its flat form.
QPushButton* userAuthButton(const QString& text, const QString& name, QWidget* parent);
QPushButton* userAuthTextButton(const QString& text, const QString& name, QWidget* parent);

// A wrapping label in the theme's error colour, hidden while it has no text.
QLabel* userAuthErrorLabel(const QString& name, QWidget* parent);
// Shows text in the label, or hides it for none or blank text.
void showUserAuthError(QLabel* label, const std::optional<QString>& text);

}  // namespace quillory::user
