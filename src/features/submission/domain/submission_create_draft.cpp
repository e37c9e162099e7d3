/*
 * Writes a draft's fields out as the JSON body of the create request and passes upload stages on
 * to the draft's listener.
 */
#include "features/submission/domain/submission_create_draft.h"

namespace quillory::submission {

void SubmissionCreateDraft::reportStage(PublicationUploadStage stage) const {
    // A draft may have no listener, and calling an empty std::function throws
    // std::bad_function_call.
    if (fields_.onStage) fields_.onStage(stage);
}

json::Json SubmissionCreateDraft::toRequestJson() const {
    using json::Json;
    Json work = Json::object();
    work["kind"] = json::toUtf8(fields_.kind);
    work["id"] = json::toUtf8(fields_.id);
    work["revisionId"] = json::toUtf8(fields_.revisionId);
    work["sourceVersion"] = json::toUtf8(fields_.sourceVersion);
    work["title"] = json::toUtf8(fields_.title);
    Json request = Json::object();
    request["communityId"] = json::toUtf8(fields_.communityId);
    request["communityKind"] = json::toUtf8(fields_.communityKind);
    request["policyId"] = json::toUtf8(fields_.policyId);
    request["status"] = "submitted";
    // Both branches are wrapped in Json to give the conditional one type, and the key is written
    // even without a note.
    request["authorNote"] = fields_.authorNote ? Json(json::toUtf8(*fields_.authorNote)) : Json(nullptr);
    request["work"] = std::move(work);
    // This is a copy, since the method is const; for a long work it duplicates the body of each
    // unit.
    request["snapshot"] = fields_.snapshot;
    return request;
}

}  // namespace quillory::submission
