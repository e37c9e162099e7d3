#pragma once
// What a submission is created from: the academy, the work and revision, the
// display snapshot, the publication package to upload and the callback told
// each stage as it begins. Immutable; SubmissionSnapshotBuilder::buildDraft
// makes it.

#include "core/json.h"
#include "features/submission/domain/publication_package.h"
#include "features/submission/domain/publication_upload_stage.h"
#include "features/submission/domain/submission_status.h"

#include <QString>

#include <optional>

namespace quillory::submission {

class SubmissionCreateDraft {
public:
    struct Fields {
        QString communityId;
        QString communityKind = QStringLiteral("novel_circle");
        QString policyId = QStringLiteral("default");
        // The online work kind: "novel", "mediumShort", "ebook" or "article".
        QString kind;
        // The work's id.
        QString id;
        QString revisionId;
        // The revision number as decimal text.
        QString sourceVersion;
        QString title;
        SubmissionStatus status = SubmissionStatus::submitted;
        // The author's note to the reviewers.
        std::optional<QString> authorNote;
        json::Json snapshot = json::Json::object();
        PublicationPackage package;
        PublicationStageCallback onStage;
    };

    explicit SubmissionCreateDraft(Fields fields) : fields_(std::move(fields)) {}

    const QString& communityId() const { return fields_.communityId; }
    const QString& communityKind() const { return fields_.communityKind; }
    const QString& policyId() const { return fields_.policyId; }
    const QString& kind() const { return fields_.kind; }
    const QString& id() const { return fields_.id; }
    const QString& revisionId() const { return fields_.revisionId; }
    const QString& sourceVersion() const { return fields_.sourceVersion; }
    const QString& title() const { return fields_.title; }
    SubmissionStatus status() const { return fields_.status; }
    const std::optional<QString>& authorNote() const { return fields_.authorNote; }
    const json::Json& snapshot() const { return fields_.snapshot; }
    const PublicationPackage& package() const { return fields_.package; }
    const PublicationStageCallback& onStage() const { return fields_.onStage; }

    // Tells the stage callback, when there is one.
    void reportStage(PublicationUploadStage stage) const;

    // The create request: "communityId", "communityKind", "policyId",
    // "status" (always "submitted"), "authorNote" (null without one),
    // "work" {"kind", "id", "revisionId", "sourceVersion", "title"},
    // "snapshot", in this order.
    json::Json toRequestJson() const;

private:
    Fields fields_;
};

}  // namespace quillory::submission
