/*
 * Each state is mapped to its words and colours by switches that touch no widget, and the two
 * constructors at the end put the results on screen. The text object is made for one language and
 * then answers for any state, while the style function takes its scheme as an argument and so
 * works without a current theme. The badge and the hint read language, theme and snapshot once,
 * while being built. Neither has a way to update, so a new state is shown by making a new widget.
 */
#include "features/ai/presentation/chapter_analysis_status_badge.h"

#include "l10n/app_language.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_box.h"

#include <QHBoxLayout>

#include <algorithm>

namespace quillory::ai {
namespace {

using story::ChapterAnalysisState;

constexpr int kBadgePadX = 8;
// Not given to a layout: it is counted twice into the pill's fixed height, and the row keeps zero
// top and bottom margins so that it is not added again.
constexpr int kBadgePadY = 3;

}  // namespace

// The language is read at the moment of the call, so an object kept across a language change goes
// on answering in the old one.
ChapterAnalysisStatusStrings ChapterAnalysisStatusStrings::current() {
    return ChapterAnalysisStatusStrings(l10n::AppLanguage::current().canonicalLanguage() == u"zh");
}

// The switch has no default on purpose of coverage: a compiler with switch warnings on can then
// point out a state added later but not worded here.
QString ChapterAnalysisStatusStrings::label(ChapterAnalysisState state) const {
    switch (state) {
        case ChapterAnalysisState::Unanalyzed: return chinese_ ? u"未分析"_qs : u"Unanalyzed"_qs;
        case ChapterAnalysisState::Analyzed: return chinese_ ? u"已分析"_qs : u"Analyzed"_qs;
        case ChapterAnalysisState::Stale: return chinese_ ? u"已过期"_qs : u"Outdated"_qs;
        case ChapterAnalysisState::Insufficient: return chinese_ ? u"字数不足"_qs : u"Too Short"_qs;
        case ChapterAnalysisState::Analyzing: return chinese_ ? u"分析中"_qs : u"Analyzing"_qs;
    }
    // Reached only by a value outside the cases above. The badge would then show its icon beside
    // an empty label.
    return {};
}

// Takes the whole snapshot, unlike label() and hint(), because the text for a short chapter also
// needs its word count.
QString ChapterAnalysisStatusStrings::detail(const story::ChapterAnalysisStatusSnapshot& snapshot) const {
    switch (snapshot.state()) {
        case ChapterAnalysisState::Unanalyzed:
            return chinese_ ? u"当前章节还没有可复用的章分析结果。"_qs
                            : u"This chapter does not have a reusable analysis result yet."_qs;
        case ChapterAnalysisState::Analyzed:
            return chinese_ ? u"当前章节已有匹配正文的章分析结果。"_qs
                            : u"This chapter already has an analysis result matching the current text."_qs;
        case ChapterAnalysisState::Stale:
            return chinese_ ? u"正文在上次分析后已经变更，建议重新分析。"_qs
                            : u"The chapter text changed since the last analysis. Re-run analysis."_qs;
        case ChapterAnalysisState::Insufficient: {
            // A count of 42 gives "about 42 words, below the 100-word analysis threshold". The 100
            // is plain text and not a value passed in, so a different threshold means editing both
            // languages here and in hint() as well.
            const QString count = QString::number(snapshot.wordCount());
            return chinese_ ? u"当前约 %1 字，低于 100 字分析门槛。"_qs.arg(count)
                            : u"This chapter has about %1 words, below the 100-word analysis threshold."_qs.arg(count);
        }
        case ChapterAnalysisState::Analyzing:
            return chinese_ ? u"当前章节正在分析中，请稍后查看结果。"_qs
                            : u"This chapter is currently being analyzed. Check back shortly."_qs;
    }
    return {};
}

// An empty result is a signal too: ChapterAnalysisStatusHint tests for it and takes up no space. A
// new state that should give advice must therefore return some text here.
QString ChapterAnalysisStatusStrings::hint(ChapterAnalysisState state) const {
    switch (state) {
        case ChapterAnalysisState::Unanalyzed: return chinese_ ? u"还没有章分析结果。"_qs : u"No chapter analysis result yet."_qs;
        case ChapterAnalysisState::Analyzed: return {};
        case ChapterAnalysisState::Stale:
            return chinese_ ? u"正文已变更，建议重新分析。"_qs : u"Content changed since last analysis. Re-run suggested."_qs;
        case ChapterAnalysisState::Insufficient:
            return chinese_ ? u"当前不足 100 字，可等正文更多后再分析。"_qs
                            : u"Below 100 words. Wait for more content before analyzing."_qs;
        case ChapterAnalysisState::Analyzing:
            return chinese_ ? u"正在分析中，可稍后回来审核结果。"_qs
                            : u"Analysis is running. Review the result in a moment."_qs;
    }
    return {};
}

// Three states share one pattern: the container colour as ground, its accent at 0.30 alpha as
// border, and the matching "on" colour for icon and text, so the text keeps the contrast the theme
// planned for that ground. Change the three colours of a row together.
ChapterAnalysisBadgeStyle chapterAnalysisBadgeStyle(ChapterAnalysisState state, const appearance::AppColorScheme& c) {
    using appearance::AppIconRole;
    using appearance::withAlpha;
    switch (state) {
        case ChapterAnalysisState::Unanalyzed:
            return {c.surfaceContainerHighest, c.outlineVariant, c.onSurfaceVariant, AppIconRole::analytics};
        case ChapterAnalysisState::Analyzed:
            return {c.secondaryContainer, withAlpha(c.secondary, 0.30), c.onSecondaryContainer, AppIconRole::verified};
        case ChapterAnalysisState::Stale:
            return {c.tertiaryContainer, withAlpha(c.tertiary, 0.30), c.onTertiaryContainer, AppIconRole::update};
        case ChapterAnalysisState::Insufficient:
            // The theme has no error container: the error colour faint over the surface, and the error colour on it.
            return {appearance::blendOver(c.error, 0.14, c.surface), withAlpha(c.error, 0.22), c.error,
                    AppIconRole::shortText};
        case ChapterAnalysisState::Analyzing:
            return {c.primaryContainer, withAlpha(c.primary, 0.30), c.onPrimaryContainer, AppIconRole::hourglass};
    }
    // A value outside the cases gets the same neutral look as an unanalysed chapter.
    return {c.surfaceContainerHighest, c.outlineVariant, c.onSurfaceVariant, AppIconRole::analytics};
}

// The label and the style are settled in the initialiser list because the body below builds the
// pill, the icon and the text from them.
ChapterAnalysisStatusBadge::ChapterAnalysisStatusBadge(const story::ChapterAnalysisStatusSnapshot& snapshot,
                                                       QWidget* parent)
    : QWidget(parent),
      label_(ChapterAnalysisStatusStrings::current().label(snapshot.state())),
      style_(chapterAnalysisBadgeStyle(snapshot.state(), cards::cardTheme().scheme())) {
    // The chapter's id is part of the name, so the badges of several chapters in one list can be
    // told apart.
    setObjectName(QStringLiteral("chapter-analysis-status-") + snapshot.chapterId());
    setToolTip(ChapterAnalysisStatusStrings::current().detail(snapshot));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont font = this->font();
    font.setPixelSize(cards::cardTheme().textStyles().bodySmall.pixelSize);
    font.setWeight(QFont::DemiBold);
    // The taller of icon and text decides. With a font 15 high this is 15 + 6 = 21, and with one
    // 10 high the icon wins: 12 + 6 = 18. The font must have its final size and weight before it
    // is measured here.
    const int height = std::max(kIconSize, QFontMetrics(font).height()) + 2 * kBadgePadY;
    // Both ends full half circles.
    auto* pill = new panels::PanelBox(height / 2.0, style_.background, style_.border, this);
    // The radius was worked out from this height, so the pill must not grow: at 21 the radius is
    // 10.5, and a taller box would get straight sides between its corners. Dividing by 2.0 above
    // keeps that half pixel.
    pill->setFixedHeight(height);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pill);
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(kBadgePadX, 0, kBadgePadX, 0);
    row->setSpacing(kIconGap);
    auto* icon = new QLabel(pill);
    // The colour is drawn into the pixmap here, so a later palette change does not recolour the
    // icon.
    icon->setPixmap(appearance::AppIcon::icon(style_.icon, style_.foreground, kIconSize).pixmap(kIconSize, kIconSize));
    row->addWidget(icon);
    auto* text = new QLabel(label_, pill);
    text->setObjectName(QStringLiteral("chapterAnalysisStatusLabel"));
    text->setFont(font);
    // A copy of the label's palette is changed and set back, which leaves its other colours as
    // they were. A label draws its plain text in WindowText.
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, style_.foreground);
    text->setPalette(palette);
    row->addWidget(text);
}

// The text goes straight to the QLabel base, and the body then reads it back to decide whether
// there is anything to show.
ChapterAnalysisStatusHint::ChapterAnalysisStatusHint(const story::ChapterAnalysisStatusSnapshot& snapshot,
                                                     QWidget* parent)
    : QLabel(ChapterAnalysisStatusStrings::current().hint(snapshot.state()), parent) {
    setObjectName(QStringLiteral("chapter-analysis-hint-") + snapshot.chapterId());
    setWordWrap(true);
    const auto& theme = cards::cardTheme();
    QFont small = font();
    small.setPixelSize(theme.textStyles().bodySmall.pixelSize);
    setFont(small);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, theme.scheme().onSurfaceVariant);
    setPalette(palette);
    // Hiding it explicitly keeps it hidden when its parent is shown, and a layout skips a hidden
    // widget. The zero fixed size holds even if something shows it later.
    if (text().isEmpty()) {
        setFixedSize(0, 0);
        setVisible(false);
    }
}

}  // namespace quillory::ai

#include "moc_chapter_analysis_status_badge.cpp"
