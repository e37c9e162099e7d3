/*
 * Asynchronous interface for reading the state of a publisher organisation, submitting its
 * details, and listing its requests and the available categories.
 */
#pragma once
// The publisher-organisation API of the calls-for-works server.

#include "features/call_for_works/domain/publisher_organization.h"

#include <QCoroTask>
#include <QList>

namespace quillory::calls {

class PublisherOrganizationRepository {
public:
    virtual ~PublisherOrganizationRepository() = default;

    virtual QCoro::Task<PublisherOrganizationState> fetchPublisherOrganization() = 0;
    // Taken by value, so an implementing coroutine owns the submission while it is suspended.
    virtual QCoro::Task<PublisherOrganization> submitPublisherOrganization(PublisherOrganizationSubmission submission) = 0;
    virtual QCoro::Task<QList<PublisherOrganizationRequest>> listPublisherOrganizationRequests() = 0;
    virtual QCoro::Task<QList<PublisherCategoryOption>> loadPublisherCategories() = 0;
};

}  // namespace quillory::calls
