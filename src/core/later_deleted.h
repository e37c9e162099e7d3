#pragma once
// Owns a QObject that may be inside one of its own calls when its owner goes:
// a network reply whose abort resumed the coroutine holding it, or a listener
// whose event ended the attempt. It is deleted once the event loop turns.
//
//     const LaterDeleted<QNetworkReply> reply(network.get(request));

#include <QObject>

#include <memory>

namespace quillory {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

template <class T>
using LaterDeleted = std::unique_ptr<T, DeleteLater>;

}  // namespace quillory
