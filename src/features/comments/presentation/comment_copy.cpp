/*
 * Supplies the comment panel's texts by looking up fixed keys in the localization layer. Nothing
 * is cached here, so each call asks for the text anew, while the strings that remotePanelStrings
 * returns are copies that keep the wording of the moment they were made.
 */
#include "features/comments/presentation/comment_copy.h"

#include "l10n/localized_text.h"

namespace quillory::comments::CommentCopy {
namespace {

// Keys go through fromLatin1, so they have to stay within Latin-1.
QString text(const char* key, const l10n::TextArgs& args = {}) { return l10n::textOf(QString::fromLatin1(key), args); }

}  // namespace

QString remotePanelTitle() { return text("commentRemotePanelTitle"); }
QString remoteEmptyTitle() { return text("commentRemoteEmptyTitle"); }
QString remoteEmptyDescription() { return text("commentRemoteEmptyDescription"); }
QString remoteComposerHint() { return text("commentRemoteComposerHint"); }
QString submit() { return text("commentSubmit"); }
QString edit() { return text("commentEdit"); }
QString deleteLabel() { return text("commentDelete"); }
QString report() { return text("commentReport"); }
QString loginHint() { return text("commentLoginHint"); }
QString lengthInvalid() { return text("commentLengthInvalid"); }
QString actionFailed() { return text("commentActionFailed"); }
QString cancel() { return text("commentCancel"); }
QString editingHint() { return text("commentEditingHint"); }
// The argument's name, here "name", has to match the placeholder in the localized text.
QString replyingTo(const QString& name) { return text("commentReplyingTo", {{QStringLiteral("name"), name}}); }
QString anonymousAuthor() { return text("commentAnonymousAuthor"); }
QString reportSubmitted() { return text("commentReportSubmitted"); }
QString viewReplies(int count) {
    return text("commentViewReplies", {{QStringLiteral("count"), QString::number(count)}});
}
QString collapseReplies() { return text("commentCollapseReplies"); }
QString reply() { return text("commentReply"); }
QString quotedSelection(const QString& quoted) {
    return text("commentQuotedSelection", {{QStringLiteral("text"), quoted}});
}

CommentPanelStrings remotePanelStrings() {
    // The values are matched to the struct's members by position. All nine are QString, so a
    // swapped pair would still compile; note that deleteLabel comes before edit here, unlike in
    // the function list.
    return CommentPanelStrings{remotePanelTitle(), remoteEmptyTitle(), remoteEmptyDescription(), remoteComposerHint(),
                               submit(),           deleteLabel(),      edit(),                   report(),
                               loginHint()};
}

}  // namespace quillory::comments::CommentCopy
