/*
 * Builds the widgets that the academy pages are put together from: small labels, rules and
 * buttons, and a top bar, a state panel and a form field with logic of their own. Theme colours
 * set by the free functions are those of the moment of the call. The bar asks for its navigator
 * when it is shown and when it pops, and keeps no pointer to it. The state panel stores the action
 * of its latest state for its one button to run. In the form field, edits of either kind of input
 * meet in follow(), where two flags tell typing from text set by code.
 */
#include "features/community/presentation/community_page_parts.h"

#include "features/social_core/domain/social_error_presenter.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shared/forms/form_input_rules.h"
#include "shell/app_navigator.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace quillory::community {

// Walks the grapheme boundaries and keeps the last one reached, so a letter and its combining
// accent are never parted. With limit 2, "a", "e" + accent, "x" has boundaries at 1, 3 and 4 and
// gives the first 3 code units. A limit of 0 or less gives an empty string.
QString communityLeadingGraphemes(const QString& text, int limit) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    qsizetype end = 0;
    while (seen < limit) {
        const qsizetype next = finder.toNextBoundary();
        // No boundary is left before the limit is reached: the text is short enough and comes back
        // whole.
        if (next < 0) return text;
        end = next;
        ++seen;
    }
    return text.left(end);
}

// The comparison is exact, so an empty, unknown or differently capitalised role also reads as
// member.
QString communityRoleLabel(const QString& role) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (role == u"owner") return texts.communityRoleOwner();
    if (role == u"editor") return texts.communityRoleEditor();
    return texts.communityRoleMember();
}

// The pixmap is drawn once, here; a label that should follow a later change of theme has to be
// made again.
QLabel* communityIconLabel(appearance::AppIconRole role, QColor colour, int side) {
    if (!colour.isValid()) {
        if (const appearance::AppTheme* theme = appearance::AppTheme::current()) colour = theme->scheme().primary;
    }
    auto* label = new QLabel;
    label->setFixedSize(side, side);
    label->setPixmap(appearance::AppIcon::icon(role, colour, side).pixmap(side, side));
    return label;
}

// The text may come from users, so it is fixed to plain text and markup in it shows as typed. The
// role becomes the "appText" property that the style sheet matches, and must be Latin-1.
QLabel* communityTextLabel(const QString& text, const char* role, const QString& objectName) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("appText", QString::fromLatin1(role));
    if (!objectName.isEmpty()) label->setObjectName(objectName);
    return label;
}

CommunityNumberBadge::CommunityNumberBadge(QString number, int side, QWidget* parent)
    : QWidget(parent), number_(std::move(number)) {
    setFixedSize(side, side);
}

// The scheme is read on each paint, so the badge takes up a new theme at its next repaint.
void CommunityNumberBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    appearance::AppColorScheme scheme;
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) scheme = theme->scheme();
    painter.setPen(Qt::NoPen);
    painter.setBrush(scheme.primaryContainer);
    painter.drawEllipse(rect());
    QFont font = this->font();
    // The digits scale with the circle but stay at 9 pixels or more: a side of 28 gives 28 * 5 /
    // 12 = 11, a side of 20 would give 8 and is raised to 9.
    font.setPixelSize(std::max(9, height() * 5 / 12));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(scheme.onPrimaryContainer);
    painter.drawText(rect(), Qt::AlignCenter, number_);
}

QLabel* communityMuted(QLabel* label) {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
        // The role's size stays; its colour goes, so that the palette counts.
        label->ensurePolished();
        // Taken after polishing, when the style sheet's size has reached the font, and before the
        // property is cleared. Setting this copy below keeps that size without the role.
        const QFont font = label->font();
        label->setProperty("appText", QVariant());
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, theme->scheme().onSurfaceVariant);
        label->setPalette(palette);
    }
    return label;
}

QWidget* communityDivider() {
    auto* line = new QWidget;
    line->setFixedHeight(1);
    // A plain widget paints no background by itself; without this the palette colour below would
    // not show.
    line->setAutoFillBackground(true);
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, theme->scheme().outlineVariant);
        line->setPalette(palette);
    }
    return line;
}

QPushButton* communityIconButton(const QString& text, appearance::AppIconRole role, const QString& objectName) {
    auto* button = new QPushButton(appearance::AppIcon::icon(role), text);
    button->setObjectName(objectName);
    return button;
}

// Changes only the text colour of the label's own palette. Without a current theme the label stays
// as it is.
void communityPaintAsError(QLabel* label) {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, theme->scheme().error);
        label->setPalette(palette);
    }
}

CommunityAppBar::CommunityAppBar(const QString& title, std::function<app::AppNavigator*()> navigator, QWidget* parent)
    : QWidget(parent), navigator_(std::move(navigator)) {
    setObjectName(QStringLiteral("community-app-bar"));
    setProperty("appRole", QStringLiteral("topBar"));
    // A QWidget subclass draws its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    // The choice is made at the press, so an action set after construction counts. A set action
    // takes the place of the navigator's pop; with neither, the press does nothing.
    auto* button = new controls::SharedAppBarBackButton([this] {
        if (back_) {
            back_();
        } else if (std::function<void()> pop = app::popActionOf(navigator_)) {
            pop();
        }
    });
    button->setObjectName(QStringLiteral("community-back"));
    // Hidden until showEvent() has asked the navigator whether there is something to go back to.
    button->hide();
    row->addWidget(button);
    backButton_ = button;
    auto* label = new QLabel(title);
    label->setObjectName(QStringLiteral("community-app-bar-title"));
    label->setProperty("appText", QStringLiteral("titleLarge"));
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label, 1);
}

void CommunityAppBar::setBackAction(std::function<void()> back) { back_ = std::move(back); }

// The cast relies on the constructor having set a QHBoxLayout. The title takes all the stretch, so
// actions line up at the trailing end in the order they are added.
void CommunityAppBar::addAction(QWidget* action) { static_cast<QHBoxLayout*>(layout())->addWidget(action); }

void CommunityAppBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Asked again on each show. Only the navigator decides: an action given to setBackAction()
    // does not bring up the arrow by itself.
    backButton_->setVisible(static_cast<bool>(app::popActionOf(navigator_)));
}

// The panel starts without texts or action; show() fills it. The stretches above and below keep
// the block in the vertical middle.
CommunityStatePanel::CommunityStatePanel(const QString& objectName, QWidget* parent) : QWidget(parent) {
    setObjectName(objectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch(1);
    auto* inner = new QWidget;
    inner->setMaximumWidth(420);
    auto* innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(0, 0, 0, 0);
    innerColumn->setSpacing(12);
    title_ = new QLabel;
    title_->setObjectName(QStringLiteral("community-state-title"));
    title_->setProperty("appText", QStringLiteral("titleLarge"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    title_->setTextFormat(Qt::PlainText);
    description_ = new QLabel;
    description_->setObjectName(QStringLiteral("community-state-description"));
    description_->setProperty("appText", QStringLiteral("bodyMedium"));
    description_->setAlignment(Qt::AlignCenter);
    description_->setWordWrap(true);
    description_->setTextFormat(Qt::PlainText);
    auto* button = new QPushButton;
    button->setObjectName(QStringLiteral("community-state-action"));
    connect(button, &QPushButton::clicked, this, [this] {
        if (action_) action_();
    });
    button_ = button;
    innerColumn->addWidget(title_);
    innerColumn->addWidget(description_);
    innerColumn->addWidget(button, 0, Qt::AlignHCenter);
    // As wide as it may be, centred: wrapped texts then break at the panel's width, not at their own guess.
    inner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The weights 1 : 100 : 1 give the block nearly the whole width of a narrow panel. Once it
    // reaches its maximum of 420, the rest is split evenly between both sides.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(inner, 100);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
}

// Replaces the whole state, so nothing of an earlier one stays behind. This name hides
// QWidget::show(): through this type, plain visibility needs setVisible() or the qualified call.
void CommunityStatePanel::show(const QString& title, const QString& description, const QString& actionText,
                               std::function<void()> action) {
    title_->setText(title);
    title_->setVisible(!title.isEmpty());
    description_->setText(description);
    description_->setVisible(!description.isEmpty());
    // Stored before the button's visibility is worked out below, since that tests the new action.
    // The button shows only with both a text and an action.
    action_ = std::move(action);
    static_cast<QPushButton*>(button_)->setText(actionText);
    button_->setVisible(!actionText.isEmpty() && action_);
}

void CommunityStatePanel::showFailure(const std::exception_ptr& failure, std::function<void()> retry,
                                      std::function<void()> signIn) {
    const social::SocialErrorNotice notice = social::SocialErrorPresenter::present(failure);
    // The details go on a line of their own; without any, no empty line is left under the advice.
    const QString advice = notice.details.isEmpty() ? notice.advice : notice.advice + u'\n' + notice.details;
    switch (notice.action) {
    case social::SocialErrorAction::retry:
        show(notice.title, advice, notice.actionLabel, std::move(retry));
        break;
    case social::SocialErrorAction::signIn:
        show(notice.title, advice, signIn ? notice.actionLabel : QString(), std::move(signIn));
        break;
    case social::SocialErrorAction::none:
        // Nothing the user does helps at once, yet a page that failed to load may be asked again.
        show(notice.title, advice, retry ? l10n::AppLocalizations::of().socialErrorRetryAction() : QString(),
             std::move(retry));
        break;
    }
}

// Exactly one of line_ and area_ is set here and the other stays null; the other methods choose
// their input by that. The number of lines only picks the kind of input, not its height.
CommunityFormField::CommunityFormField(const QString& objectName, const QString& label, const QString& hint, int limit,
                                       int lines, QWidget* parent)
    : QWidget(parent), limit_(limit) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* title = new QLabel(label);
    title->setProperty("appText", QStringLiteral("titleMedium"));
    title->setTextFormat(Qt::PlainText);
    column->addWidget(title);
    if (lines <= 1) {
        line_ = new QLineEdit;
        line_->setObjectName(objectName);
        line_->setPlaceholderText(hint);
        connect(line_, &QLineEdit::textChanged, this, &CommunityFormField::follow);
        column->addWidget(line_);
    } else {
        area_ = new QPlainTextEdit;
        area_->setObjectName(objectName);
        area_->setPlaceholderText(hint);
        // Tab moves on to the next field of the form instead of typing a tab character.
        area_->setTabChangesFocus(true);
        // The area grows between four and six lines, whatever number was asked for: a line spacing
        // of 18 gives 96 to 132 pixels.
        const int lineHeight = QFontMetrics(area_->font()).lineSpacing();
        area_->setMinimumHeight(lineHeight * 4 + 24);
        area_->setMaximumHeight(lineHeight * 6 + 24);
        connect(area_, &QPlainTextEdit::textChanged, this, &CommunityFormField::follow);
        column->addWidget(area_);
    }
    auto* under = new QHBoxLayout;
    under->setContentsMargins(14, 0, 14, 0);
    // The hint is also the placeholder, which goes away with the first character; here it stays
    // readable while typing.
    helper_ = new QLabel(hint);
    helper_->setObjectName(objectName + QStringLiteral("-helper"));
    helper_->setProperty("appText", QStringLiteral("bodySmall"));
    helper_->setWordWrap(true);
    helper_->setTextFormat(Qt::PlainText);
    under->addWidget(helper_, 1);
    // Without a text role: the style sheet's colour of a role would hide the error colour.
    errorLabel_ = new QLabel;
    errorLabel_->setObjectName(objectName + QStringLiteral("-error"));
    errorLabel_->setWordWrap(true);
    errorLabel_->setTextFormat(Qt::PlainText);
    QFont small = errorLabel_->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    errorLabel_->setFont(small);
    communityPaintAsError(errorLabel_);
    errorLabel_->hide();
    under->addWidget(errorLabel_, 1);
    // With a limit of 0 the counter is hidden but still exists, so follow() can write to it
    // without a check.
    counter_ = new QLabel(QStringLiteral("0/%1").arg(limit));
    counter_->setVisible(limit > 0);
    counter_->setObjectName(objectName + QStringLiteral("-counter"));
    counter_->setProperty("appText", QStringLiteral("bodySmall"));
    under->addWidget(counter_, 0, Qt::AlignTop);
    column->addLayout(under);
}

QString CommunityFormField::text() const { return line_ != nullptr ? line_->text() : area_->toPlainText(); }

// The input reports its change while its text is being set, so follow() runs inside this call and
// sees setting_. It therefore leaves the length alone, but still updates the counter and emits
// edited().
void CommunityFormField::setText(const QString& text) {
    // A text set by the page (a restored draft, a loaded academy) is kept
    // whole, so that its rule can refuse it.
    const bool wasSetting = setting_;
    setting_ = true;
    if (line_ != nullptr) {
        line_->setText(text);
    } else {
        area_->setPlainText(text);
    }
    // Put back rather than cleared, so that a nested call does not end the outer one's protection.
    setting_ = wasSetting;
}

QWidget* CommunityFormField::input() const {
    if (line_ != nullptr) return line_;
    return area_;
}

// The error takes the helper's place in the row, and an empty error brings the helper back. Typing
// does not clear it; whoever set it must do so.
void CommunityFormField::setError(const QString& error) {
    error_ = error;
    errorLabel_->setText(error);
    errorLabel_->setVisible(!error.isEmpty());
    helper_->setVisible(error.isEmpty());
}

// Runs on each change of the input. The cut sets the text again, which calls this method a second
// time; cutting_ stops that inner call, so one edit gives one edited().
void CommunityFormField::follow() {
    if (cutting_) return;
    const QString current = text();
    // Typing stops at the limit.
    if (!setting_ && limit_ > 0) {
        const QString cut = communityLeadingGraphemes(current, limit_);
        // The cut is a prefix of the text, so comparing sizes is enough. With limit 3, typing X
        // after the "a" of "abc" gives "aXbc", which is cut to "aXb": the end is lost, not the
        // typed character.
        if (cut.size() != current.size()) {
            cutting_ = true;
            setText(cut);
            if (line_ != nullptr) line_->setCursorPosition(int(cut.size()));
            // Setting the text of a QPlainTextEdit puts the cursor at the start; without this,
            // typing would go on there.
            if (area_ != nullptr) area_->moveCursor(QTextCursor::End);
            cutting_ = false;
        }
    }
    // Reads the text again, because current still holds the uncut one.
    counter_->setText(QStringLiteral("%1/%2").arg(forms::FormInputRules::visibleLength(text())).arg(limit_));
    Q_EMIT edited();
}

}  // namespace quillory::community

#include "moc_community_page_parts.cpp"
