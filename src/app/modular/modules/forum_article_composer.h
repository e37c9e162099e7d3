#pragma once
// Writing a forum article from the desktop while no academy page stands:
// with the community mock mode on, the editor sheet opens for a new article
// in the first development academy's forum, the article is created there
// and a toast tells how it went.

#include <QCoroTask>

#include <functional>

class QWidget;

namespace quillory::app {

class AppServiceRegistry;

using ForumArticleComposer = std::function<QCoro::Task<void>(QWidget* anchor)>;
// Empty unless the mock mode is on and a forum repository is registered.
ForumArticleComposer forumArticleComposer(AppServiceRegistry& registry);

}  // namespace quillory::app
