#pragma once
// The character library's own Chinese and English wording, chosen by the
// app's language: Chinese exactly when its code is "zh".

#include <QString>
#include <QStringList>

namespace quillory::story_bible {

struct StoryCharacterLibraryStrings {
    bool isChinese = false;

    // For the installed app language.
    static StoryCharacterLibraryStrings of();
    // label + " · " + count, as section badges read.
    static QString sectionCount(const QString& label, qint64 count);

    QString heading() const;
    QString leadLabel() const;
    QString secondaryLeadLabel() const;
    QString supportingLabel() const;
    QString noticeTitle() const;
    QString noticeBody() const;
    QStringList noticePoints() const;
    QString noFormalCharacters() const;
    QString noFormalCharactersHint() const;
    // The view-mode button's tooltips.
    QString listView() const;
    QString gridView() const;
};

}  // namespace quillory::story_bible
