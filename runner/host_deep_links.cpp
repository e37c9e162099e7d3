/*
 * Turns argument lists into C strings for the application's listener and queues them while no
 * listener is set; the application reaches setListener through the capability's context pointer.
 */
#include "host_deep_links.h"

#include <string>

namespace quillory::host {

HostDeepLinks::HostDeepLinks() {
    capability_.context = this;
    capability_.setListener = &HostDeepLinks::setListener;
}

void HostDeepLinks::deliver(const QStringList& arguments) {
    if (listener_ == nullptr) {
        waiting_.push_back(arguments);
        return;
    }
    handToListener(arguments);
}

void HostDeepLinks::setListener(void* context, Listener listener, void* listenerContext) {
    auto* self = static_cast<HostDeepLinks*>(context);
    self->listener_ = listener;
    self->listenerContext_ = listenerContext;
    if (listener == nullptr) {
        return;
    }
    // The queue is emptied first and replayed through deliver(), so if the listener removes itself
    // midway, the remaining lists are queued again in order.
    const std::vector<QStringList> waiting = std::exchange(self->waiting_, {});
    for (const QStringList& arguments : waiting) {
        self->deliver(arguments);
    }
}

void HostDeepLinks::handToListener(const QStringList& arguments) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(arguments.size()));
    for (const QString& argument : arguments) {
        texts.push_back(argument.toStdString());
    }
    // The pointers last only for the call below; a listener must copy what it keeps.
    std::vector<const char*> pointers;
    pointers.reserve(texts.size());
    for (const std::string& text : texts) {
        pointers.push_back(text.c_str());
    }
    listener_(listenerContext_, pointers.data(), static_cast<std::int32_t>(pointers.size()));
}

}  // namespace quillory::host
