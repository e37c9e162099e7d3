/*
 * Lays out one centred row from a checkbox and a rich-text label that holds both links. A user's
 * toggle leaves through changed, while setTicked moves the box silently. An activated link reaches
 * openLink, which compares its href with the two constants and runs the matching callback from
 * setLinkActions. Until that has been called, the links do nothing.
 */
#include "shared/controls/shared_agreement_checkbox.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

namespace quillory::controls {

namespace {

// These hrefs are only keys for openLink. QLabel opens no links by itself unless told to and emits
// linkActivated instead, so the two strings must stay different from each other.
const QString kTermsLink = QStringLiteral("agreement:terms");
const QString kPrivacyLink = QStringLiteral("agreement:privacy");

}  // namespace

SharedAgreementCheckbox::SharedAgreementCheckbox(bool ticked, SharedAgreementTexts texts, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sharedAgreementCheckbox"));
    const appearance::AppTheme& theme = cards::cardTheme();
    const appearance::AppColorScheme& scheme = theme.scheme();
    box_ = new QCheckBox(this);
    box_->setObjectName(QStringLiteral("sharedAgreementCheckboxBox"));
    box_->setFixedSize(kBoxSide, kBoxSide);
    // The indicator is 16 pixels wide and high, which leaves 2 on each side of the 20-pixel box.
    box_->setStyleSheet(QStringLiteral("QCheckBox { spacing: 0; } QCheckBox::indicator { width: %1px; height: %1px; }")
                            .arg(kBoxSide - 4));
    box_->setChecked(ticked);
    sentence_ = new QLabel(this);
    sentence_->setObjectName(QStringLiteral("sharedAgreementCheckboxSentence"));
    sentence_->setTextFormat(Qt::RichText);
    sentence_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    const QString link = QStringLiteral("<a href=\"%1\" style=\"color: %2; text-decoration: none;\">%3</a>");
    const QString primary = scheme.primary.name();
    // The label parses rich text, so each text is escaped first. The arg calls with several
    // arguments substitute in one pass, so a "%1" inside a text stays as written. The parts are
    // joined without spaces; the texts must bring their own.
    sentence_->setText(QStringLiteral("<span style=\"color: %1;\">%2%3%4%5</span>")
                           .arg(scheme.onSurfaceVariant.name(), texts.prefix.toHtmlEscaped(),
                                link.arg(kTermsLink, primary, texts.termsLink.toHtmlEscaped()),
                                texts.connector.toHtmlEscaped(),
                                link.arg(kPrivacyLink, primary, texts.privacyLink.toHtmlEscaped())));
    QFont small = sentence_->font();
    small.setPixelSize(theme.textStyles().bodySmall.pixelSize);
    sentence_->setFont(small);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // This stretch and the equal one at the end keep the pair centred.
    layout->addStretch(1);
    layout->addWidget(box_, 0, Qt::AlignVCenter);
    layout->addWidget(sentence_, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    connect(box_, &QCheckBox::toggled, this, &SharedAgreementCheckbox::changed);
    connect(sentence_, &QLabel::linkActivated, this, &SharedAgreementCheckbox::openLink);
}

void SharedAgreementCheckbox::setTicked(bool ticked) {
    // With the box's signals blocked, toggled does not fire, so changed reports no change made by
    // the program.
    const QSignalBlocker quiet(box_);
    box_->setChecked(ticked);
}

bool SharedAgreementCheckbox::isTicked() const { return box_->isChecked(); }

void SharedAgreementCheckbox::setLinkActions(std::function<void()> onTerms, std::function<void()> onPrivacy) {
    // Both actions are replaced together; an empty function turns its link off.
    termsRecognizer_ = std::move(onTerms);
    privacyRecognizer_ = std::move(onPrivacy);
}

void SharedAgreementCheckbox::openLink(const QString& link) const {
    if (link == kTermsLink && termsRecognizer_) {
        termsRecognizer_();
    } else if (link == kPrivacyLink && privacyRecognizer_) {
        privacyRecognizer_();
    }
}

}  // namespace quillory::controls

#include "moc_shared_agreement_checkbox.cpp"
