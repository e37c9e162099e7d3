#pragma once
// The source of links from outside: the link that started the application
// and those that arrive while it runs. Without a source (the host offers
// none yet) there is no initial link and no link ever arrives.

#include <QCoroTask>
#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>

namespace quillory::app {

// A platform's deep-link facility.
class DeepLinkSource : public QObject {
    Q_OBJECT
public:
    virtual QCoro::Task<std::optional<QUrl>> initialLink() = 0;
Q_SIGNALS:
    void linkArrived(const QUrl& link);
};

class AppDeepLinkService : public QObject {
    Q_OBJECT
public:
    explicit AppDeepLinkService(std::shared_ptr<DeepLinkSource> source = {});

    bool hasSource() const { return source_ != nullptr; }
    QCoro::Task<std::optional<QUrl>> getInitialLink();

Q_SIGNALS:
    // Each link that arrives while the application runs; any number of listeners.
    void linkReceived(const QUrl& link);

private:
    std::shared_ptr<DeepLinkSource> source_;
};

}  // namespace quillory::app
