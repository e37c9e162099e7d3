#pragma once
// The built-in world rule of each language that a new world graph starts with.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace quillory::story {

struct WorldRuleTemplate {
    QString templateId;
    QString content;
    QString title;
    QStringList referenceWorks;
};

// The English list for a code that begins with "en" in any letter case, the
// Chinese list for every other code.
const std::vector<WorldRuleTemplate>& worldRuleTemplatesForLanguage(QStringView languageCode);

// True when the code, lower-cased, begins with "en".
bool worldLanguageIsEnglish(QStringView languageCode);

}  // namespace quillory::story
