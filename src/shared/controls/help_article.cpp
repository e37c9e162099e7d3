/*
 * Builds help addresses by replacing the path of the web host's URL, with the language choosing
 * the centre and the article the page in it.
 */
#include "shared/controls/help_article.h"

namespace quillory::controls {

namespace {

QString articlePath(AppHelpArticle article) {
    switch (article) {
    case AppHelpArticle::AiAnalysis:
        return QStringLiteral("tools/ai-analysis.html");
    case AppHelpArticle::Submission:
        return QStringLiteral("publish/submission.html");
    }
    // A value outside the enumeration adds nothing, which leaves the centre's own address.
    return {};
}

QString centrePath(QStringView languageCode) {
    return languageCode.toString().toLower().startsWith(QLatin1String("en")) ? QStringLiteral("/help/en/")
                                                                            : QStringLiteral("/help/");
}

}  // namespace

QUrl helpCenterUrlForLanguageCode(const QUrl& webHost, QStringView languageCode) {
    QUrl url = webHost;
    url.setPath(centrePath(languageCode));
    return url;
}

QUrl helpArticleUrlForLanguageCode(AppHelpArticle article, const QUrl& webHost, QStringView languageCode) {
    QUrl url = webHost;
    // The centre's path ends in a slash and the article's begins without one, giving for example
    // /help/en/tools/ai-analysis.html.
    url.setPath(centrePath(languageCode) + articlePath(article));
    return url;
}

}  // namespace quillory::controls
