/*
 * Decides from the text of an asset path alone whether the asset ships and where; nothing is
 * looked up on disk. resolve trims the path and compares it with fixed tables in a set order, and
 * the first match settles the status. Names and folders known to be missing are tested before the
 * bundled folders, which could claim them too. resolveBundledPath runs the same tests and passes
 * on just the bundled answers. The tables are constants, so no state is carried from one call to
 * the next.
 */
#include "features/cover/domain/cover_asset_resolver.h"

#include "core/text.h"

#include <array>
#include <utility>

namespace quillory::cover {

namespace {

using Status = CoverAssetResolutionStatus;
using Prefix = std::pair<QLatin1String, QLatin1String>;

constexpr QLatin1String kLegacyRoot("assets/cover/legacy");

// Matched as whole paths, since these two files lie in none of the folders below.
const std::array<Prefix, 2> kFontLists{{
    {QLatin1String("assets/gfonts.json"), QLatin1String("assets/cover/legacy/data/gfonts.json")},
    {QLatin1String("assets/zhfonts.json"), QLatin1String("assets/cover/legacy/data/zhfonts.json")},
}};

const std::array<QLatin1String, 2> kKnownMissing{
    QLatin1String("assets/images/picture/pic1.png"),
    QLatin1String("assets/woff2/zhankuxiaoweilogo.woff2"),
};

const std::array<Prefix, 2> kMissingFolders{{
    {QLatin1String("assets/font/"), QLatin1String("assets/cover/legacy/font/")},
    {QLatin1String("assets/video/"), QLatin1String("assets/cover/legacy/video/")},
}};

// What follows the prefix is kept, extension included: "assets/woff2/a.woff2" becomes
// "assets/cover/legacy/ttf/a.woff2". The closing slash keeps "assets/database/" from matching
// "assets/data/".
const std::array<Prefix, 5> kBundledFolders{{
    {QLatin1String("assets/data/"), QLatin1String("assets/cover/legacy/data/")},
    {QLatin1String("assets/images/cover/"), QLatin1String("assets/cover/legacy/images/cover/")},
    {QLatin1String("assets/images/layout/"), QLatin1String("assets/cover/legacy/images/layout/")},
    {QLatin1String("assets/images/font/"), QLatin1String("assets/cover/legacy/images/font/")},
    {QLatin1String("assets/woff2/"), QLatin1String("assets/cover/legacy/ttf/")},
}};

// "assets/images/" as a whole is not a bundled folder, so a file directly in it has to be listed
// here; "assets/images/other.png" ends as Unsupported.
const std::array<QLatin1String, 2> kBundledImages{
    QLatin1String("assets/images/empty.png"),
    QLatin1String("assets/images/extra.png"),
};

constexpr QLatin1String kImagesPrefix("assets/images/");
constexpr QLatin1String kLegacyImagesPrefix("assets/cover/legacy/images/");

std::optional<QString> listName(const QString& path) {
    for (const auto& [from, to] : kFontLists) {
        if (path == from) {
            return QString(to);
        }
    }
    return std::nullopt;
}

// The first match wins, so if two prefixes in a table ever overlap, the longer one has to stand
// first.
template <std::size_t N>
std::optional<QString> replacedPrefix(const QString& path, const std::array<Prefix, N>& prefixes) {
    for (const auto& [from, to] : prefixes) {
        if (path.startsWith(from)) {
            return QString(to) + path.mid(from.size());
        }
    }
    return std::nullopt;
}

// Where a known but missing asset would live if it shipped.
std::optional<QString> remapped(const QString& path) {
    if (auto name = listName(path)) {
        return name;
    }
    if (auto folder = replacedPrefix(path, kBundledFolders)) {
        return folder;
    }
    if (auto folder = replacedPrefix(path, kMissingFolders)) {
        return folder;
    }
    // Catches "assets/images/picture/pic1.png", which lies in none of the listed folders and
    // becomes "assets/cover/legacy/images/picture/pic1.png".
    if (path.startsWith(kImagesPrefix)) {
        return QString(kLegacyImagesPrefix) + path.mid(kImagesPrefix.size());
    }
    return std::nullopt;
}

CoverAssetResolution make(QString input, Status status, std::optional<QString> resolved, QString reason) {
    return CoverAssetResolution{std::move(input), status, std::move(resolved), std::move(reason)};
}

}  // namespace

CoverAssetResolution CoverAssetResolver::resolve(const QString& path) {
    const QString input = text::trimmed(path);
    if (input.isEmpty()) {
        return make(input, Status::Unsupported, std::nullopt, QStringLiteral("empty path"));
    }
    // Returned unchanged, so a path that was resolved before can be passed in again without
    // gaining a second prefix.
    if (input.startsWith(kLegacyRoot)) {
        return make(input, Status::Bundled, input, QStringLiteral("legacy asset"));
    }
    if (auto name = listName(input)) {
        return make(input, Status::Bundled, name, QStringLiteral("font list"));
    }
    // Has to run before the bundled folders: "assets/woff2/zhankuxiaoweilogo.woff2" also starts
    // with "assets/woff2/" and would be reported there as Bundled.
    for (const QLatin1String missing : kKnownMissing) {
        if (input == missing) {
            return make(input, Status::DeclaredMissing, remapped(input), QStringLiteral("asset not shipped"));
        }
    }
    if (auto folder = replacedPrefix(input, kMissingFolders)) {
        return make(input, Status::DeclaredMissing, folder, QStringLiteral("folder not shipped"));
    }
    if (auto folder = replacedPrefix(input, kBundledFolders)) {
        return make(input, Status::Bundled, folder, QStringLiteral("legacy folder"));
    }
    for (const QLatin1String image : kBundledImages) {
        if (input == image) {
            // The cut relies on both listed names starting with kImagesPrefix:
            // "assets/images/empty.png" becomes "assets/cover/legacy/images/empty.png".
            return make(input, Status::Bundled, QString(kLegacyImagesPrefix) + input.mid(kImagesPrefix.size()),
                        QStringLiteral("legacy image"));
        }
    }
    return make(input, Status::Unsupported, std::nullopt, QStringLiteral("unknown asset path"));
}

std::optional<QString> CoverAssetResolver::resolveBundledPath(const QString& path) {
    CoverAssetResolution resolution = resolve(path);
    // A DeclaredMissing answer can carry a resolvedPath too, so the status has to be tested and
    // not the optional.
    if (resolution.status != Status::Bundled) {
        return std::nullopt;
    }
    return resolution.resolvedPath;
}

}  // namespace quillory::cover
