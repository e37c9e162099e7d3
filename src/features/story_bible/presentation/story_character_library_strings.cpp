/*
 * Returns each text in Chinese or English according to the isChinese flag, which of() sets from
 * the app's language. The getters read nothing but that flag, so one value speaks one language
 * throughout.
 */
#include "features/story_bible/presentation/story_character_library_strings.h"

#include "l10n/app_localizations.h"

namespace quillory::story_bible {

// The language is read once, at this call. A value kept across a language change goes on in the
// old language until of() is called again.
StoryCharacterLibraryStrings StoryCharacterLibraryStrings::of() {
    return {.isChinese = l10n::AppLocalizations::of().languageCode() == u"zh"};
}

// Joins the parts without translating: "Lead" and 3 give "Lead · 3". A count of zero is still
// written, and 1200 appears as "1200" without a separator.
QString StoryCharacterLibraryStrings::sectionCount(const QString& label, qint64 count) {
    return label + QStringLiteral(" · ") + QString::number(count);
}

QString StoryCharacterLibraryStrings::heading() const {
    return isChinese ? QStringLiteral("角色库") : QStringLiteral("Character Library");
}

QString StoryCharacterLibraryStrings::leadLabel() const {
    return isChinese ? QStringLiteral("主角") : QStringLiteral("Lead");
}

// The Chinese label is a shortened form; the notice texts below write the same tier in full as
// 次主角.
QString StoryCharacterLibraryStrings::secondaryLeadLabel() const {
    return isChinese ? QStringLiteral("次主") : QStringLiteral("Secondary");
}

QString StoryCharacterLibraryStrings::supportingLabel() const {
    return isChinese ? QStringLiteral("配角") : QStringLiteral("Supporting");
}

QString StoryCharacterLibraryStrings::noticeTitle() const {
    return isChinese ? QStringLiteral("角色库使用提示") : QStringLiteral("Character library tips");
}

QString StoryCharacterLibraryStrings::noticeBody() const {
    return isChinese ? QStringLiteral("先建立主角与次主角，再到人物关系中添加关系与事件；配角可随时补入，但不会自动进入关系主建模。")
                     : QStringLiteral("Create leads and secondary leads first, then add relationships and events in "
                                      "Relationships. Supporting characters stay out of core relationship modeling.");
}

// Both branches return two entries, so a layout gets the same number of points in either language.
QStringList StoryCharacterLibraryStrings::noticePoints() const {
    if (isChinese) return {QStringLiteral("主角 / 次主角进入人物关系"), QStringLiteral("关闭后不再显示")};
    return {QStringLiteral("Leads enter relationships"), QStringLiteral("This tip appears once")};
}

QString StoryCharacterLibraryStrings::noFormalCharacters() const {
    return isChinese ? QStringLiteral("还没有正式角色") : QStringLiteral("No formal characters yet");
}

QString StoryCharacterLibraryStrings::noFormalCharactersHint() const {
    return isChinese ? QStringLiteral("可以直接在这里新增角色，或用批量新增先生成一组草稿。")
                     : QStringLiteral("Create characters here directly, or generate a batch of drafts first.");
}

QString StoryCharacterLibraryStrings::listView() const {
    return isChinese ? QStringLiteral("列表") : QStringLiteral("List");
}

QString StoryCharacterLibraryStrings::gridView() const {
    return isChinese ? QStringLiteral("卡片") : QStringLiteral("Grid");
}

}  // namespace quillory::story_bible
