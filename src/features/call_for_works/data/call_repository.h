#pragma once
// The calls-for-works API: open reads of the board and a call, and the
// signed-in operations of favourites, reports and the user's own calls.

#include "features/call_for_works/domain/call_dictionary.h"
#include "features/call_for_works/domain/call_draft.h"
#include "features/call_for_works/domain/call_filter.h"
#include "features/call_for_works/domain/call_item.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/social_core/domain/social_paged_response.h"

#include <QCoroTask>

#include <exception>
#include <optional>

namespace quillory::calls {

using CallPage = social::SocialPagedResponse<CallItem>;

class CallRepository {
public:
    virtual ~CallRepository() = default;

    virtual bool isAuthenticated() const = 0;
    virtual QCoro::Task<CallPage> listCalls(CallFilter filter, qint64 page = 1, qint64 pageSize = 20) = 0;
    virtual QCoro::Task<CallItem> getCall(QString callId) = 0;
    virtual QCoro::Task<CallDictionary> loadDictionary() = 0;
    virtual QCoro::Task<CallPage> listMyCalls(qint64 pageSize) = 0;
    virtual QCoro::Task<CallPage> listMyFavorites(qint64 pageSize) = 0;
    virtual QCoro::Task<CallItem> setFavorite(QString callId, bool favorited) = 0;
    virtual QCoro::Task<void> reportCall(QString callId, std::optional<QString> reason) = 0;
    virtual QCoro::Task<CallItem> createCall(CallDraft draft) = 0;
    virtual QCoro::Task<CallItem> updateCall(QString callId, CallDraft draft) = 0;
    virtual QCoro::Task<CallItem> closeCall(QString callId) = 0;
    virtual QCoro::Task<void> deleteCall(QString callId) = 0;
    // A SocialApiException as it is; any other failure wrapped with its text.
    virtual social::SocialApiException normalizeError(const std::exception_ptr& error) const = 0;
};

}  // namespace quillory::calls
