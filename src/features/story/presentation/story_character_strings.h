/*
 * Declares a small value type whose single flag decides the language of the texts it returns.
 * Callers usually start from of() and then ask for texts by method; setting the flag directly
 * gives a chosen language without consulting the app. The methods return new strings by value, so
 * a text stays valid after the object is gone.
 */
#pragma once
// The built-in Chinese and English wording of the character pages and
// sheets (and the relationship graphs' character inspectors): Chinese
// exactly when the app language's code is "zh", English for every other.
// Cheap; made anew where it is needed.

#include "features/story/domain/story_character_gender.h"
#include "features/story/domain/story_character_role_tier.h"
#include "features/story/domain/story_character_generation.h"

#include <QString>

namespace quillory::story_bible {

// Must stay an aggregate: of() fills it with a designated initialiser, which a user-declared
// constructor would rule out.
struct StoryCharacterStrings {
    // The object's whole state. A default-made object speaks English, whatever the app language
    // is.
    bool isChinese = false;

    // For the installed app language.
    static StoryCharacterStrings of();

    // Names are put between quotation marks by the method, so pass them bare.
    QString saveSuccess(const QString& name) const;
    QString deleteSuccess(const QString& name) const;
    QString deleteConfirmTitle(const QString& name) const;
    // The scope changes just the noun; the count is the caller's and is not checked.
    QString pickerSubtitle(story::StoryCharacterReferenceScope scope, qint64 count) const;
    QString batchGeneratedCount(qint64 count) const;
    QString powerStageLabel(const QString& stageName) const;
    // Pass the bare reason, because the prefix and colon are added here.
    QString saveFailed(const QString& message) const;
    QString deleteFailed(const QString& message) const;

    // These four accept values outside the enumerators too and then return the label of their last
    // case.
    QString tierLabel(story::StoryCharacterRoleTier tier) const;
    QString genderTendencyLabel(StoryCharacterGenderTendency tendency) const;
    QString genderValueLabel(story::StoryCharacterGender gender) const;
    QString styleLabel(StoryCharacterGenerationStyle style) const;

    // Fixed texts.
    QString nameLabel() const;
    QString roleTierLabel() const;
    QString summaryLabel() const;
    QString tagsLabel() const;
    QString genderLabel() const;
    QString backstoryLabel() const;
    QString tagInputHint() const;
    QString tagRule() const;
    QString avatarLabel() const;
    QString chooseOnlineAvatar() const;
    QString uploadAvatar() const;
    QString randomizeAvatar() const;
    QString avatarUploadFailed() const;
    QString avatarFetchFailed() const;
    QString noOnlineAvatars() const;
    QString loadMore() const;
    QString cropAvatarTitle() const;
    QString cropAvatarHint() const;
    QString confirmCrop() const;
    QString cropFailed() const;
    QString cancel() const;
    QString createCharacter() const;
    QString autofill() const;
    QString editCharacter() const;
    QString saveCharacter() const;
    QString deleteCharacter() const;
    QString addCharacter() const;
    QString batchAddCharacters() const;
    QString saveAll() const;
    QString generateDraftTitle() const;
    QString reviewList() const;
    QString applyToForm() const;
    QString generateBatchFirst() const;
    // Overloads the label above that takes a style: without an argument it is the field's heading.
    QString styleLabel() const;
    QString genderTendencyTitle() const;
    QString countLabel() const;
    QString generateDrafts() const;
    QString refresh() const;
    QString deleteRefusedReferenced() const;
    QString deleteConfirmMessage() const;
    QString confirmDelete() const;
    QString coreCharacters() const;
    QString linkedCharacters() const;
    QString confirm() const;
    QString noCharactersYet() const;
    QString wholeWork() const;
    QString tapToPickCharacters() const;
};

}  // namespace quillory::story_bible
