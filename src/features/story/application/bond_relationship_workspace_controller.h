#pragma once
// Lets the design graph page drive the relationship workspace from its menu
// and its outline button: the workspace attaches itself while it shows; the
// commands do nothing while none is attached.

namespace quillory::story {

// What the controller reaches of an attached workspace.
class BondRelationshipWorkspaceCommands {
public:
    virtual ~BondRelationshipWorkspaceCommands() = default;
    virtual void openDisplaySettingsForHost() = 0;
    virtual void openOutlinePanel() = 0;
};

class BondRelationshipWorkspaceController {
public:
    void attach(BondRelationshipWorkspaceCommands* workspace) { attached_ = workspace; }
    // Only the workspace that is attached detaches itself.
    void detach(const BondRelationshipWorkspaceCommands* workspace) {
        if (attached_ == workspace) attached_ = nullptr;
    }
    bool isAttached() const { return attached_ != nullptr; }
    void showDisplaySettings() {
        if (attached_ != nullptr) attached_->openDisplaySettingsForHost();
    }
    void showOutline() {
        if (attached_ != nullptr) attached_->openOutlinePanel();
    }

private:
    BondRelationshipWorkspaceCommands* attached_ = nullptr;
};

}  // namespace quillory::story
