#pragma once
// The system this process really runs on, its environment variables and
// folder checks, as one seam: a scan of where other programs keep their data
// asks it instead of the process, so tests give it a temporary tree.

#include <QString>

#include <optional>

namespace quillory::platform {

// ("linux" alone is a macro of the GNU dialect.)
enum class HostSystem { windows, macOS, linuxSystem, other };

class HostEnvironment {
public:
    virtual ~HostEnvironment() = default;
    virtual HostSystem system() const = 0;
    // Nothing when the variable is unset.
    virtual std::optional<QString> variable(const QString& name) const = 0;
    // Whether the path is a folder; false when it cannot be checked. Safe off the event loop.
    virtual bool isDirectory(const QString& path) const = 0;
};

// The process's own.
class SystemHostEnvironment final : public HostEnvironment {
public:
    HostSystem system() const override;
    std::optional<QString> variable(const QString& name) const override;
    bool isDirectory(const QString& path) const override;
};

}  // namespace quillory::platform
