#pragma once
// The local writing library: opens the database, builds the story data layer
// and declares the library's routes.

#include "app/modular/declared_app_module.h"

#include <QString>

#include <optional>

namespace quillory::app {

// Whether the file-based workspace exists on this platform.
struct LibraryWorkspaceCapability {
    bool supported = true;
    std::optional<QString> reason;  // "chapter_document_store_unavailable"

    static inline const QString kStoreUnavailable = QStringLiteral("chapter_document_store_unavailable");
};

class LibraryAppModule final : public DeclaredAppModule {
public:
    LibraryAppModule();

    QCoro::Task<void> registerServices(AppServiceRegistry& registry) override;
    // Without a workspace the bond routes are left out and every other route
    // shows the storage-unsupported page.
    std::vector<AppRouteSpec> buildRoutes(AppServiceRegistry& registry) override;
};

}  // namespace quillory::app
