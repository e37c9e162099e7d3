#pragma once
// The terms-and-privacy agreement of sign-up forms: a compact checkbox and one
// sentence, "prefix + terms + connector + privacy", centred, with both links
// in the primary colour and tappable.

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;

namespace quillory::controls {

struct SharedAgreementTexts {
    QString prefix;
    QString termsLink;
    QString connector;
    QString privacyLink;
};

class SharedAgreementCheckbox : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBoxSide = 20;

    SharedAgreementCheckbox(bool ticked, SharedAgreementTexts texts, QWidget* parent = nullptr);

    void setTicked(bool ticked);
    bool isTicked() const;
    // The newest actions of the two links.
    void setLinkActions(std::function<void()> onTerms, std::function<void()> onPrivacy);

    QCheckBox* box() const { return box_; }
    QLabel* sentence() const { return sentence_; }

Q_SIGNALS:
    void changed(bool ticked);

private:
    void openLink(const QString& link) const;

    QCheckBox* box_;
    QLabel* sentence_;
    std::function<void()> termsRecognizer_;
    std::function<void()> privacyRecognizer_;
};

}  // namespace quillory::controls
