/*
 * Draws a collapsible bar of filter chips from a dictionary of genres, kinds and word-count
 * buckets. setContent stores the dictionary and the applied filter, and rebuild makes the chips
 * from both. A chip changes just pending_; the owner hears of it when Apply passes pending_ to the
 * callback, or gets a cleared filter from Reset. Neither button touches the chips, which follow
 * the filter given to the next setContent.
 */
#include "features/call_for_works/presentation/call_filter_bar.h"

#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/app_chips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::calls {
namespace {

// One labelled group of chips wrapping with gaps of 8.
controls::AppChipRow* filterSection(QVBoxLayout* into, const QString& objectName, const QString& label) {
    // The layout is already set on body_, so the title and the chip row become direct children of
    // body_. rebuild relies on that to find and remove them.
    auto* title = new QLabel(label);
    title->setProperty("appText", QStringLiteral("bodySmall"));
    into->addWidget(title);
    auto* chips = new controls::AppChipRow(8);
    chips->setObjectName(objectName);
    into->addWidget(chips);
    return chips;
}

controls::AppChip* chip(controls::AppChipRow* row, const QString& text, bool checked, std::function<void(bool)> toggled) {
    auto* button = new controls::AppChip(controls::AppChipKind::Filter, text);
    button->setObjectName(QStringLiteral("call-filter-chip"));
    // Checked before the signal is connected, so building the bar does not run the handler and
    // change pending_.
    button->setChecked(checked);
    QObject::connect(button, &QAbstractButton::toggled, button, [toggled = std::move(toggled)](bool on) { toggled(on); });
    row->addChip(button);
    return button;
}

}  // namespace

// Builds the header and an empty body, and stays hidden until setContent brings a dictionary with
// something in it. apply has to be callable, since both buttons call it without a test.
CallFilterBar::CallFilterBar(std::function<void(const CallFilter&)> apply, QWidget* parent)
    : QWidget(parent), apply_(std::move(apply)) {
    setObjectName(QStringLiteral("call-filter-bar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new QToolButton;
    header_->setObjectName(QStringLiteral("call-filter-toggle"));
    header_->setText(l10n::AppLocalizations::of().callFilterTitle());
    header_->setCheckable(true);
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setAutoRaise(true);
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::tune));
    column->addWidget(header_);
    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("call-filter-body"));
    body_->hide();
    column->addWidget(body_);
    // The header's checked state is the one record of whether the bar is open. setExpanded and a
    // click both pass through this signal, and since rebuild leaves the header alone, an open bar
    // stays open.
    connect(header_, &QToolButton::toggled, this, [this](bool on) { body_->setVisible(on); });
    hide();
}

bool CallFilterBar::isExpanded() const { return header_->isChecked(); }

void CallFilterBar::setExpanded(bool expanded) { header_->setChecked(expanded); }

// Replaces pending_ too, so choices not yet applied are dropped in favour of the applied filter.
void CallFilterBar::setContent(const CallDictionary& dictionary, const CallFilter& applied) {
    dictionary_ = dictionary;
    pending_ = applied;
    setVisible(!dictionary_.isEmpty());
    rebuild();
}

void CallFilterBar::rebuild() {
    // Later: the press of Apply or Reset that rebuilt the bar is still being delivered to its button.
    delete body_->layout();
    // The layout had to go first, because a widget accepts no second one, but deleting it leaves
    // the widgets behind. Detaching them takes them out of body_ at once, so a search by object
    // name meets just the new ones, though their deletion comes later.
    for (QWidget* child : body_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
    if (dictionary_.isEmpty()) return;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(16, 0, 16, 12);
    column->setSpacing(8);
    if (!dictionary_.genres.isEmpty()) {
        controls::AppChipRow* row = filterSection(column, QStringLiteral("call-filter-genres"), texts.callFilterGenreLabel());
        for (const QString& genre : dictionary_.genres) {
            chip(row, genre, pending_.genres.contains(genre), [this, genre](bool on) {
                // The test keeps a genre from being listed twice. Several genres can be chosen
                // together, so no other chip needs updating here.
                if (on && !pending_.genres.contains(genre)) pending_.genres.append(genre);
                if (!on) pending_.genres.removeAll(genre);
            });
        }
    }
    // Single-choice sections: selecting sets the value, deselecting the selected one clears it.
    const auto single = [this, column](const QString& name, const QString& label, const QStringList& kinds,
                                       std::optional<QString> CallFilter::*field) {
        // The handlers outlive this local lambda, so they copy what they need from it. The member
        // pointer tells them which field of pending_ they edit, so one body serves both sections.
        if (kinds.isEmpty()) return;
        controls::AppChipRow* row = filterSection(column, name, label);
        for (const QString& kind : kinds) {
            chip(row, kind, pending_.*field == kind, [this, row, kind, field](bool on) {
                if (on) {
                    // With A chosen, pressing B stores B, and the loop below unchecks A. Pressing
                    // B again finds B stored and clears the field, which leaves the section
                    // without a choice.
                    pending_.*field = kind;
                } else if (pending_.*field == kind) {
                    pending_.*field = std::nullopt;
                }
                for (int i = 0; i < row->chipCount(); ++i) {
                    auto* other = static_cast<controls::AppChip*>(row->chipAt(i));
                    const QSignalBlocker quiet(other);
                    // The chip's text is also its value. Showing a translated label instead would
                    // break this comparison.
                    other->setChecked(pending_.*field == other->text());
                }
            });
        }
    };
    single(QStringLiteral("call-filter-compensation"), texts.callFilterCompensationLabel(), dictionary_.compensationKinds,
           &CallFilter::compensationKind);
    single(QStringLiteral("call-filter-contract"), texts.callFilterContractLabel(), dictionary_.contractKinds,
           &CallFilter::contractKind);
    if (!dictionary_.wordCountBuckets.isEmpty()) {
        controls::AppChipRow* row =
            filterSection(column, QStringLiteral("call-filter-word-count"), texts.callFilterWordCountLabel());
        // A bucket is recognised by its two limits, not by its label, so a filter applied earlier
        // finds its chip again. Both must match, and a missing limit matches just a missing one.
        const auto chosen = [this](const CallWordCountBucket& bucket) {
            return pending_.minWordCount == bucket.minWordCount && pending_.maxWordCount == bucket.maxWordCount;
        };
        for (const CallWordCountBucket& bucket : dictionary_.wordCountBuckets) {
            chip(row, bucket.label, chosen(bucket), [this, row, bucket, chosen](bool on) {
                if (on) {
                    pending_.minWordCount = bucket.minWordCount;
                    pending_.maxWordCount = bucket.maxWordCount;
                } else {
                    pending_.minWordCount.reset();
                    pending_.maxWordCount.reset();
                }
                for (int i = 0; i < row->chipCount(); ++i) {
                    auto* other = static_cast<controls::AppChip*>(row->chipAt(i));
                    // Without the blocker, unchecking the former bucket would run its own handler,
                    // whose off branch clears the limits just stored for the new one.
                    const QSignalBlocker quiet(other);
                    // Chip i belongs to bucket i, because chips are added in the order of the
                    // buckets and setContent replaces both together.
                    other->setChecked(chosen(dictionary_.wordCountBuckets.at(i)));
                }
            });
        }
    }
    auto* buttons = new QHBoxLayout;
    auto* reset = new QPushButton(texts.callFilterReset());
    reset->setObjectName(QStringLiteral("call-filter-reset"));
    reset->setFlat(true);
    auto* apply = new QPushButton(texts.callFilterApply());
    apply->setObjectName(QStringLiteral("call-filter-apply"));
    buttons->addWidget(reset);
    buttons->addStretch(1);
    buttons->addWidget(apply);
    column->addLayout(buttons);
    connect(apply, &QPushButton::clicked, this, [this] { apply_(pending_); });
    connect(reset, &QPushButton::clicked, this, [this] {
        // The source has no chip in this bar, so Reset carries it over; the other fields fall back
        // to their defaults.
        const CallFilter cleared{.source = pending_.source};
        apply_(cleared);
    });
}

}  // namespace quillory::calls

#include "moc_call_filter_bar.cpp"
