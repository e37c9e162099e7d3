/*
 * Maps the list's numbered hits to the row's actions: hit n stands for entry n of
 * model_->actions(row) in names, labels and the emitted signal. The rectangles start with the card
 * itself and go on with the buttons, so open has to come first among the row's actions for the
 * numbers to match.
 */
#include "features/submission/presentation/my_submission_list.h"

namespace quillory::submission {
namespace {

QString actionName(MySubmissionAction action) {
    switch (action) {
        case MySubmissionAction::open: return QStringLiteral("open");
        case MySubmissionAction::viewApproved: return QStringLiteral("view-approved");
        case MySubmissionAction::withdraw: return QStringLiteral("withdraw");
    }
    return {};
}

}  // namespace

MySubmissionList::MySubmissionList(MySubmissionsModel* model, QWidget* parent)
    : SubmissionCardList(model, parent), model_(model) {
    setObjectName(QStringLiteral("my-submissions-list"));
    // setItemDelegate does not take ownership; passing this as the parent gets the delegate
    // deleted with the list.
    setItemDelegate(new MySubmissionDelegate(focusState(), this));
    connect(this, &SubmissionCardList::hitTriggered, this, [this](int row, int hit) {
        // Sends the action and not the hit number, whose meaning depends on the row's actions.
        Q_EMIT actionTriggered(row, model_->actions(row)[std::size_t(hit)]);
    });
    fitHeight();
}

QString MySubmissionList::buttonName(MySubmissionAction action, const QString& submissionId) {
    return QStringLiteral("my-submission-%1-%2").arg(actionName(action), submissionId);
}

std::vector<QRect> MySubmissionList::hitRects(int row) const {
    const MySubmissionTileLayout layout =
        MySubmissionDelegate::layoutTile(*model_, row, visualRect(model_->index(row)), font());
    std::vector<QRect> rects{layout.box};
    for (const MySubmissionButton& button : layout.buttons) rects.push_back(button.rect);
    return rects;
}

int MySubmissionList::hitCount(int row) const {
    // hitName and hitLabel index without a check, so callers must keep the hit below this count.
    if (row < 0 || row >= model_->rowCount()) return 0;
    return int(model_->actions(row).size());
}

QString MySubmissionList::hitName(int row, int hit) const {
    return buttonName(model_->actions(row)[std::size_t(hit)], model_->rowAt(row).item.id);
}

QString MySubmissionList::hitLabel(int row, int hit) const {
    const MySubmissionAction action = model_->actions(row)[std::size_t(hit)];
    return action == MySubmissionAction::open ? model_->rowAt(row).work.title : MySubmissionDelegate::actionLabel(action);
}

}  // namespace quillory::submission

#include "moc_my_submission_list.cpp"
