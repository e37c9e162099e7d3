#pragma once
// What the follow and history pages share: their services, opening a work or
// its author, the scrolling column of their listed works with its header
// cards, the busy row of a further page and the paging and pull signals, and
// the remote list body over that column.

#include "features/online_store/data/online_store_repository.h"
#include "features/online_store/presentation/online_store_work_list.h"
#include "shared/controls/remote_list_body.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace quillory::images {
class ImageLoader;
}

namespace quillory::online_store {

struct CommunityStoreWorkPageServices {
    std::shared_ptr<OnlineStoreRepository> repository;
    // Opens a route by name on top of the page.
    std::function<void(const QString& routeName, const QHash<QString, QString>& pathParameters)> push;
    std::function<void(const QString& text)> snack;
    // A refused favourite or follow: the retry notice when signed in, else the sign-in page.
    std::function<void()> loginRequired;
    std::shared_ptr<images::ImageLoader> imageLoader;
};

// "online-work-detail" for a work with a key, else the notice that it cannot be read.
void openCommunityStoreWork(const CommunityStoreWorkPageServices& services, const OnlineStoreWorkItem& item);
// "community-author-profile" for a work with an author id; nothing otherwise.
void openCommunityStoreAuthor(const CommunityStoreWorkPageServices& services,
                              const OnlineStoreWorkItem& item);

// A favourite or an author follow sent for a listed work: the work as the server answered it, or none
// once it refused, after the services' sign-in notice unless the page has closed meanwhile.
QCoro::Task<std::optional<OnlineStoreWorkItem>> sentStoreWorkChange(QPointer<QWidget> page,
                                                                    std::function<void()> loginRequired,
                                                                    QCoro::Task<OnlineStoreWorkItem> sending);

// The area and its content let the page's ground show through.
void clearScrollGround(QScrollArea* area);

// The works' inputs: the favourite count beside the author, a tap opening the work or its author,
// the covers through the services' loader; a favourite toggled by the page. The services stay the page's.
OnlineStoreWorkListInputs communityStoreWorkInputs(const CommunityStoreWorkPageServices& services,
                                                   OnlineStoreWorkListInputs::Action onToggleFavorite);

class CommunityStoreWorkScroll final : public QScrollArea {
    Q_OBJECT

public:
    // A scroll this close to the end asks for the next page.
    static constexpr int kPagingDistance = 180;

    explicit CommunityStoreWorkScroll(OnlineStoreWorkListInputs inputs, QWidget* parent = nullptr);

    // Cards above the works, in the order added.
    void addHeader(QWidget* header);
    OnlineStoreWorkList* works() const { return works_; }
    void setLoadingMore(bool loading);

Q_SIGNALS:
    void nearEnd();
    void pulled();

private:
    QVBoxLayout* column_ = nullptr;
    OnlineStoreWorkList* works_ = nullptr;
    QWidget* busy_ = nullptr;
    int headers_ = 0;
};

// The page's body over its scroll of works: a centred busy ring (named ringName) while the first page
// loads, the scroll as the content, a pull on it reloading, its end asking for the next page and its busy
// row shown while that page loads. The page gives the remaining parts and the source.
controls::RemoteListBody* communityStoreWorkBody(CommunityStoreWorkScroll* scroll, const QString& ringName,
                                                 controls::RemoteListBody::Parts parts, QWidget* parent);

}  // namespace quillory::online_store
