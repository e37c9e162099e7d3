#pragma once
// The links the host program hands over: the one in the application's own
// start arguments, and those of each later start of the program, which
// passed them on to this running one.

#include "app/shell/app_deep_link_service.h"

#include <QStringList>

struct QuilloryDeepLinks;

namespace quillory::app {

class HostDeepLinkSource final : public DeepLinkSource {
    Q_OBJECT
public:
    // host: the "deep_links" capability; it must outlive this source.
    HostDeepLinkSource(QStringList startArguments, QuilloryDeepLinks* host);
    ~HostDeepLinkSource() override;

    QCoro::Task<std::optional<QUrl>> initialLink() override;

    // The first argument that is a link from outside (the quillory scheme or
    // a web address); options and other words are not.
    static std::optional<QUrl> linkIn(const QStringList& arguments);

private:
    static void onArguments(void* context, const char* const* arguments, std::int32_t count);

    QStringList startArguments_;
    QuilloryDeepLinks* host_;
    bool listening_ = false;
};

}  // namespace quillory::app
