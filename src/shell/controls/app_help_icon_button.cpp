#include "shell/controls/app_help_icon_button.h"

#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shell/app_url_launcher.h"

#include <QLocale>

namespace quillory::controls {

namespace {

// An opener that throws counts as not opened.
QCoro::Task<bool> attempt(QCoro::Task<bool> task) {
    try {
        co_return co_await std::move(task);
    } catch (const std::exception&) {
        co_return false;
    }
}

}  // namespace

AppHelpIconButton::AppHelpIconButton(AppHelpArticle article, QUrl webHost, const QString& tooltip, Services services,
                                     QWidget* parent)
    : QToolButton(parent), article_(article), webHost_(std::move(webHost)), services_(std::move(services)) {
    setObjectName(QStringLiteral("appHelpIconButton"));
    setToolTip(tooltip);
    setAutoRaise(true);
    setIcon(appearance::AppIcon::icon(appearance::AppIconRole::help,
                                      cards::cardTheme().scheme().onSurfaceVariant, 24));
    setIconSize(QSize(24, 24));
    connect(this, &QToolButton::clicked, this, [this] { openArticle(); });
}

QUrl AppHelpIconButton::articleUrl() const {
    return helpArticleUrlForLanguageCode(article_, webHost_, QLocale::languageToCode(QLocale().language()));
}

QCoro::Task<bool> AppHelpIconButton::openArticle() {
    const QString url = articleUrl().toString();
    std::shared_ptr<const app::AppUrlLauncher> launcher = services_.urlLauncher;
    // One attempt: the desktop's in-app view is the browser, so a second one
    // would only reach the same opener and leave its notice behind.
    QCoro::Task<bool> opening = launcher->launchInAppBrowserView(url);
    const bool opened = co_await attempt(std::move(opening));
    co_return opened;
}

}  // namespace quillory::controls

#include "moc_app_help_icon_button.cpp"
