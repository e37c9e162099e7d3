/*
 * Gives a catalogue kind its fixed name and title key, and turns a chosen catalogue entry into a
 * changed draft. Each function is one switch over the kind; applyCoverCollectionItem hands the
 * change itself to CoverDraftWorkflow. The draft passed in is only read, so the caller has to keep
 * the returned one.
 */
#include "features/cover/domain/cover_collection_kind.h"

#include "features/cover/domain/cover_draft_workflow.h"

namespace quillory::cover {

QString coverCollectionKindName(CoverCollectionKind kind) {
    switch (kind) {
        case CoverCollectionKind::picture:
            return QStringLiteral("picture");
        case CoverCollectionKind::color:
            return QStringLiteral("color");
        case CoverCollectionKind::font:
            return QStringLiteral("font");
        case CoverCollectionKind::icon:
            return QStringLiteral("icon");
        case CoverCollectionKind::layout:
            return QStringLiteral("layout");
    }
    // Reached only by a value outside the enum. The switches have no default, so a compiler that
    // warns about unhandled enumerators points at each place a new kind has to be added.
    return {};
}

QString coverCollectionTitleKey(CoverCollectionKind kind) {
    switch (kind) {
        case CoverCollectionKind::picture:
            return QStringLiteral("coverRouteCollectionPictureTitle");
        case CoverCollectionKind::color:
            return QStringLiteral("coverRouteCollectionColorTitle");
        case CoverCollectionKind::font:
            return QStringLiteral("coverRouteCollectionFontTitle");
        case CoverCollectionKind::icon:
            return QStringLiteral("coverRouteCollectionIconTitle");
        case CoverCollectionKind::layout:
            return QStringLiteral("coverRouteCollectionLayoutTitle");
    }
    return {};
}

CoverDesignDraft applyCoverCollectionItem(CoverCollectionKind kind, const CoverDesignDraft& draft,
                                          const CoverLegacyCatalogItem& item) {
    switch (kind) {
        case CoverCollectionKind::picture:
            return item.previewAssetPath ? CoverDraftWorkflow::applyBackgroundImage(draft, *item.previewAssetPath)
                                         : draft;
        // The whole raw object is handed on, so an entry whose raw is null or a list changes
        // nothing.
        case CoverCollectionKind::color:
            return item.raw.is_object() ? CoverDraftWorkflow::applyGradient(draft, item.raw) : draft;
        case CoverCollectionKind::font:
            return CoverDraftWorkflow::applyFontFamily(draft, item.id == u"Font" ? QString() : item.id);
        // The id alone is enough here, so this case has no path that returns the draft unchanged.
        case CoverCollectionKind::icon:
            return CoverDraftWorkflow::addIconNode(draft, item.id);
        case CoverCollectionKind::layout:
            return item.raw.is_object() ? CoverDraftWorkflow::applyLayout(draft, item.raw) : draft;
    }
    return draft;
}

}  // namespace quillory::cover
