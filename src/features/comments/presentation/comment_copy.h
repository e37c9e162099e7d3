#pragma once
// The comment panel's texts: the nine a panel is given, and the ones every
// panel shares, each looked up by its key when read.

#include <QString>

namespace quillory::comments {

struct CommentPanelStrings {
    QString panelTitle;
    QString emptyTitle;
    QString emptyDescription;
    QString composerHint;
    QString submit;
    QString deleteLabel;
    QString edit;
    QString report;
    QString loginHint;
};

// What a panel closes with when the user chose to go back to the commented text.
struct CommentPanelResult {};

namespace CommentCopy {
QString remotePanelTitle();
QString remoteEmptyTitle();
QString remoteEmptyDescription();
QString remoteComposerHint();
QString submit();
QString edit();
QString deleteLabel();
QString report();
QString loginHint();
QString lengthInvalid();
QString actionFailed();
QString cancel();
QString editingHint();
QString replyingTo(const QString& name);
QString anonymousAuthor();
QString reportSubmitted();
QString viewReplies(int count);
QString collapseReplies();
QString reply();
QString quotedSelection(const QString& text);
// The texts of a panel over server comments.
CommentPanelStrings remotePanelStrings();
}  // namespace CommentCopy

}  // namespace quillory::comments
