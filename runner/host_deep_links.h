#pragma once
// The host's "deep_links" service: the arguments later starts handed over,
// kept until the application listens and then passed on in their order.

#include <quillory_host_interface.h>

#include <QStringList>

#include <vector>

namespace quillory::host {

class HostDeepLinks {
public:
    HostDeepLinks();
    HostDeepLinks(const HostDeepLinks&) = delete;
    HostDeepLinks& operator=(const HostDeepLinks&) = delete;

    // What the application is given; valid as long as this object.
    QuilloryDeepLinks* capability() { return &capability_; }
    void deliver(const QStringList& arguments);

private:
    using Listener = void (*)(void*, const char* const*, std::int32_t);
    static void setListener(void* context, Listener listener, void* listenerContext);
    void handToListener(const QStringList& arguments);

    QuilloryDeepLinks capability_{};
    Listener listener_ = nullptr;
    void* listenerContext_ = nullptr;
    std::vector<QStringList> waiting_;
};

}  // namespace quillory::host
