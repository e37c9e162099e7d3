#pragma once
// The moderation queue over the one social client ("/social/moderation");
// with the development switch on, four open entries per academy, one per
// risk level, held in memory, and nothing sent.

#include "features/community/data/moderation_repository.h"
#include "features/social_core/domain/social_mock_mode.h"

#include <QSet>

#include <memory>

namespace quillory::social {
class QuillorySocialClient;
}

namespace quillory::community {

class QuilloryModerationRepository final : public ModerationRepository {
public:
    explicit QuilloryModerationRepository(std::shared_ptr<social::QuillorySocialClient> client,
                                          social::SocialMockMode mock = {});

    QCoro::Task<social::SocialPagedResponse<ModerationItem>> listItems(QString communityId) override;
    QCoro::Task<void> performAction(QString action, QString itemId) override;

    // The entries of a list reply: "items" absent is none, any element that
    // is no object or reads badly fails the whole reply.
    static social::SocialPagedResponse<ModerationItem> pageOf(const json::Json& answer);

private:
    social::SocialPagedResponse<ModerationItem> mockPage(const QString& communityId) const;

    std::shared_ptr<social::QuillorySocialClient> client_;
    social::SocialMockMode mock_;
    QSet<QString> mockHandled_;
};

}  // namespace quillory::community
