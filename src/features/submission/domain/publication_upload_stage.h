#pragma once
// How far a submission has come, told to the draft's stage callback as each
// stage begins, in this order.

#include <functional>

namespace quillory::submission {

enum class PublicationUploadStage {
    preparing,   // building the package
    uploading,   // sending the package
    verifying,   // checking the server's account of the package
    submitting,  // creating the submission
};

using PublicationStageCallback = std::function<void(PublicationUploadStage)>;

}  // namespace quillory::submission
