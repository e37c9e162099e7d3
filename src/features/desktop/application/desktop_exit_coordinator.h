#pragma once
// One close and one flush at a time: a second close request (the close
// button twice, or the close button and Quit) joins the running close, and
// whoever asks for a flush while one runs waits for the same one. A Quit that
// joins a running close tells it that the application is to end.

#include <QCoroTask>

#include <functional>
#include <memory>

namespace quillory::desktop {

class DesktopExitCoordinator {
public:
    DesktopExitCoordinator();
    ~DesktopExitCoordinator();

    QCoro::Task<void> close(std::function<QCoro::Task<void>()> action, bool exitRequested);
    QCoro::Task<bool> flush(std::function<QCoro::Task<bool>()> action);
    // A Quit started or joined the running close.
    bool exitRequested() const;
    bool isClosing() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace quillory::desktop
