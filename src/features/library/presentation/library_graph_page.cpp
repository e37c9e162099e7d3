#include "features/library/presentation/library_graph_page.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "features/library/presentation/library_graph_detail_body.h"
#include "features/library/presentation/library_graph_picture.h"
#include "features/story/domain/story_design_graph_catalog.h"
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/shared_app_bar_back_button.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::library {

namespace {

const QString kGraphPageTag = QStringLiteral("library-graph-page");
QString rhythmKind() { return story::storyDesignGraphKindText(story::StoryDesignGraphKind::rhythm); }

QString chineseOr(const char* chinese, const char* english) {
    return l10n::AppLanguage::isChinese() ? QString::fromUtf8(chinese) : QString::fromUtf8(english);
}

QString titleForDescriptor(const story::StoryDesignGraphDescriptor& descriptor) {
    switch (descriptor.kind) {
    case story::StoryDesignGraphKind::rhythm:
        return chineseOr("故事大纲", "Story outline");
    case story::StoryDesignGraphKind::world:
        return chineseOr("世界观", "Worldview");
    case story::StoryDesignGraphKind::bond:
        return chineseOr("人物关系", "Relationships");
    }
    return {};
}

QToolButton* barButton(const QString& objectName, appearance::AppIconRole icon, const QString& tooltip) {
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(40, 40);
    button->setIcon(appearance::AppIcon::icon(icon, cards::cardTheme().scheme().onSurface, 24));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    return button;
}

}  // namespace

QString resolveGraphPageTitle(const QString& kind, const QString& storedTitle) {
    if (kind == QStringLiteral("bond")) return l10n::textOf(QStringLiteral("creativeRelationship"));
    const story::StoryDesignGraphDescriptor* descriptor = story::findStoryDesignGraphDescriptor(kind);
    if (kind == rhythmKind() && descriptor != nullptr) return titleForDescriptor(*descriptor);
    if (!storedTitle.isEmpty()) return storedTitle;
    if (descriptor == nullptr) return chineseOr("设计图谱", "Design Maps");
    return titleForDescriptor(*descriptor);
}

LibraryGraphPage::LibraryGraphPage(LibraryGraphPageInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("library-graph-page"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, cards::cardTheme().scheme().surfaceContainerHighest);
    setPalette(palette);

    // The bar first: the body may report its graph while it is being made.
    QWidget* bar = buildBar();
    LibraryGraphDetailBodyInputs body;
    body.repository = inputs_.repository;
    body.preferences = inputs_.preferences;
    body.workId = inputs_.workId;
    body.graphId = inputs_.graphId;
    body.onGraphLoaded = [this](const QString& kind, const QString& title) { onGraphLoaded(kind, title); };
    body.onOpenChapter = [this](const QString& chapterId) { openChapter(chapterId); };
    body.showMessage = inputs_.showMessage;
    body.openAiPanel = inputs_.openAiPanel;
    body_ = new LibraryGraphDetailBody(std::move(body));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(body_, 1);
    refreshBar();
}

QString LibraryGraphPage::titleText() const {
    if (inputs_.title) return *inputs_.title;
    if (graphKind_ == QStringLiteral("world")) return l10n::textOf(QStringLiteral("creativeWorld"));
    return resolveGraphPageTitle(graphKind_, graphTitle_);
}

QStringList LibraryGraphPage::menuIds() const {
    if (graphKind_ == rhythmKind() || graphKind_ == QStringLiteral("bond") || graphKind_ == QStringLiteral("world")) {
        return {QStringLiteral("export_png"), QStringLiteral("display_settings")};
    }
    return {QStringLiteral("export_png")};
}

void LibraryGraphPage::runMenuEntry(const QString& id) {
    if (id == QStringLiteral("export_png")) {
        spawnLogged(exportPng(), kGraphPageTag + QStringLiteral(" export failed: "));
    } else if (id == QStringLiteral("display_settings")) {
        body_->rhythmController().showDisplaySettings();
    }
}

QCoro::Task<void> LibraryGraphPage::exportPng() {
    QPointer<LibraryGraphPage> self(this);
    const QByteArray png = body_->capturePng();
    if (png.isEmpty()) co_return;
    const QString name = graphPictureFileName(body_->graph() ? body_->graph()->title : QString(),
                                              QDateTime::currentMSecsSinceEpoch());
    bool saved = true;
    try {
        QCoro::Task<void> saving = saveGraphPictureToDevice(png, name);
        co_await saving;
    } catch (const std::exception&) {
        saved = false;
    }
    if (self.isNull() || !inputs_.showMessage) co_return;
    const l10n::AppLocalizations& texts = l10n::AppLocalizations::of();
    inputs_.showMessage(saved ? texts.designGraphExportSuccess() : texts.designGraphShareFailed());
}

void LibraryGraphPage::onGraphLoaded(const QString& kind, const QString& title) {
    graphKind_ = kind;
    graphTitle_ = title;
    refreshBar();
}

QWidget* LibraryGraphPage::buildBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("library-graph-bar"));
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 8, 0);
    row->setSpacing(4);
    if (!inputs_.embedded) {
        auto* back = new controls::SharedAppBarBackButton([this] { goBack(); });
        back->setObjectName(QStringLiteral("library-graph-back"));
        row->addWidget(back);
    }
    title_ = new QLabel;
    title_->setObjectName(QStringLiteral("library-graph-title"));
    title_->setAlignment(Qt::AlignCenter);
    QFont font = title_->font();
    font.setPixelSize(18);
    font.setWeight(QFont::DemiBold);
    title_->setFont(font);
    row->addWidget(title_, 1);

    QToolButton* outline = barButton(QStringLiteral("library-graph-outline"), appearance::AppIconRole::accountTree,
                                     l10n::textOf(QStringLiteral("rhythmTree.view.outline")));
    connect(outline, &QToolButton::clicked, this, [this] { body_->rhythmController().showOutline(); });
    outlineButton_ = outline;
    row->addWidget(outline);

    QToolButton* more = barButton(QStringLiteral("library-graph-more"), appearance::AppIconRole::moreHorizontal,
                                  l10n::textOf(QStringLiteral("commonMore")));
    connect(more, &QToolButton::clicked, this, [this, more] {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("library-graph-menu"));
        fillMenu(menu);
        if (QAction* chosen = menu.exec(more->mapToGlobal(QPoint(0, more->height())))) {
            runMenuEntry(chosen->data().toString());
        }
    });
    row->addWidget(more);

    if (inputs_.embedded) {
        QToolButton* close = barButton(QStringLiteral("desktop-graph-panel-close"), appearance::AppIconRole::close,
                                       l10n::textOf(QStringLiteral("close")));
        connect(close, &QToolButton::clicked, this, [this] {
            if (inputs_.onClose) inputs_.onClose();
        });
        row->addWidget(close);
    }
    return bar;
}

void LibraryGraphPage::fillMenu(QMenu& menu) {
    const bool rhythm = graphKind_ == rhythmKind();
    const QColor ink = cards::cardTheme().scheme().onSurface;
    for (const QString& id : menuIds()) {
        QAction* action = nullptr;
        if (id == QStringLiteral("export_png")) {
            action = menu.addAction(appearance::AppIcon::icon(appearance::AppIconRole::share, ink, 20),
                                    rhythm ? l10n::textOf(QStringLiteral("rhythmTree.view.exportOutline"))
                                           : l10n::AppLocalizations::of().designGraphExportPng());
        } else if (id == QStringLiteral("display_settings")) {
            action = menu.addAction(appearance::AppIcon::icon(appearance::AppIconRole::tune, ink, 20),
                                    l10n::textOf(QStringLiteral("rhythmTree.view.display")));
        }
        if (action != nullptr) action->setData(id);
    }
}

void LibraryGraphPage::refreshBar() {
    title_->setText(titleText());
    outlineButton_->setVisible(graphKind_ == rhythmKind());
}

void LibraryGraphPage::openChapter(const QString& chapterId) {
    if (!inputs_.push) return;
    inputs_.push(QStringLiteral("library-chapter"),
                 {{QStringLiteral("workId"), inputs_.workId}, {QStringLiteral("chapterId"), chapterId}}, {});
}

void LibraryGraphPage::goBack() {
    if (inputs_.pop && inputs_.pop()) return;
    if (!inputs_.push) return;
    inputs_.push(QStringLiteral("library-work"), {{QStringLiteral("workId"), inputs_.workId}},
                 {{QStringLiteral("tab"), QStringLiteral("design")}});
}

}  // namespace quillory::library

#include "moc_library_graph_page.cpp"
