#pragma once
// The comment panel's sheet form, as the pages that show comments open it:
// the panel through AppSheet (no header, at most 640 wide, dismissible, 72 %
// of the window's height), with the author profile and sign-in routes and
// the toasts. It completes with the panel's result: a CommentPanelResult when
// the user chose to go back to the commented text, else nothing.

#include "features/comments/domain/comment_repository.h"
#include "features/comments/presentation/comment_copy.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace quillory::app {

class AppServiceRegistry;

using CommentPanelOpener = std::function<QCoro::Task<std::optional<comments::CommentPanelResult>>(
    QWidget* context, std::shared_ptr<comments::CommentRepository> repository, comments::CommentTarget target,
    comments::CommentPanelStrings strings)>;

CommentPanelOpener commentPanelOpener(AppServiceRegistry& registry);

// A server thread's panel with the remote texts, until the sheet closes.
QCoro::Task<void> showRemoteCommentPanel(CommentPanelOpener opener,
                                         std::shared_ptr<comments::CommentRepository> repository, QWidget* anchor,
                                         comments::CommentTarget target);

}  // namespace quillory::app
