/*
 * Holds the wording itself: of() fixes the language in isChinese, and the other methods pick one
 * of two literals from that flag. Texts with a name, count or message are joined from pieces,
 * while the enum labels go through a switch whose last case doubles as the fallback. No method
 * changes the object or reads the app language again, so texts taken from one object share one
 * language. A new text needs both wordings here and a declaration in the header.
 */
#include "features/story/presentation/story_character_strings.h"

#include "l10n/app_localizations.h"

namespace quillory::story_bible {

using story::StoryCharacterGender;
using story::StoryCharacterReferenceScope;
using story::StoryCharacterRoleTier;

// Compares the code exactly: "zh" gives Chinese, while a code such as "zh-CN" or "en" gives
// English. The result is a snapshot, so an object kept across a language change goes on with the
// old wording.
StoryCharacterStrings StoryCharacterStrings::of() {
    return {.isChinese = l10n::AppLocalizations::of().languageCode() == u"zh"};
}

// The name is joined with + and not put in through arg(), so a name containing "%1" appears as
// typed. It is neither trimmed nor checked: Lin gives Saved character "Lin", and an empty name
// leaves an empty pair of quotes.
QString StoryCharacterStrings::saveSuccess(const QString& name) const {
    return isChinese ? QStringLiteral("已保存角色“") + name + QStringLiteral("”")
                     : QStringLiteral("Saved character \"") + name + u'"';
}

// Worded as done, so it belongs after the deletion; deleteConfirmTitle is the question that goes
// before it.
QString StoryCharacterStrings::deleteSuccess(const QString& name) const {
    return isChinese ? QStringLiteral("已删除角色“") + name + QStringLiteral("”")
                     : QStringLiteral("Deleted character \"") + name + u'"';
}

// The question mark follows the closing quote, so it cannot be read as part of the name. Chinese
// uses the full-width mark.
QString StoryCharacterStrings::deleteConfirmTitle(const QString& name) const {
    return isChinese ? QStringLiteral("删除角色“") + name + QStringLiteral("”？")
                     : QStringLiteral("Delete character \"") + name + QStringLiteral("\"?");
}

// A scope other than core gets the "formal" wording. With core and a count of 3 the texts are "已选
// 3 个核心角色" and "3 core characters selected".
QString StoryCharacterStrings::pickerSubtitle(StoryCharacterReferenceScope scope, qint64 count) const {
    const bool core = scope == StoryCharacterReferenceScope::core;
    if (isChinese) {
        return QStringLiteral("已选 ") + QString::number(count) + QStringLiteral(" 个") +
               (core ? QStringLiteral("核心角色") : QStringLiteral("正式角色"));
    }
    // English puts the count first and "selected" last, so the pieces cannot share one order with
    // Chinese. The parentheses are needed because + binds tighter than the conditional operator.
    return QString::number(count) + u' ' + (core ? QStringLiteral("core characters") : QStringLiteral("formal characters")) +
           QStringLiteral(" selected");
}

// QString::number ignores the locale and writes no group separators, so 1200 reads "1200" in both
// languages.
QString StoryCharacterStrings::batchGeneratedCount(qint64 count) const {
    return isChinese ? QStringLiteral("已生成 ") + QString::number(count) + QStringLiteral(" 个角色草稿")
                     : QString::number(count) + QStringLiteral(" drafts generated");
}

// Expects a stage name that is already trimmed and not blank, since a blank one would leave the
// prefix alone. StoryCharacterVisuals::powerStageName yields such a name, or none.
QString StoryCharacterStrings::powerStageLabel(const QString& stageName) const {
    return isChinese ? QStringLiteral("当前境界 ") + stageName : QStringLiteral("Current stage: ") + stageName;
}

// The message is appended untranslated, so its language may differ from the prefix. An empty
// message leaves the text ending at the colon.
QString StoryCharacterStrings::saveFailed(const QString& message) const {
    return isChinese ? QStringLiteral("保存角色失败：") + message : QStringLiteral("Failed to save character: ") + message;
}

// Same construction as saveFailed. The Chinese full-width colon takes no space after it, the
// English one does.
QString StoryCharacterStrings::deleteFailed(const QString& message) const {
    return isChinese ? QStringLiteral("删除角色失败：") + message : QStringLiteral("Failed to delete character: ") + message;
}

// Has no default label, so a compiler that warns about unhandled enumerators can point here when a
// tier is added. Until it gets a case, a new tier would read as "Temporary".
QString StoryCharacterStrings::tierLabel(StoryCharacterRoleTier tier) const {
    switch (tier) {
    case StoryCharacterRoleTier::lead:
        return isChinese ? QStringLiteral("主角") : QStringLiteral("Lead");
    case StoryCharacterRoleTier::secondaryLead:
        return isChinese ? QStringLiteral("次主角") : QStringLiteral("Secondary Lead");
    case StoryCharacterRoleTier::supporting:
        return isChinese ? QStringLiteral("配角") : QStringLiteral("Supporting");
    // Leaves the switch for the shared return below, which also gives a value outside the
    // enumerators a label.
    case StoryCharacterRoleTier::temporary:
        break;
    }
    return isChinese ? QStringLiteral("临时角色") : QStringLiteral("Temporary");
}

// Names the choices under genderTendencyTitle. These describe a leaning for a group of drafts,
// hence "Mostly Male" where genderValueLabel says "Male".
QString StoryCharacterStrings::genderTendencyLabel(StoryCharacterGenderTendency tendency) const {
    switch (tendency) {
    case StoryCharacterGenderTendency::male:
        return isChinese ? QStringLiteral("偏男性") : QStringLiteral("Mostly Male");
    case StoryCharacterGenderTendency::female:
        return isChinese ? QStringLiteral("偏女性") : QStringLiteral("Mostly Female");
    case StoryCharacterGenderTendency::balanced:
        break;
    }
    return isChinese ? QStringLiteral("均衡") : QStringLiteral("Balanced");
}

// Names one character's gender; the heading beside it is genderLabel. "Other" is also the answer
// for a value without a case.
QString StoryCharacterStrings::genderValueLabel(StoryCharacterGender gender) const {
    switch (gender) {
    case StoryCharacterGender::male:
        return isChinese ? QStringLiteral("男") : QStringLiteral("Male");
    case StoryCharacterGender::female:
        return isChinese ? QStringLiteral("女") : QStringLiteral("Female");
    case StoryCharacterGender::other:
        break;
    }
    return isChinese ? QStringLiteral("其他") : QStringLiteral("Other");
}

// Labels one style, unlike the overload without arguments, which returns the heading. Xianxia
// takes the way out through break, so a style added without a case would be shown as Xianxia.
QString StoryCharacterStrings::styleLabel(StoryCharacterGenerationStyle style) const {
    switch (style) {
    case StoryCharacterGenerationStyle::fantasy:
        return isChinese ? QStringLiteral("奇幻") : QStringLiteral("Fantasy");
    case StoryCharacterGenerationStyle::sciFi:
        return isChinese ? QStringLiteral("科幻") : QStringLiteral("Sci-Fi");
    case StoryCharacterGenerationStyle::campus:
        return isChinese ? QStringLiteral("校园") : QStringLiteral("Campus");
    case StoryCharacterGenerationStyle::urban:
        return isChinese ? QStringLiteral("都市") : QStringLiteral("Urban");
    case StoryCharacterGenerationStyle::palace:
        return isChinese ? QStringLiteral("宫廷") : QStringLiteral("Palace");
    case StoryCharacterGenerationStyle::xianxia:
        break;
    }
    return isChinese ? QStringLiteral("修真") : QStringLiteral("Xianxia");
}

QString StoryCharacterStrings::nameLabel() const {
    return isChinese ? QStringLiteral("角色名") : QStringLiteral("Name");
}

// The heading for the tier field; the names of the tiers come from tierLabel.
QString StoryCharacterStrings::roleTierLabel() const {
    return isChinese ? QStringLiteral("角色层级") : QStringLiteral("Role Tier");
}

QString StoryCharacterStrings::summaryLabel() const {
    return isChinese ? QStringLiteral("角色摘要") : QStringLiteral("Summary");
}

QString StoryCharacterStrings::tagsLabel() const {
    return isChinese ? QStringLiteral("标签") : QStringLiteral("Tags");
}

QString StoryCharacterStrings::genderLabel() const {
    return isChinese ? QStringLiteral("性别") : QStringLiteral("Gender");
}

QString StoryCharacterStrings::backstoryLabel() const {
    return isChinese ? QStringLiteral("背景故事") : QStringLiteral("Backstory");
}

// Tells the user that Enter completes a tag, so the wording has to follow the input field if its
// keys change. The marks between the examples merely separate them in the sentence.
QString StoryCharacterStrings::tagInputHint() const {
    return isChinese ? QStringLiteral("输入内容后回车即可生成标签，可继续输入，例如：剑修、反派、复仇线") : QStringLiteral("Type a tag and press Enter, then keep typing: e.g. sword cultivator, villain, revenge arc");
}

// Both limits are written into the literals. This text enforces nothing, so a change to the real
// limits has to be repeated here in both languages.
QString StoryCharacterStrings::tagRule() const {
    return isChinese ? QStringLiteral("最多 12 个标签，单条不超过 12 字") : QStringLiteral("Up to 12 tags, 12 chars each");
}

QString StoryCharacterStrings::avatarLabel() const {
    return isChinese ? QStringLiteral("角色头像") : QStringLiteral("Character Avatar");
}

QString StoryCharacterStrings::chooseOnlineAvatar() const {
    return isChinese ? QStringLiteral("选择在线头像") : QStringLiteral("Choose Online Avatar");
}

QString StoryCharacterStrings::uploadAvatar() const {
    return isChinese ? QStringLiteral("上传头像图片") : QStringLiteral("Upload Avatar");
}

QString StoryCharacterStrings::randomizeAvatar() const {
    return isChinese ? QStringLiteral("换一个头像") : QStringLiteral("Randomize Avatar");
}

QString StoryCharacterStrings::avatarUploadFailed() const {
    return isChinese ? QStringLiteral("上传头像失败") : QStringLiteral("Failed to upload avatar");
}

// Speaks of a passing failure and asks for another try, unlike noOnlineAvatars, which reports that
// there is nothing to choose from.
QString StoryCharacterStrings::avatarFetchFailed() const {
    return isChinese ? QStringLiteral("暂时没有取到新头像，请稍后重试") : QStringLiteral("Could not fetch a new avatar, please try again later");
}

QString StoryCharacterStrings::noOnlineAvatars() const {
    return isChinese ? QStringLiteral("当前没有可用的在线头像") : QStringLiteral("No online avatars available.");
}

QString StoryCharacterStrings::loadMore() const {
    return isChinese ? QStringLiteral("加载更多") : QStringLiteral("Load more");
}

QString StoryCharacterStrings::cropAvatarTitle() const {
    return isChinese ? QStringLiteral("裁剪头像") : QStringLiteral("Crop avatar");
}

// Promises a square result, so it holds only as long as the crop step saves one.
QString StoryCharacterStrings::cropAvatarHint() const {
    return isChinese ? QStringLiteral("拖动调整裁剪范围，头像将按正方形保存") : QStringLiteral("Drag to adjust the crop area; the avatar is saved as a square.");
}

QString StoryCharacterStrings::confirmCrop() const {
    return isChinese ? QStringLiteral("确认裁剪") : QStringLiteral("Confirm crop");
}

QString StoryCharacterStrings::cropFailed() const {
    return isChinese ? QStringLiteral("裁剪失败，请重试") : QStringLiteral("Crop failed, please retry");
}

QString StoryCharacterStrings::cancel() const {
    return isChinese ? QStringLiteral("取消") : QStringLiteral("Cancel");
}

// Close to addCharacter, but with a different verb in both languages, so the two are not
// interchangeable on screen.
QString StoryCharacterStrings::createCharacter() const {
    return isChinese ? QStringLiteral("创建角色") : QStringLiteral("Create Character");
}

QString StoryCharacterStrings::autofill() const {
    return isChinese ? QStringLiteral("自动填充") : QStringLiteral("Autofill");
}

QString StoryCharacterStrings::editCharacter() const {
    return isChinese ? QStringLiteral("编辑角色") : QStringLiteral("Edit Character");
}

QString StoryCharacterStrings::saveCharacter() const {
    return isChinese ? QStringLiteral("保存角色") : QStringLiteral("Save Character");
}

QString StoryCharacterStrings::deleteCharacter() const {
    return isChinese ? QStringLiteral("删除角色") : QStringLiteral("Delete Character");
}

QString StoryCharacterStrings::addCharacter() const {
    return isChinese ? QStringLiteral("新增角色") : QStringLiteral("Add Character");
}

QString StoryCharacterStrings::batchAddCharacters() const {
    return isChinese ? QStringLiteral("批量新增角色") : QStringLiteral("Batch Add Characters");
}

// The Chinese text speaks of storing the batch in the library, which is more specific than the
// English "Save All".
QString StoryCharacterStrings::saveAll() const {
    return isChinese ? QStringLiteral("批量入库") : QStringLiteral("Save All");
}

// Names the drafting step as a title, while generateDrafts is the wording of the action and uses
// the plural in English.
QString StoryCharacterStrings::generateDraftTitle() const {
    return isChinese ? QStringLiteral("生成角色草稿") : QStringLiteral("Generate Character Draft");
}

QString StoryCharacterStrings::reviewList() const {
    return isChinese ? QStringLiteral("确认列表") : QStringLiteral("Review List");
}

QString StoryCharacterStrings::applyToForm() const {
    return isChinese ? QStringLiteral("填充到表单") : QStringLiteral("Apply to Form");
}

QString StoryCharacterStrings::generateBatchFirst() const {
    return isChinese ? QStringLiteral("先生成一组角色草稿") : QStringLiteral("Generate a batch first");
}

// The heading for the style choice. The overload that takes a style returns the label of one
// option.
QString StoryCharacterStrings::styleLabel() const {
    return isChinese ? QStringLiteral("题材风格") : QStringLiteral("Style");
}

QString StoryCharacterStrings::genderTendencyTitle() const {
    return isChinese ? QStringLiteral("性别倾向") : QStringLiteral("Gender Tendency");
}

QString StoryCharacterStrings::countLabel() const {
    return isChinese ? QStringLiteral("生成数量") : QStringLiteral("Count");
}

QString StoryCharacterStrings::generateDrafts() const {
    return isChinese ? QStringLiteral("生成草稿") : QStringLiteral("Generate Drafts");
}

// The Chinese means "switch to another one" and shares its opening with randomizeAvatar; it does
// not speak of reloading.
QString StoryCharacterStrings::refresh() const {
    return isChinese ? QStringLiteral("换一个") : QStringLiteral("Refresh");
}

// Explains a refused deletion. The Chinese says the references are in the story's text, the
// English only that they exist.
QString StoryCharacterStrings::deleteRefusedReferenced() const {
    return isChinese ? QStringLiteral("当前角色已在正文中被引用，暂不能删除。") : QStringLiteral("This character is still referenced and cannot be deleted.");
}

// States a rule that the deletion itself has to keep: a character that is still referenced stays.
// Change it together with that rule and with deleteRefusedReferenced.
QString StoryCharacterStrings::deleteConfirmMessage() const {
    return isChinese ? QStringLiteral("删除后不会再出现在角色库中；如果角色仍被正文引用，则会继续受到删除保护。") : QStringLiteral("The character will be removed from the library, unless protected by existing references.");
}

// The Chinese spells out "confirm deletion", while the English relies on the dialog around it and
// says just "Delete".
QString StoryCharacterStrings::confirmDelete() const {
    return isChinese ? QStringLiteral("确认删除") : QStringLiteral("Delete");
}

// Uses the same Chinese term as the core branch of pickerSubtitle; keep the two alike so that
// heading and count agree.
QString StoryCharacterStrings::coreCharacters() const {
    return isChinese ? QStringLiteral("核心角色") : QStringLiteral("Core Characters");
}

QString StoryCharacterStrings::linkedCharacters() const {
    return isChinese ? QStringLiteral("关联角色") : QStringLiteral("Linked Characters");
}

QString StoryCharacterStrings::confirm() const {
    return isChinese ? QStringLiteral("确定") : QStringLiteral("Confirm");
}

QString StoryCharacterStrings::noCharactersYet() const {
    return isChinese ? QStringLiteral("当前作品还没有角色。") : QStringLiteral("No characters yet for this work.");
}

// The Chinese speaks of references across the whole book, while the English names just the extent.
QString StoryCharacterStrings::wholeWork() const {
    return isChinese ? QStringLiteral("全书引用") : QStringLiteral("Whole work");
}

QString StoryCharacterStrings::tapToPickCharacters() const {
    return isChinese ? QStringLiteral("点击选择角色") : QStringLiteral("Tap to pick characters");
}

}  // namespace quillory::story_bible
