#pragma once
// Turns book HTML and metadata into the plain text that chapters store.

#include <QString>
#include <QStringView>

namespace quillory::story {

class HtmlPlainText {
public:
    // Body text of an (X)HTML document; markup that is not well-formed XML is
    // stripped tag by tag instead.
    static QString convert(const QString& html);

    // Entities, line ends and runs of white space, then trimmed.
    static QString normalize(QString text);
};

}  // namespace quillory::story
