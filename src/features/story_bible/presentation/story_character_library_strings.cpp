#include "features/story_bible/presentation/story_character_library_strings.h"

#include "l10n/app_localizations.h"

namespace quillory::story_bible {

StoryCharacterLibraryStrings StoryCharacterLibraryStrings::of() {
    return {.isChinese = l10n::AppLocalizations::of().languageCode() == u"zh"};
}

QString StoryCharacterLibraryStrings::sectionCount(const QString& label, qint64 count) {
    return label + QStringLiteral(" · ") + QString::number(count);
}

QString StoryCharacterLibraryStrings::heading() const {
    return isChinese ? QStringLiteral("角色库") : QStringLiteral("Character Library");
}

QString StoryCharacterLibraryStrings::leadLabel() const {
    return isChinese ? QStringLiteral("主角") : QStringLiteral("Lead");
}

QString StoryCharacterLibraryStrings::secondaryLeadLabel() const {
    return isChinese ? QStringLiteral("次主") : QStringLiteral("Secondary");
}

}  // namespace quillory::story_bible
