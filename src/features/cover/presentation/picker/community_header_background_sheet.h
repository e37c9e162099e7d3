#pragma once
// The academy header's background sheet over the shared cover picker: nine
// tints and seven gradients as swatches, six built-in pictures as a grid,
// removal, a photo from the disk or one found online (both uploaded by the
// caller's uploader). The picker's answer becomes a background.
//
//     const auto chosen = co_await showCommunityHeaderBackgroundSheet(page, current, uploader, services, pictures);

#include "features/cover/presentation/picker/cover_picker_sheet.h"
#include "shared/cards/community_header_background.h"
#include "shared/cards/community_header_background_renderer.h"

#include <optional>
#include <vector>

namespace quillory::cover {

// Colours, gradients and pictures, each item with its picker token.
std::vector<CoverPickerPresetGroup> communityPresetGroups(cards::CommunityHeaderPictureSources pictures);
// "color:", "gradient:" or "image:" and the value; none for the other kinds.
std::optional<QString> communityHeaderSelectedToken(const community::CommunityHeaderBackground& background);
// None for no answer or an unusable token; removal is the theme background.
std::optional<community::CommunityHeaderBackground> communityBackgroundFromResult(
    const std::optional<CoverPickerResult>& result);

QCoro::Task<std::optional<community::CommunityHeaderBackground>> showCommunityHeaderBackgroundSheet(
    QWidget* context, community::CommunityHeaderBackground current, CoverUploader upload,
    CoverPickerServices services, cards::CommunityHeaderPictureSources pictures);

}  // namespace quillory::cover
