#include "features/story/domain/html_plain_text.h"

#include "core/text.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <optional>

namespace quillory::story {

namespace {

QString ws() { return QString::fromUtf16(text::kWhitespaceClass); }

QRegularExpression caseless(const QString& pattern) {
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

QString stripNonBodyHtml(QString html) {
    static const QRegularExpression patterns[] = {
        caseless(QStringLiteral("<style[^>]*>[\\s\\S]*?</style>")),
        caseless(QStringLiteral("<script[^>]*>[\\s\\S]*?</script>")),
        caseless(QStringLiteral("<head[^>]*>[\\s\\S]*?</head>")),
    };
    for (const QRegularExpression& pattern : patterns) {
        html.replace(pattern, QStringLiteral(" "));
    }
    return html;
}

QString insertBlockBreaks(QString html) {
    static const QString blocks = QStringLiteral("(?:p|div|section|article|h[1-6]|li|blockquote|tr|pre|figure)");
    static const QRegularExpression lineBreak = caseless(QStringLiteral("<br") + ws() + QStringLiteral("*/?>"));
    static const QRegularExpression closing = caseless(QStringLiteral("</") + blocks + ws() + QStringLiteral("*>"));
    static const QRegularExpression opening =
        caseless(QStringLiteral("<") + blocks + QStringLiteral("(?:") + ws() + QStringLiteral("[^>]*)?>"));
    html.replace(lineBreak, QStringLiteral("\n"));
    html.replace(closing, QStringLiteral("\n\n"));
    html.replace(opening, QStringLiteral("\n\n"));
    return html;
}

// The text of the first body element, else of the root; nothing when the
// document is not well-formed.
std::optional<QString> xmlInnerText(const QString& document) {
    QXmlStreamReader reader(document);
    QString rootText;
    QString bodyText;
    bool bodySeen = false;
    int bodyDepth = 0;  // > 0 while inside the first body
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (bodyDepth > 0) {
                ++bodyDepth;
            } else if (!bodySeen && reader.name() == u"body") {
                bodySeen = true;
                bodyDepth = 1;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (bodyDepth > 0) {
                --bodyDepth;
            }
            break;
        case QXmlStreamReader::Characters:
            rootText += reader.text();
            if (bodyDepth > 0) {
                bodyText += reader.text();
            }
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        return std::nullopt;
    }
    return bodySeen ? bodyText : rootText;
}

}  // namespace

QString HtmlPlainText::convert(const QString& html) {
    if (text::isBlank(html)) {
        return {};
    }
    const QString prepared = insertBlockBreaks(stripNonBodyHtml(html));
    if (std::optional<QString> inner = xmlInnerText(prepared)) {
        return normalize(std::move(*inner));
    }
    static const QRegularExpression anyTag(QStringLiteral("<[^>]+>"));
    QString stripped = prepared;
    stripped.replace(anyTag, QStringLiteral(" "));
    return normalize(std::move(stripped));
}

QString HtmlPlainText::normalize(QString text) {
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    static const QRegularExpression spaceRun(QStringLiteral("[ \\t\\f\\x{000B}]+"));
    static const QRegularExpression spaceAroundLineFeed(QStringLiteral(" *\\n *"));
    static const QRegularExpression lineFeedRun(QStringLiteral("\\n(?:") + ws() + QStringLiteral("*?\\n){2,}"));
    text.replace(spaceRun, QStringLiteral(" "));
    text.replace(spaceAroundLineFeed, QStringLiteral("\n"));
    text.replace(lineFeedRun, QStringLiteral("\n\n"));
    return text::trimmed(text);
}

}  // namespace quillory::story
