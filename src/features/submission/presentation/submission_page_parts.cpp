/*
 * Builds the widgets shared by the submission lists, from single labels up to the whole list body.
 * submissionListBody ties them together: it hands RemoteListBody a spinner, the content and
 * callbacks that refill one SubmissionNotice for the state at hand. The widgets are created
 * without a parent, so whoever receives one must place it in a layout or otherwise own it.
 */
#include "features/submission/presentation/submission_page_parts.h"

#include "features/submission/presentation/submission_failure_text.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/remote_list_body.h"
#include "shared/controls/shared_app_bar_back_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace quillory::submission {

// Plain text keeps titles and service messages literal, so markup in them shows as typed. The
// style name is read as Latin-1 and stored as a dynamic property.
QLabel* submissionLabel(const QString& objectName, const char* style) {
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("appText", QString::fromLatin1(style));
    return label;
}

QLabel* submissionBoldTitle(const QString& objectName) {
    // Not a sheet text style: those fix the weight, and this title is bold.
    QLabel* title = submissionLabel(objectName, "titleSmall");
    QFont bold = title->font();
    bold.setBold(true);
    // A QFont carries either a pixel or a point size and reports -1 for the other, so only the one
    // in use is scaled. Pixel sizes are whole numbers: 16 becomes 20, and 13 becomes 16.25,
    // rounded to 16.
    if (bold.pixelSize() > 0) {
        bold.setPixelSize(qRound(bold.pixelSize() * 1.25));
    } else if (bold.pointSizeF() > 0) {
        bold.setPointSizeF(bold.pointSizeF() * 1.25);
    }
    title->setFont(bold);
    return title;
}

QWidget* submissionAppBar(const QString& objectName, const std::function<void()>& back, QLabel* title) {
    auto* bar = new QWidget;
    bar->setObjectName(objectName);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    if (back) row->addWidget(new controls::SharedAppBarBackButton(back));
    // The stretch gives the title all the width the arrow leaves. The layout also makes the bar
    // the title's parent, so the bar deletes it.
    row->addWidget(title, 1);
    return bar;
}

QWidget* submissionLoading(const QString& spinnerName) {
    auto* loading = new QWidget;
    auto* column = new QVBoxLayout(loading);
    auto* spinner = new controls::AppBusyIndicator(32);
    spinner->setObjectName(spinnerName);
    column->addStretch(1);
    column->addWidget(spinner, 0, Qt::AlignCenter);
    column->addStretch(1);
    return loading;
}

// The notice only points at its widgets and deletes none of them. A given action is moved into the
// box, so it lives and dies with widget().
SubmissionNotice::SubmissionNotice(const QString& prefix, QPushButton* action)
    : widget_(new QWidget), action_(action) {
    widget_->setObjectName(prefix);
    auto* outer = new QHBoxLayout(widget_);
    auto* box = new QWidget;
    box->setMaximumWidth(420);
    auto* column = new QVBoxLayout(box);
    column->setSpacing(12);
    column->addStretch(1);
    title_ = submissionBoldTitle(prefix + QStringLiteral("-title"));
    title_->setAlignment(Qt::AlignCenter);
    text_ = submissionLabel(prefix + QStringLiteral("-text"), "bodyMedium");
    text_->setAlignment(Qt::AlignCenter);
    column->addWidget(title_);
    column->addWidget(text_);
    if (action_ != nullptr) column->addWidget(action_, 0, Qt::AlignCenter);
    column->addStretch(1);
    // The box takes the width up to its limit; the sides take the rest.
    outer->addStretch(1);
    outer->addWidget(box, 20);
    outer->addStretch(1);
}

// Every call rewrites the same widget and returns it, so text from an earlier state is replaced.
// The action is shown or hidden each time too, otherwise a retry button from a failure would
// linger in a later state.
QWidget* SubmissionNotice::fill(const QString& title, const QString& message, bool withAction) {
    title_->setText(title);
    text_->setText(message);
    if (action_ != nullptr) action_->setVisible(withAction);
    return widget_;
}

controls::RemoteListBody* submissionListBody(const QString& name, QWidget* content, const SubmissionListTexts& texts,
                                             std::function<bool()> signedIn, std::function<bool()> hasContent) {
    auto* retry = new QPushButton(l10n::AppLocalizations::of().communityRetryAction());
    retry->setObjectName(name + QStringLiteral("-retry"));
    retry->setProperty("appButton", QStringLiteral("filled"));
    // One notice for every state: the body shows the panel it was last handed, filled anew.
    const auto notice = std::make_shared<SubmissionNotice>(name + QStringLiteral("-info"), retry);

    controls::RemoteListBody::Parts parts;
    parts.content = content;
    parts.loading = submissionLoading(name + QStringLiteral("-loading"));
    parts.signedIn = std::move(signedIn);
    parts.signedOutPanel = [notice, texts] {
        const l10n::AppLocalizations shown = l10n::AppLocalizations::of();
        // The texts are pointers to member functions, called only when the panel is asked for. The
        // inner parentheses are needed because a call binds tighter than .* does.
        return notice->fill((shown.*texts.signedOutTitle)(), (shown.*texts.signedOutText)());
    };
    parts.hasContent = std::move(hasContent);
    parts.contentStaysThroughReload = false;
    parts.failurePanel = [notice](const std::exception_ptr& failure) {
        // The only state that passes true, and so the only one offering the retry button.
        return notice->fill(l10n::AppLocalizations::of().communityRetryTitle(), submissionFailureText(failure), true);
    };
    parts.emptyPanel = [notice, texts] {
        const l10n::AppLocalizations shown = l10n::AppLocalizations::of();
        return notice->fill((shown.*texts.emptyTitle)(), (shown.*texts.emptyText)());
    };
    auto* body = new controls::RemoteListBody(std::move(parts));
    body->setObjectName(name + QStringLiteral("-body"));
    // Connected last because the body exists only once the parts have been moved into it. With the
    // body as receiver, the connection ends when either object is destroyed.
    QObject::connect(retry, &QPushButton::clicked, body, &controls::RemoteListBody::reload);
    return body;
}

}  // namespace quillory::submission
