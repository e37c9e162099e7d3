#pragma once
// Turns book HTML and metadata into the plain text that chapters store.

#include <QString>
#include <QStringView>

#include <optional>

namespace quillory::story {

class HtmlPlainText {
public:
    // Body text of an (X)HTML document; markup that is not well-formed XML is
    // stripped tag by tag instead.
    static QString convert(const QString& html);

    // Line ends and runs of white space, then trimmed. Character references
    // are left as they are: text read by an XML reader is decoded already.
    static QString normalize(QString text);

    // Every named (all of HTML's) and numeric character reference as its
    // character, in one pass; an unknown name stays as written.
    static QString decodeCharacterReferences(QStringView text);
    // The text of a named reference without "&" and ";"; none when unknown.
    static std::optional<QStringView> namedReference(QStringView name);
};

}  // namespace quillory::story
