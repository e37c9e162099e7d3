#pragma once
// Lets the design graph page drive the world workspace from its menu: the
// workspace attaches itself while it shows; the commands do nothing while no
// workspace is attached.

namespace quillory::story_bible {

// What the controller reaches of an attached workspace.
class WorldWorkspaceCommands {
public:
    virtual ~WorldWorkspaceCommands() = default;
    virtual void openDisplaySettings() = 0;
    virtual void openOutlinePanel() = 0;
};

class WorldWorkspaceController {
public:
    void attach(WorldWorkspaceCommands* workspace) { attached_ = workspace; }
    // Only the workspace that is attached detaches itself.
    void detach(const WorldWorkspaceCommands* workspace) {
        if (attached_ == workspace) attached_ = nullptr;
    }
    bool isAttached() const { return attached_ != nullptr; }

    void showDisplaySettings() {
        if (attached_ != nullptr) attached_->openDisplaySettings();
    }
    void showOutline() {
        if (attached_ != nullptr) attached_->openOutlinePanel();
    }

private:
    WorldWorkspaceCommands* attached_ = nullptr;
};

}  // namespace quillory::story_bible
