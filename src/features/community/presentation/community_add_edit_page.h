#pragma once
// Creates an academy, or edits the name and description of one (its id
// given). While creating, the name and description are kept as the one
// create draft on every change, until an academy is created. After a save
// the saved academy's detail page takes this page's place.
//
// Signed out, a panel asks for the sign-in; the form appears as soon as the
// session signs in. Editing keeps the academy's own join type and public
// flag (the public application page decides those), and an academy that
// failed to load cannot be sent: the error line offers a retry.

#include "features/community/domain/community_list_item.h"
#include "features/community/presentation/community_page_parts.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace quillory::controls {
class SharedSettingSelectTile;
}

namespace quillory::user {
class UserSessionController;
}

namespace quillory::community {

class CommunityCategoryCatalog;
class CommunityCategoryRepository;
class CommunityRepository;
class SharedPreferencesCommunityEditorDraftStore;

struct CommunityAddEditServices {
    CommunityPageServices page;
    std::shared_ptr<CommunityRepository> repository;
    std::shared_ptr<CommunityCategoryRepository> categories;
    // The catalogue the codes and labels come from; none: the process's one.
    CommunityCategoryCatalog* catalog = nullptr;
    std::shared_ptr<SharedPreferencesCommunityEditorDraftStore> drafts;
    std::shared_ptr<user::UserSessionController> session;
    // The storage-full dialog, awaited.
    std::function<QCoro::Task<void>(QWidget* anchor)> storageFull;
};

// How a failed save shows: the storage-full dialog, or the error line's text
// (a social failure's message, else communityRetryTitle).
struct CommunityEditorFailure {
    bool storageFull = false;
    QString text;
};
CommunityEditorFailure communityEditorFailure(const std::exception_ptr& error);

class CommunityAddEditPage final : public QWidget {
    Q_OBJECT

public:
    CommunityAddEditPage(CommunityAddEditServices services, std::optional<QString> communityId,
                         QWidget* parent = nullptr);
    ~CommunityAddEditPage() override;

    bool isEditing() const { return editing_; }
    bool isLoading() const { return loading_; }
    bool isSubmitting() const { return submitting_; }
    const QString& category() const { return category_; }
    const QStringList& categoryCodes() const { return categories_; }
    const QString& draftId() const { return draftId_; }
    std::optional<QString> errorText() const { return error_; }
    // "form", "loading" or "signed-out".
    QString shownState() const;

    void chooseCategory(const QString& code);
    void submit();
    void retryLoad();

Q_SIGNALS:
    // After every load, draft save and submission has settled.
    void settled();

private:
    QCoro::Task<void> loadCategories();
    QCoro::Task<void> loadAcademy();
    QCoro::Task<void> restoreDraft();
    QCoro::Task<void> saveDraft();
    void spawnDraftSave();
    QCoro::Task<void> runSubmit();
    bool validate();
    void showState();
    void showError();
    void showCategory();
    void retryCategories();
    void showJoinType();
    QWidget* buildForm();
    CommunityCategoryCatalog& catalog() const;

    CommunityAddEditServices services_;
    QString communityId_;
    bool editing_;
    QString draftId_;
    bool loading_ = false;
    bool submitting_ = false;
    bool loadFailed_ = false;
    QString category_;
    QStringList categories_;
    bool categoriesLoading_ = true;
    std::optional<QString> error_;
    std::optional<CommunityListItem> academy_;

    CommunityAppBar* bar_;
    QStackedWidget* stack_;
    CommunityStatePanel* signedOut_;
    QWidget* form_;
    QWidget* toolbar_;
    QToolButton* submitButton_;
    QLabel* errorLine_ = nullptr;
    QPushButton* retry_ = nullptr;
    CommunityFormField* name_ = nullptr;
    CommunityFormField* description_ = nullptr;
    QStackedWidget* categoryStack_ = nullptr;
    controls::SharedSettingSelectTile* categoryTile_ = nullptr;
    QWidget* categoryRow_ = nullptr;
    // Why nothing can be picked when the catalogue is empty, with a retry.
    QWidget* categoryUnavailable_ = nullptr;
    QLabel* categoryValue_ = nullptr;
    QLabel* joinLabel_ = nullptr;
    QLabel* joinHint_ = nullptr;
    QLabel* joinIcon_ = nullptr;
};

}  // namespace quillory::community
