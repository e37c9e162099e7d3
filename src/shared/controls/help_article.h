#pragma once
// Help-centre articles that screens open from their help buttons.

#include <QStringView>
#include <QUrl>

namespace quillory::controls {

enum class AppHelpArticle { AiAnalysis, Submission };

// The help centre on the product's web host: English for a language code that
// begins with "en" (any case), the default centre otherwise.
QUrl helpCenterUrlForLanguageCode(const QUrl& webHost, QStringView languageCode);
QUrl helpArticleUrlForLanguageCode(AppHelpArticle article, const QUrl& webHost, QStringView languageCode);

}  // namespace quillory::controls
