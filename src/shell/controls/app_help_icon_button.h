#pragma once
// The help button of screens: a question mark in a circle that opens a
// help-centre article for the current language in the in-app browser view,
// which on the desktop is the browser. When nothing opens it, the launcher's
// notice offers the address to copy.

#include "shared/controls/help_article.h"

#include <QCoroTask>
#include <QToolButton>
#include <QUrl>

#include <memory>

namespace quillory::app {
class AppUrlLauncher;
}  // namespace quillory::app

namespace quillory::controls {

class AppHelpIconButton : public QToolButton {
    Q_OBJECT

public:
    struct Services {
        std::shared_ptr<const app::AppUrlLauncher> urlLauncher;
    };

    // webHost: the product's web host below which the help centre lies.
    AppHelpIconButton(AppHelpArticle article, QUrl webHost, const QString& tooltip, Services services,
                      QWidget* parent = nullptr);

    // The article's address for the language of the current locale.
    QUrl articleUrl() const;
    // What a press does; true when the article opened.
    QCoro::Task<bool> openArticle();

private:
    AppHelpArticle article_;
    QUrl webHost_;
    Services services_;
};

}  // namespace quillory::controls
