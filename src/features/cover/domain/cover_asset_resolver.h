#pragma once
// Maps the asset paths that older cover data and the catalogues name to the
// assets that actually ship under "assets/cover/legacy".

#include <QString>

#include <optional>

namespace quillory::cover {

enum class CoverAssetResolutionStatus {
    Bundled,          // the path names an asset that ships
    DeclaredMissing,  // a known path whose asset does not ship
    Unsupported,      // a path outside the known set
};

struct CoverAssetResolution {
    QString inputPath;  // trimmed
    CoverAssetResolutionStatus status = CoverAssetResolutionStatus::Unsupported;
    std::optional<QString> resolvedPath;
    std::optional<QString> reason;  // diagnostics only, never shown
};

class CoverAssetResolver {
public:
    CoverAssetResolver() = delete;

    // Never fails.
    static CoverAssetResolution resolve(const QString& path);
    // The resolved path of a bundled asset, else nothing.
    static std::optional<QString> resolveBundledPath(const QString& path);
};

}  // namespace quillory::cover
