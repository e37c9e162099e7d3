/*
 * Builds two cards of translated text that are filled once and then left alone. Each constructor
 * fills a bare body widget from a local table of translation keys and passes it to coverFrame,
 * which sets it in an AiSettingsCard under a translated title. No signal is connected and no state
 * is kept, so the texts are those that held when the card was built.
 */
#include "features/ai/presentation/ai_cover_settings_cards.h"

#include "features/ai/presentation/ai_settings_cards.h"
#include "features/ai/presentation/ai_title_settings_cards.h"
#include "l10n/localized_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillory::ai {
namespace {

// The keys are ASCII literals, so the Latin-1 conversion is exact. The args fill named places in
// the text, such as min.
QString coverText(const char* key, const l10n::TextArgs& args = {}) { return l10n::textOf(QString::fromLatin1(key), args); }

// Installs the column as the body's layout. The body must not have a layout yet, since Qt refuses
// a second one.
QVBoxLayout* coverColumn(QWidget* body) {
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    return column;
}

// Gives the wrapper its only layout, so call it once for each wrapper.
void coverFrame(QWidget* wrapper, const char* titleKey, QWidget* body) {
    auto* frame = new QVBoxLayout(wrapper);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(new AiSettingsCard(coverText(titleKey), body, wrapper));
}

}  // namespace

AiCoverContextCard::AiCoverContextCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ai-cover-context-card"));
    auto* body = new QWidget;
    QVBoxLayout* column = coverColumn(body);
    // The first of a pair is still a key and is translated in the loop below; the second is
    // already translated, because one hint needs an argument.
    const std::pair<const char*, QString> rows[] = {
        {"aiPromptCoverSourceTitle", coverText("aiPromptCoverSourceTitleHint")},
        {"aiPromptCoverSourceSummary", coverText("aiPromptCoverSourceSummaryHint")},
        {"aiPromptCoverSourceGenreTitle", coverText("aiPromptCoverSourceGenreHint")},
        {"aiPromptCoverSourceProtagonistTitle", coverText("aiPromptCoverSourceProtagonistHint")},
        {"aiPromptCoverSourceWorldTitle", coverText("aiPromptCoverSourceWorldHint")},
        // The summary length below which a cover is not generated.
        {"aiPromptCoverSourceGateTitle", coverText("aiPromptCoverSourceGateHint", {{QStringLiteral("min"), QStringLiteral("50")}})},
        {"aiPromptCoverSourceAuthor", coverText("aiPromptCoverSourceAuthorHint")},
    };
    for (const auto& [label, hint] : rows) column->addWidget(new AiFixedSourceRow(coverText(label), hint, body));
    coverFrame(this, "aiPromptCoverContextTitle", body);
}

AiCoverParametersCard::AiCoverParametersCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ai-cover-params-card"));
    auto* body = new QWidget;
    QVBoxLayout* column = coverColumn(body);
    column->addWidget(aiSettingsHintText(coverText("aiPromptCoverParamsHint"), body));
    // The count's range of 1 to 3 and its default of 1 are literals for display, not read from a
    // setting, so a change of the real limits has to be repeated here.
    const std::pair<const char*, QString> lines[] = {
        {"aiPromptCoverParamCount",
         coverText("aiPromptCoverParamCountValue", {{QStringLiteral("min"), QStringLiteral("1")},
                                                    {QStringLiteral("max"), QStringLiteral("3")},
                                                    {QStringLiteral("default"), QStringLiteral("1")}})},
        {"aiPromptCoverParamDrawAuthor", coverText("aiPromptCoverParamDrawAuthorValue")},
        {"aiPromptCoverParamExcludePeople", coverText("aiPromptCoverParamExcludePeopleValue")},
        {"aiPromptCoverParamNotes", coverText("aiPromptCoverParamNotesValue")},
    };
    for (const auto& [label, value] : lines) {
        auto* line = new QWidget(body);
        // The lines share this name, as do their labels and values, so a lookup by name has to
        // expect several matches.
        line->setObjectName(QStringLiteral("ai-cover-param-line"));
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        QLabel* title = aiSettingsTitleText(coverText(label), line);
        title->setObjectName(QStringLiteral("ai-cover-param-label"));
        // The label stays on one line, and the value, with stretch 1, takes the width that is
        // left.
        title->setWordWrap(false);
        row->addWidget(title);
        QLabel* text = aiSettingsHintText(value, line);
        text->setObjectName(QStringLiteral("ai-cover-param-value"));
        row->addWidget(text, 1);
        column->addWidget(line);
    }
    coverFrame(this, "aiPromptCoverParamsTitle", body);
}

}  // namespace quillory::ai

#include "moc_ai_cover_settings_cards.cpp"
