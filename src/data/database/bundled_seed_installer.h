#pragma once
// The first-run seed: a ZIP archive in the assets holding "app_flutter.sqlite"
// and optionally the "nouvra_workspace" folder. It is installed into the
// support folder only when that holds neither a database file nor any
// workspace content; the archive is unpacked into ".seed_install" first, and
// any problem once installing began yields false and removes the staging
// folder. A missing or empty asset installs nothing.

#include <QCoroTask>
#include <QString>

namespace quillory::database {

class BundledSeedInstaller {
public:
    // The asset's place inside the assets folder.
    static QString assetName() { return QStringLiteral("model_essays/seed/app_seed.zip"); }
    static QString workspaceFolderName() { return QStringLiteral("nouvra_workspace"); }
    static QString stagingFolderName() { return QStringLiteral(".seed_install"); }

    // assetFile: the archive's full path.
    explicit BundledSeedInstaller(QString assetFile);

    // True when the folder has no database file and no workspace content.
    QCoro::Task<bool> shouldInstallBundledSeed(QString supportFolder) const;
    // True when it placed a database file.
    QCoro::Task<bool> installBundledSeedIfNeeded(QString supportFolder) const;

private:
    bool shouldInstall(const QString& supportFolder) const;
    bool install(const QString& supportFolder) const;

    QString assetFile_;
};

}  // namespace quillory::database
