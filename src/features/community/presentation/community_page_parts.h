#pragma once
// What the academy management pages share: the services a route hands
// them, the top bar, the centred state panel, and a labelled text field
// whose limit counts visible characters.

#include "shared/appearance/app_icon_role.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <utility>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace quillory::app {
class AppNavigator;
}

namespace quillory::community {

struct CommunityPageServices {
    // Going back or elsewhere; none goes nowhere.
    std::function<app::AppNavigator*()> navigator;
    // One short notice at the bottom of the window.
    std::function<void(const QString& text)> snack;
    // Pushes a named route with its path and query parameters; none opens nothing.
    std::function<void(const QString& name, const QHash<QString, QString>& path,
                       const QList<std::pair<QString, QString>>& query)>
        openRoute;
    // The sign-in page, coming back here after; none offers no sign-in.
    std::function<void()> openLogin;
};

// Back (when the navigator can pop), the title, then the actions added.
class CommunityAppBar final : public QWidget {
    Q_OBJECT

public:
    CommunityAppBar(const QString& title, std::function<app::AppNavigator*()> navigator, QWidget* parent = nullptr);
    // Replaces what back does; the arrow then shows whenever the navigator can pop.
    void setBackAction(std::function<void()> back);
    // A trailing action after the title.
    void addAction(QWidget* action);

protected:
    // The page is placed after it is built: the back arrow follows the navigator once shown.
    void showEvent(QShowEvent* event) override;

private:
    std::function<app::AppNavigator*()> navigator_;
    std::function<void()> back_;
    QWidget* backButton_;
};

// A centred bold title over a text and, with an action text, a button.
class CommunityStatePanel final : public QWidget {
    Q_OBJECT

public:
    explicit CommunityStatePanel(const QString& objectName, QWidget* parent = nullptr);
    void show(const QString& title, const QString& description, const QString& actionText = QString(),
              std::function<void()> action = {});
    // A failure as the social error presenter words it, with its details
    // line under the advice and the button of its action: retry, or sign in.
    void showFailure(const std::exception_ptr& failure, std::function<void()> retry,
                     std::function<void()> signIn = {});

private:
    QLabel* title_;
    QLabel* description_;
    QWidget* button_;
    std::function<void()> action_;
};

// A label, the input (one line, or several), the help or error line and a
// counter of visible characters; typing past the limit is cut there. A
// limit of 0: no limit and no counter.
class CommunityFormField final : public QWidget {
    Q_OBJECT

public:
    CommunityFormField(const QString& objectName, const QString& label, const QString& hint, int limit, int lines,
                       QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setError(const QString& error);
    QString error() const { return error_; }
    QWidget* input() const;

Q_SIGNALS:
    void edited();

private:
    void follow();

    QString error_;
    int limit_;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* area_ = nullptr;
    QLabel* helper_;
    QLabel* errorLabel_;
    QLabel* counter_;
    bool cutting_ = false;
    bool setting_ = false;
};

// A member role's shown name: owner, editor, else member.
QString communityRoleLabel(const QString& role);

// An icon of side pixels in colour (the primary colour when invalid).
QLabel* communityIconLabel(appearance::AppIconRole role, QColor colour = {}, int side = 20);
// A label of plain text in a text role, wrapping.
QLabel* communityTextLabel(const QString& text, const char* role, const QString& objectName = QString());

// A step's number in a small circle of the primary container colour.
class CommunityNumberBadge final : public QWidget {
    Q_OBJECT

public:
    CommunityNumberBadge(QString number, int side, QWidget* parent = nullptr);
    const QString& number() const { return number_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString number_;
};

// The label in the theme's muted text colour, at the size its text role
// gives (a role's style sheet colour would win over the palette); returns it.
QLabel* communityMuted(QLabel* label);
// A thin horizontal rule.
QWidget* communityDivider();
// A push button with an icon before its text.
QPushButton* communityIconButton(const QString& text, appearance::AppIconRole role, const QString& objectName);

// The text's first limit visible characters (graphemes).
QString communityLeadingGraphemes(const QString& text, int limit);

// The error colour of the current theme on the label; the label has no text
// role, whose style sheet colour would win over it.
void communityPaintAsError(QLabel* label);

}  // namespace quillory::community
