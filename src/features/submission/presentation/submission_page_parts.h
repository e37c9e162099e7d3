#pragma once
// What the author's submissions page and the review queue build alike: their
// labels, the bar with the back arrow and title, the loading spinner, the
// centred notice for a state, the list's body with its notices and the card
// list whose presses run the cards' actions.

#include "l10n/app_localizations.h"
#include "shared/controls/hit_area_list_view.h"

#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace quillory::controls {
class RemoteListBody;
}

namespace quillory::submission {

// A plain-text, word-wrapped label in one of the theme's text styles.
QLabel* submissionLabel(const QString& objectName, const char* style);
// A title a quarter larger than "titleSmall", and bold.
QLabel* submissionBoldTitle(const QString& objectName);
// The back arrow (none without back) and the title.
QWidget* submissionAppBar(const QString& objectName, const std::function<void()>& back, QLabel* title);
QWidget* submissionLoading(const QString& spinnerName);

// A column at most 420 wide, centred: a bold title, a text and, when given,
// an action below them; "<prefix>-title" and "<prefix>-text" name the labels.
class SubmissionNotice {
public:
    explicit SubmissionNotice(const QString& prefix, QPushButton* action = nullptr);

    // Owned by the layout it is put in.
    QWidget* widget() const { return widget_; }
    QWidget* fill(const QString& title, const QString& message, bool withAction = false);

private:
    QWidget* widget_;
    QLabel* title_;
    QLabel* text_;
    QPushButton* action_;
};

// What a submission list says when signed out and when it holds nothing;
// each text is read when its state shows, in the language of that moment.
struct SubmissionListTexts {
    using Text = QString (l10n::AppLocalizations::*)() const;
    Text signedOutTitle;
    Text signedOutText;
    Text emptyTitle;
    Text emptyText;
};

// The body of a submission list over its content: the loading spinner, then
// one notice for signed out, a failed read (with a retry that reads again)
// or nothing held. Its parts are "<name>-body", "<name>-loading",
// "<name>-info" and "<name>-retry". The content stays off screen while the
// list is read again.
controls::RemoteListBody* submissionListBody(const QString& name, QWidget* content, const SubmissionListTexts& texts,
                                             std::function<bool()> signedIn, std::function<bool()> hasContent);

// The cards as tall as they are; a press on a card's area runs the row's
// action of that name (Delegate::actionNamed).
template <class Delegate, class Model, class OnAction>
controls::HitAreaListView* submissionCardList(Model* model, const QString& objectName, const QObject* context,
                                              OnAction onAction) {
    auto* list = new controls::HitAreaListView(model, new Delegate);
    list->setObjectName(objectName);
    list->fitRows(0);
    QObject::connect(list, &controls::HitAreaListView::areaPressed, context,
                     [model, onAction](int card, const QString& area) {
                         const auto action = Delegate::actionNamed(*model, card, area);
                         if (action) onAction(card, *action);
                     });
    return list;
}

}  // namespace quillory::submission
