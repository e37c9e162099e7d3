#pragma once
// One running program per user and profile: a later start hands its arguments
// to the running one over a local socket that only this user can open, and
// ends without making a window.

#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;

namespace quillory::host {

// The socket name of this user's profile: two starts over the same data
// folder share it, another profile (another HOME or XDG_DATA_HOME) has its own.
QString instanceServerNameForThisProfile();

// Hands the arguments to the instance listening under serverName. True when
// that instance took them; false when none runs (or it never answered).
bool handArgumentsToRunningInstance(const QString& serverName, const QStringList& arguments);

class InstanceHandOffServer {
public:
    using ArrivalHandler = std::function<void(const QStringList& arguments)>;

    explicit InstanceHandOffServer(ArrivalHandler onArrival);
    ~InstanceHandOffServer();
    InstanceHandOffServer(const InstanceHandOffServer&) = delete;
    InstanceHandOffServer& operator=(const InstanceHandOffServer&) = delete;

    // Listens under serverName, taking over a socket left by an instance that
    // ended without removing it. False when it cannot: this start then runs
    // alone, unreachable by later ones.
    bool listen(const QString& serverName);

private:
    void acceptPending();

    ArrivalHandler onArrival_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace quillory::host
