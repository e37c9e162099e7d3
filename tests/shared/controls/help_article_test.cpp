/*
 * Checks the address built for a help article from a host, a language code and the article, and
 * that it begins with the help centre address for the same host and language.
 */
#include "test_registry.h"

#include "shared/controls/help_article.h"

#include <QTest>

using namespace quillory::controls;

class HelpArticleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void urls_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("article");
        QTest::addColumn<QString>("url");
        QTest::newRow("en") << QStringLiteral("en") << int(AppHelpArticle::AiAnalysis)
                            << QStringLiteral("https://www.example.com/help/en/tools/ai-analysis.html");
        // Case and region do not matter: "EN_us" leads to the same "en" folder as plain "en".
        QTest::newRow("EN-us") << QStringLiteral("EN_us") << int(AppHelpArticle::Submission)
                               << QStringLiteral("https://www.example.com/help/en/publish/submission.html");
        // Chinese pages have no language folder, and an empty code, as in the next row, is treated
        // the same way.
        QTest::newRow("zh") << QStringLiteral("zh") << int(AppHelpArticle::Submission)
                            << QStringLiteral("https://www.example.com/help/publish/submission.html");
        QTest::newRow("empty") << QString() << int(AppHelpArticle::AiAnalysis)
                               << QStringLiteral("https://www.example.com/help/tools/ai-analysis.html");
    }

    void urls() {
        QFETCH(QString, language);
        QFETCH(int, article);
        QFETCH(QString, url);
        const QUrl host(QStringLiteral("https://www.example.com"));
        QCOMPARE(helpArticleUrlForLanguageCode(AppHelpArticle(article), host, language).toString(), url);
        // Ties the two functions together: an article must lie below the help centre of its own
        // language.
        QVERIFY(url.startsWith(helpCenterUrlForLanguageCode(host, language).toString()));
    }
};

QUILLORY_TEST_CLASS(HelpArticleTest)
#include "help_article_test.moc"
