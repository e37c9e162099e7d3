#pragma once
// Holds the rule that the QTextDocument changes only inside a mirror patch:
// patches open a scope, and a change seen outside one is counted (and
// logged) as a violation that tests check.

namespace quillory::editor {

class MirrorGuard {
public:
    class Scope {
    public:
        explicit Scope(MirrorGuard& guard) : guard_(guard) { ++guard_.depth_; }
        ~Scope() { --guard_.depth_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        MirrorGuard& guard_;
    };

    bool allowed() const { return depth_ > 0; }
    void reportViolation(int position, int removed, int added);
    int violations() const { return violations_; }

private:
    int depth_ = 0;
    int violations_ = 0;
};

}  // namespace quillory::editor
