/*
 * Holds one cover draft with its selection, current menu and undo history, and turns edits into
 * new drafts. An edit builds a changed copy and hands it to commitDraft, which files the old draft
 * for undo, raises revision_, rechecks the selection and notifies. revision_ tells the cached
 * layer lists when to rebuild, so it must rise before layers are looked up in a new draft.
 * Geometry, visibility and image edits go to selectedLayerId_, while style edits go to the layer
 * that currentMenu_ maps to. Free layers are named by their list index, so inserting, deleting or
 * moving one changes what an id stands for.
 */
#include "features/cover/application/cover_designer_controller.h"

#include "core/spawn_logged.h"
#include "features/cover/application/cover_designer_page_edits.h"
#include "features/cover/application/cover_font_service.h"
#include "features/cover/domain/cover_draft_workflow.h"
#include "features/cover/domain/gradient_preset.h"

#include <QDebug>
#include <QCoroTask>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>

namespace quillory::cover {
namespace {

// 360 is listed beside 0 so that angles just under a full turn snap too; such an angle is stored
// as 360, not 0.
constexpr double kSnapTargets[] = {0, 90, 180, 270, 360};
constexpr double kSnapDistance = 3;

// Has the shape of a layer change: it leaves its argument alone and returns a copy, so it can be
// passed straight to updateLayer.
CoverLayerModel withShowFlipped(const CoverLayerModel& layer) {
    CoverLayerModel next = layer;
    layerBase(next).layout.show = !layerBase(layer).layout.show;
    return next;
}
// Menus that carry the same name as the layer they edit; menuToLayerId returns them unchanged.
constexpr std::array kMenuSlotLayers = {"background", "title", "author", "subtitle", "section", "banner"};

// The number as its decimal text with that many places, read back.
double roundedToPlaces(double value, int places) { return QString::number(value, 'f', places).toDouble(); }

// Halves round away from zero, so 12.5 is stored as the integer 13 and -12.5 as -13.
json::Json wholeNumber(double value) { return json::Json(static_cast<qint64>(std::llround(value))); }

// A string comes back without quotes and any other value in its JSON text form; absent is returned
// both for a missing key and for a style that isn't an object.
QString styleText(const json::Json& style, const char* key, const QString& absent) {
    if (!style.is_object()) return absent;
    const auto found = style.find(key);
    if (found == style.end()) return absent;
    return found->is_string() ? json::toQString(found->get<std::string>()) : json::textForm(*found);
}

// A free coroutine with by-value parameters, so the id and the callback stay alive in its frame
// while the font loads. If the service is already gone or no family comes back, apply isn't called
// and the draft stays as it was.
QCoro::Task<void> loadFontFamilyThen(QPointer<CoverFontService> fonts, QString id,
                                     std::function<void(const QString&)> apply) {
    if (!fonts) co_return;
    QCoro::Task<std::optional<QString>> loading = fonts->getOrLoadFontFamily(id);
    const std::optional<QString> family = co_await loading;
    if (family) apply(*family);
}

}  // namespace

// Works on a clone of the given draft, so edits here don't write into the caller's object.
CoverDesignerController::CoverDesignerController(const CoverDesignDraft& draft, CoverFontService* fonts,
                                                 QObject* parent)
    : QObject(parent), draft_(CoverLegacyJsonAdapter::clone(draft)), fonts_(fonts) {}

CoverDesignerController::~CoverDesignerController() = default;

QSizeF CoverDesignerController::pageSize() const { return coverDesignerPageSize(draft_); }

const QList<CoverDesignerLayerEntry>& CoverDesignerController::layers() const {
    // Rebuilt only when revision_ has moved since the last build. The returned reference points
    // into the cache, so its contents change with the next rebuild; take a copy to keep entries
    // across an edit.
    if (layerCache_.builtAt != revision_) {
        const CoverPageModel* current = page();
        layerCache_.entries = current != nullptr ? coverDesignerLayerList(*current, layerLabels_)
                                                 : QList<CoverDesignerLayerEntry>();
        layerCache_.builtAt = revision_;
    }
    return layerCache_.entries;
}

const QList<CoverDesignerLayerEntry>& CoverDesignerController::toolbarLayers() const {
    if (toolbarCache_.builtAt != revision_) {
        // Goes through layers(), so the toolbar order is derived from a list that is itself up to
        // date for this revision.
        toolbarCache_.entries = coverDesignerToolbarOrder(layers());
        toolbarCache_.builtAt = revision_;
    }
    return toolbarCache_.entries;
}

std::optional<CoverDesignerLayerEntry> CoverDesignerController::entryById(const QString& id) const {
    for (const CoverDesignerLayerEntry& entry : layers()) {
        if (entry.id == id) return entry;
    }
    return std::nullopt;
}

std::optional<CoverDesignerLayerEntry> CoverDesignerController::selectedLayer() const {
    return selectedLayerId_ ? entryById(*selectedLayerId_) : std::nullopt;
}

// No value means that nothing is selected or the layer isn't text; a text layer without characters
// gives an empty string instead.
std::optional<QString> CoverDesignerController::selectedText() const {
    const std::optional<CoverDesignerLayerEntry> entry = selectedLayer();
    if (!entry) return std::nullopt;
    const auto* text = std::get_if<CoverTextItem>(&entry->layer);
    return text != nullptr ? std::optional<QString>(text->text) : std::nullopt;
}

bool CoverDesignerController::selectedLocked() const {
    const std::optional<CoverDesignerLayerEntry> entry = selectedLayer();
    return entry && coverDesignerStyleTrue(layerBase(entry->layer).style, "locked");
}

bool CoverDesignerController::selectedHidden() const {
    const std::optional<CoverDesignerLayerEntry> entry = selectedLayer();
    return entry && !layerBase(entry->layer).layout.show;
}

// Looks at the draft rather than the selection. A cover without a background layer counts as not
// hidden.
bool CoverDesignerController::backgroundHidden() const {
    if (!draft_.currentCover) return false;
    const std::optional<CoverLayerModel>& background = draft_.currentCover->slot(CoverSlot::background);
    return background && !layerBase(*background).layout.show;
}

// Reads the layer behind the current menu, the same one updateMenuStyle writes to. JSON null
// stands for no such layer, a layer that isn't text, and a style without the key.
json::Json CoverDesignerController::getTextStyleValue(const QString& key) const {
    const std::optional<QString> id = menuToLayerId(currentMenu_);
    const std::optional<CoverDesignerLayerEntry> entry = id ? entryById(*id) : std::nullopt;
    if (!entry || entry->kind != CoverDesignerLayerKind::text) return nullptr;
    const json::Json& style = layerBase(entry->layer).style;
    const std::string name = json::toUtf8(key);
    return style.is_object() && style.contains(name) ? style[name] : json::Json();
}

QRectF CoverDesignerController::rectForLayer(const CoverDesignerLayerEntry& entry) const {
    return coverDesignerLayerRect(entry, pageSize());
}

// Turns a menu name into the id of the layer it edits. Free layers have menus of the form
// bg-shape-index, and only the index counts: bg-rect-2 gives bgItem:2. Slot menus are ids already,
// and any other menu has no layer.
std::optional<QString> CoverDesignerController::menuToLayerId(const QString& menu) {
    if (menu.startsWith(QLatin1String("bg-"))) {
        const QStringList parts = menu.split(u'-');
        if (parts.size() >= 3) return QStringLiteral("bgItem:") + parts[2];
    }
    for (const char* slot : kMenuSlotLayers) {
        if (menu == QLatin1String(slot)) return menu;
    }
    return std::nullopt;
}

// The way back from menuToLayerId: a free layer at index 2 with the shape circle gives
// bg-circle-2, and one without a shape is named as rect. Entries without a free-layer index use
// their id as the menu.
QString CoverDesignerController::menuIdOf(const CoverDesignerLayerEntry& entry) {
    if (!entry.bgIndex) return entry.id;
    return QStringLiteral("bg-") + styleText(layerBase(entry.layer).style, "shape", QStringLiteral("rect")) +
           u'-' + QString::number(*entry.bgIndex);
}

void CoverDesignerController::selectLayer(const std::optional<QString>& id) {
    // Nothing happens for the id that is already selected: the menu stays as it is and no
    // notification goes out.
    if (id == selectedLayerId_) return;
    selectedLayerId_ = id;
    if (!id) {
        // Clearing the selection still leaves a menu to show, the background's, though no layer is
        // selected.
        currentMenu_ = QStringLiteral("background");
    } else {
        const std::optional<CoverDesignerLayerEntry> entry = entryById(*id);
        // A slot's id doubles as its menu name, so it needs no entry. A free layer's menu includes
        // its shape, which only the entry knows; without an entry the old menu stays.
        if (!id->startsWith(QLatin1String("bgItem:"))) {
            currentMenu_ = *id;
        } else if (entry) {
            currentMenu_ = menuIdOf(*entry);
        }
        if (entry) logSelection(*entry);
    }
    notify();
}

void CoverDesignerController::setCurrentMenu(const QString& menu) {
    if (menu == currentMenu_) return;
    currentMenu_ = menu;
    // currentMenu_ is set first because selectLayer may replace it with the name built from the
    // layer's own shape. A menu that maps to no layer leaves the selection alone.
    if (const std::optional<QString> id = menuToLayerId(menu)) selectLayer(id);
    notify();
}

void CoverDesignerController::logSelection(const CoverDesignerLayerEntry& entry) const {
    const CoverLayerBase& base = layerBase(entry.layer);
    const CoverLayoutTransform& transform = base.layout.transform;
    const auto* text = std::get_if<CoverTextItem>(&entry.layer);
    const QSizeF size = pageSize();
    const QRectF rect = rectForLayer(entry);
    const auto number = [](double value) { return QString::number(value, 'f', 1); };
    QStringList lines;
    lines << QStringLiteral("══════ [DEBUG] Selected: ") + entry.id + QStringLiteral(" (") +
                 coverDesignerLayerKindName(entry.kind) + QStringLiteral(") ══════");
    lines << QStringLiteral("  text: ") + (text != nullptr ? text->text : QStringLiteral("N/A"));
    // Unset axis scales are printed as null rather than as the shared scale, so the log shows
    // which of them the layer really carries.
    lines << QStringLiteral("  transform: x=%1 y=%2 scale=%3 scaleX=%4 scaleY=%5 rotation=%6")
                 .arg(transform.x)
                 .arg(transform.y)
                 .arg(transform.scale)
                 .arg(transform.scaleX ? QString::number(*transform.scaleX) : QStringLiteral("null"))
                 .arg(transform.scaleY ? QString::number(*transform.scaleY) : QStringLiteral("null"))
                 .arg(transform.rotation);
    for (const char* key : {"fontSize", "fill", "locked", "fontFamily", "bold", "italic", "letterSpacing",
                            "lineHeight", "textAlign", "extra"}) {
        lines << QStringLiteral("  ") + QLatin1String(key) + QStringLiteral(": ") +
                     styleText(base.style, key, QStringLiteral("null"));
    }
    lines << QStringLiteral("  pageSize: ") + number(size.width()) + u'x' + number(size.height());
    lines << QStringLiteral("  rectForLayer: center=(") + number(rect.center().x()) + QStringLiteral(", ") +
                 number(rect.center().y()) + QStringLiteral(") size=") + number(rect.width()) + u'x' +
                 number(rect.height());
    lines << QString(46, QChar(0x2550));
    for (const QString& line : lines) qDebug().noquote() << line;
}

// --- history ---

void CoverDesignerController::commitDraft(CoverDesignDraft next) {
    // Raised before verifySelection runs, since that looks through the cached layers; with the old
    // revision it would check the selection against the previous draft.
    revision_ += 1;
    // Outside a gesture each commit files the old draft. Within one only the first does, so a drag
    // that commits 40 times leaves a single undo step, back to the state before the drag.
    if (!inGesture_ || !gestureStored_) {
        undoStack_.push_back(std::move(draft_));
        // The oldest step goes first once the history passes its limit.
        if (int(undoStack_.size()) > kHistoryLimit) undoStack_.erase(undoStack_.begin());
        gestureStored_ = inGesture_;
    }
    // A new edit starts from the current draft, so the steps that had been undone no longer follow
    // from it.
    redoStack_.clear();
    draft_ = std::move(next);
    verifySelection();
    notify();
}

// Moves the current draft to the redo stack and takes the newest undo entry in its place. The
// selection is kept if its id still exists in the restored draft.
void CoverDesignerController::undo() {
    if (undoStack_.empty()) return;
    revision_ += 1;
    redoStack_.push_back(std::move(draft_));
    draft_ = std::move(undoStack_.back());
    undoStack_.pop_back();
    verifySelection();
    notify();
}

void CoverDesignerController::redo() {
    if (redoStack_.empty()) return;
    revision_ += 1;
    // No limit check is needed here: redo only gives back entries that undo took off this stack,
    // and a commit empties the redo stack.
    undoStack_.push_back(std::move(draft_));
    draft_ = std::move(redoStack_.back());
    redoStack_.pop_back();
    verifySelection();
    notify();
}

// Brackets a run of commits that should undo as one. Call endGesture afterwards, or later edits
// join the same step and can't be undone separately.
void CoverDesignerController::beginGesture() {
    inGesture_ = true;
    gestureStored_ = false;
}

void CoverDesignerController::endGesture() {
    inGesture_ = false;
    gestureStored_ = false;
}

void CoverDesignerController::verifySelection() {
    // Checks only that the id exists. Free-layer ids are positions, so after a removal the id may
    // still be found but name another layer; deleteSelectedBgItem clears the selection itself for
    // that reason.
    if (selectedLayerId_ && !entryById(*selectedLayerId_)) selectedLayerId_.reset();
}

// For changes that affect the lists without a new revision, such as a renamed layer; -1 marks both
// as out of date.
void CoverDesignerController::dropLayerCaches() {
    layerCache_.builtAt = -1;
    toolbarCache_.builtAt = -1;
}

// --- layer edits ---

void CoverDesignerController::updateLayer(const QString& id, const CoverLayerChange& change) {
    commitDraft(CoverDesignerPageEdits::replaceLayer(draft_, id, change));
}

// Writes a rectangle in page units back into the layer: the centre becomes an offset from the
// middle of the page, and the size goes into the scale for text or into the stored width and
// height for the rest. The background can't be moved or resized this way.
void CoverDesignerController::updateSelectedRect(const QRectF& rect) {
    const std::optional<CoverDesignerLayerEntry> entry = selectedLayer();
    if (!entry || entry->kind == CoverDesignerLayerKind::background) return;
    const QSizeF page = pageSize();
    // Offsets are fractions of the page with 0 at its middle: on a page 400 wide, a centre at 300
    // gives 300 / 400 - 0.5 = 0.25.
    const double x = rect.center().x() / page.width() - 0.5;
    const double y = rect.center().y() / page.height() - 0.5;
    const CoverDesignerLayerKind kind = entry->kind;
    updateLayer(entry->id, [&](const CoverLayerModel& layer) {
        CoverLayerModel next = layer;
        CoverLayerBase& base = layerBase(next);
        base.layout.transform.x = x;
        base.layout.transform.y = y;
        if (kind == CoverDesignerLayerKind::text) {
            CoverTextItem measured;
            if (const auto* text = std::get_if<CoverTextItem>(&layer)) measured = *text;
            measured.style = base.style;
            const double natural = coverDesignerNaturalTextSize(measured).width();
            // Text is resized by scaling both axes alike from the width: natural width 200 in a
            // rect 300 wide gives 1.5. The rect's height isn't used, and an unmeasurable text
            // keeps scale 1 instead of dividing by zero.
            const double scale = natural > 0 ? rect.width() / natural : 1;
            base.layout.transform.scaleX = scale;
            base.layout.transform.scaleY = scale;
            return next;
        }
        const CoverLayoutTransform& transform = base.layout.transform;
        // The stored size is the one before scaling, so the scale is divided out: a rect 300 wide
        // at scaleX 1.5 is saved as 200. An axis without its own scale uses the shared one, and 0
        // counts as 1 to keep the division valid.
        double sx = transform.scaleX.value_or(transform.scale);
        double sy = transform.scaleY.value_or(transform.scale);
        if (sx == 0) sx = 1;
        if (sy == 0) sy = 1;
        const double width = rect.width() / sx;
        const double height = rect.height() / sy;
        if (!base.style.is_object()) base.style = json::Json::object();
        // Indexing creates extra as null when it's missing, and the next line makes it an object
        // before values are written into it.
        json::Json& extra = base.style["extra"];
        if (!extra.is_object()) extra = json::Json::object();
        extra["width"] = width;
        extra["height"] = height;
        if (kind == CoverDesignerLayerKind::node) {
            const json::Json& shape = base.style.contains("shape") ? base.style["shape"] : json::Json();
            const bool round = shape.is_string() && (shape == "ring" || shape == "circle");
            // Rings and circles have to fit the shorter side, so 200 by 120 gives a radius of 60.
            // Other shapes take it from the width alone: 220 / 2.2 = 100.
            extra["outerRadius"] = round ? std::min(width, height) / 2 : width / 2.2;
        }
        return next;
    });
}

void CoverDesignerController::updateSelectedRotation(double degrees) {
    const std::optional<CoverDesignerLayerEntry> entry = selectedLayer();
    if (!entry || entry->kind == CoverDesignerLayerKind::background) return;
    // fmod keeps the sign of its input, so a negative angle is lifted by a full turn: -2 becomes
    // 358, which then snaps to 360. The snap distance is exclusive, so 88 goes to 90 but 87 stays.
    double angle = std::fmod(degrees, 360.0);
    if (angle < 0) angle += 360;
    for (const double target : kSnapTargets) {
        if (std::abs(angle - target) < kSnapDistance) {
            angle = target;
            break;
        }
    }
    updateLayer(entry->id, [angle](const CoverLayerModel& layer) {
        CoverLayerModel next = layer;
        layerBase(next).layout.transform.rotation = angle;
        return next;
    });
}

void CoverDesignerController::toggleSelectedVisibility() {
    if (!selectedLayerId_) return;
    updateLayer(*selectedLayerId_, withShowFlipped);
}

void CoverDesignerController::toggleBackgroundVisibility() {
    // Names the layer outright, so it works with any selection or none.
    updateLayer(QStringLiteral("background"), withShowFlipped);
}

void CoverDesignerController::updateLayerImage(const QString& path) {
    if (!selectedLayerId_) return;
    updateLayer(*selectedLayerId_, [&path](const CoverLayerModel& layer) {
        CoverLayerModel next = layer;
        // Only an image layer takes the path; any other kind passes through unchanged.
        if (auto* image = std::get_if<CoverImageItem>(&next)) image->image = json::toUtf8(path);
        return next;
    });
}

void CoverDesignerController::clearSelectedImage() {
    if (!selectedLayerId_) return;
    // The background has its own removal step in the workflow; the other layers just get an empty
    // path.
    if (*selectedLayerId_ == QLatin1String("background")) {
        commitDraft(CoverDraftWorkflow::removeBackgroundImage(draft_));
        return;
    }
    updateLayerImage(QString());
}

void CoverDesignerController::updateTextContent(const QString& text) {
    // Only free layers that aren't locked take new text here; the slot texts, such as the title,
    // are left alone.
    if (!selectedLayerId_ || !selectedLayerId_->startsWith(QLatin1String("bgItem:")) || selectedLocked()) return;
    updateLayer(*selectedLayerId_, [&text](const CoverLayerModel& layer) {
        CoverLayerModel next = layer;
        if (auto* item = std::get_if<CoverTextItem>(&next)) item->text = text;
        return next;
    });
}

// --- style edits ---

void CoverDesignerController::updateMenuStyle(const std::function<json::Json(const json::Json&)>& change,
                                              bool textOnly) {
    const std::optional<QString> id = menuToLayerId(currentMenu_);
    if (!id) return;
    updateLayer(*id, [&](const CoverLayerModel& layer) {
        CoverLayerModel next = layer;
        if (textOnly && !std::holds_alternative<CoverTextItem>(layer)) return next;
        layerBase(next).style = change(asJsonMap(layerBase(layer).style));
        return next;
    });
}

// Sets one key and keeps the others; the result is a single commit and so a single undo step
// outside a gesture.
void CoverDesignerController::setMenuStyleValue(const char* key, json::Json value, bool textOnly) {
    updateMenuStyle(
        [key, &value](const json::Json& style) {
            json::Json next = style;
            next[key] = value;
            return next;
        },
        textOnly);
}

void CoverDesignerController::updateOpacity(double value) { setMenuStyleValue("opacity", value); }
void CoverDesignerController::updateStrokeWidth(double value) { setMenuStyleValue("strokeWidth", value); }
void CoverDesignerController::updateShadowBlur(double value) { setMenuStyleValue("shadowBlur", value); }
void CoverDesignerController::updateLayerColor(const QString& hex) {
    // Stored one level down, as hex inside background, whereas updateTextColor writes a bare
    // string under fill.
    setMenuStyleValue("background", {{"hex", json::toUtf8(hex)}});
}
void CoverDesignerController::updateTextColor(const QString& hex) { setMenuStyleValue("fill", json::toUtf8(hex)); }
void CoverDesignerController::updateBold(bool value) { setMenuStyleValue("bold", value); }
void CoverDesignerController::updateItalic(bool value) { setMenuStyleValue("italic", value); }
void CoverDesignerController::updateUppercase(bool value) { setMenuStyleValue("upper", value); }
void CoverDesignerController::updateTextAlign(const QString& align) {
    setMenuStyleValue("textAlign", json::toUtf8(align));
}
void CoverDesignerController::updateFontSize(double value) { setMenuStyleValue("fontSize", wholeNumber(value)); }
void CoverDesignerController::updateLetterSpacing(double value) {
    setMenuStyleValue("letterSpacing", wholeNumber(value));
}
void CoverDesignerController::updateLineHeight(double value) {
    // One decimal place, so a slider value of 1.437 is stored as 1.4.
    setMenuStyleValue("lineHeight", roundedToPlaces(value, 1));
}

void CoverDesignerController::updateTextStyleValue(const QString& key, double value) {
    const std::string name = json::toUtf8(key);
    updateMenuStyle([&name, value](const json::Json& style) {
        json::Json next = style;
        // Two places here, so 0.3333 is stored as 0.33.
        next[name] = roundedToPlaces(value, 2);
        return next;
    });
}

void CoverDesignerController::updateTextShapePreset(CoverTextShapePreset preset) {
    // The preset functions get the full style and return its replacement; the true limits them to
    // text layers, as in the two methods below.
    updateMenuStyle([preset](const json::Json& style) { return applyCoverTextShapePreset(style, preset); }, true);
}

void CoverDesignerController::updateTextEffectPreset(CoverTextEffectPreset preset) {
    updateMenuStyle([preset](const json::Json& style) { return applyCoverTextEffectPreset(style, preset); }, true);
}

void CoverDesignerController::updateTextLayoutPreset(CoverTextLayoutPreset preset) {
    updateMenuStyle([preset](const json::Json& style) { return applyCoverTextLayoutPreset(style, preset); }, true);
}

void CoverDesignerController::updateFontFamily(const QString& code) {
    if (fonts_ == nullptr) return;
    // code is tried as a font code first and then as an id, so either form works. If neither is
    // found, the text itself is passed to the loader as the id.
    std::optional<CoverFontItem> item = fonts_->getFontByCode(code);
    if (!item) item = fonts_->getFont(code);
    if (item && item->isSystem) {
        updateMenuStyle(
            [](const json::Json& style) {
                json::Json next = style;
                // A system font is stored as the absence of the key, so choosing one removes any
                // earlier family and needs no load.
                next.erase("fontFamily");
                return next;
            },
            true);
        return;
    }
    // The edit lands on whatever the draft and the menu are once the font is there.
    auto apply = [self = QPointer<CoverDesignerController>(this)](const QString& family) {
        // The load may finish after the controller is gone; the QPointer is null then and the
        // result is dropped.
        if (self) self->setMenuStyleValue("fontFamily", json::toUtf8(family));
    };
    spawnLogged(loadFontFamilyThen(QPointer<CoverFontService>(fonts_), item ? item->id : code, std::move(apply)),
                QStringLiteral("[CoverDesignerController] font load failed: "));
}

// This and the three methods below return callbacks that hold the controller weakly, so a widget
// may keep and call one after the controller is destroyed; the call then does nothing.
std::function<void(const QString&, double)> CoverDesignerController::textStyleValueCallback() {
    return [self = QPointer<CoverDesignerController>(this)](const QString& key, double value) {
        if (self) self->updateTextStyleValue(key, value);
    };
}

std::function<void(CoverTextShapePreset)> CoverDesignerController::textShapePresetCallback() {
    return [self = QPointer<CoverDesignerController>(this)](CoverTextShapePreset preset) {
        if (self) self->updateTextShapePreset(preset);
    };
}

std::function<void(CoverTextEffectPreset)> CoverDesignerController::textEffectPresetCallback() {
    return [self = QPointer<CoverDesignerController>(this)](CoverTextEffectPreset preset) {
        if (self) self->updateTextEffectPreset(preset);
    };
}

std::function<void(CoverTextLayoutPreset)> CoverDesignerController::textLayoutPresetCallback() {
    return [self = QPointer<CoverDesignerController>(this)](CoverTextLayoutPreset preset) {
        if (self) self->updateTextLayoutPreset(preset);
    };
}

// --- free layers and slots ---

void CoverDesignerController::commitPageEdit(const std::function<void(json::Json&)>& edit) {
    commitDraft(CoverDesignerPageEdits::replaceCurrentPage(draft_, edit));
}

void CoverDesignerController::addBgItem(const QString& shape) {
    const CoverPageModel* current = page();
    if (current == nullptr) return;
    // Counted before the commit, so it's also the index the appended item gets: with 3 free layers
    // the new one is number 3, and a rect opens the menu bg-rect-3.
    const int n = int(current->bgItems.size());
    commitPageEdit([&](json::Json& map) {
        CoverDesignerPageEdits::editFreeLayers(
            map, [&](json::Json& items) { items.push_back(CoverDesignerPageEdits::shapeTemplate(shape, n)); });
    });
    setCurrentMenu(QStringLiteral("bg-") + shape + u'-' + QString::number(n));
}

void CoverDesignerController::addImage() {
    if (page() == nullptr) return;
    commitPageEdit([](json::Json& map) {
        // Put in front of the list, so the new image is always index 0 and the existing free
        // layers move up by one.
        CoverDesignerPageEdits::editFreeLayers(
            map, [](json::Json& items) { items.insert(items.begin(), CoverDesignerPageEdits::imageTemplate()); });
    });
    setCurrentMenu(QStringLiteral("bg-image-0"));
}

void CoverDesignerController::addText() {
    const CoverPageModel* current = page();
    if (current == nullptr) return;
    // This count only goes to the template; the text itself is inserted at the front, which is why
    // the menu below ends in 0.
    const int n = int(current->bgItems.size());
    commitPageEdit([n](json::Json& map) {
        CoverDesignerPageEdits::editFreeLayers(
            map, [n](json::Json& items) { items.insert(items.begin(), CoverDesignerPageEdits::textTemplate(n)); });
    });
    setCurrentMenu(QStringLiteral("bg-text-0"));
}

void CoverDesignerController::ensureBanner() {
    const CoverPageModel* current = page();
    // Does nothing when a banner exists, so its content isn't overwritten by the template and no
    // undo step is added.
    if (current == nullptr || current->slot(CoverSlot::banner)) return;
    commitPageEdit([](json::Json& map) { map["banner"] = CoverDesignerPageEdits::bannerTemplate(); });
    notify();
}

// No value for slots as well as for an empty selection, so the delete and move methods below act
// only on free layers.
std::optional<int> CoverDesignerController::selectedBgIndex() const {
    return selectedLayerId_ ? coverDesignerFreeLayerIndex(*selectedLayerId_) : std::nullopt;
}

void CoverDesignerController::deleteSelectedBgItem() {
    const std::optional<int> index = selectedBgIndex();
    if (!index || page() == nullptr) return;
    commitPageEdit([index](json::Json& map) {
        CoverDesignerPageEdits::editFreeLayers(map, [index](json::Json& items) {
            if (*index >= 0 && *index < int(items.size())) items.erase(items.begin() + *index);
        });
    });
    // Cleared by hand because the id may still be valid: after deleting index 1 of 3, the old
    // index 2 answers to bgItem:1 and would be selected unasked.
    selectedLayerId_.reset();
    currentMenu_ = QStringLiteral("background");
    notify();
}

void CoverDesignerController::moveSelectedBgItem(int offset) {
    const std::optional<int> index = selectedBgIndex();
    const CoverPageModel* current = page();
    if (!index || current == nullptr) return;
    const int from = *index;
    const int to = from + offset;
    // A move past either end is ignored: the first layer can't go up or the last one down, and no
    // undo step is added.
    if (from < 0 || to < 0 || from >= int(current->bgItems.size()) || to >= int(current->bgItems.size())) return;
    commitPageEdit([from, to](json::Json& map) {
        CoverDesignerPageEdits::editFreeLayers(map, [from, to](json::Json& items) {
            if (from < int(items.size()) && to < int(items.size())) std::swap(items[from], items[to]);
        });
    });
    // The menu follows the moved layer; the selected id now names its neighbour.
    if (const std::optional<CoverDesignerLayerEntry> moved = entryById(coverDesignerFreeLayerId(to))) {
        currentMenu_ = menuIdOf(*moved);
    }
    notify();
}

// Up means towards index 0, down towards the end of the list.
void CoverDesignerController::moveSelectedBgItemUp() { moveSelectedBgItem(-1); }

void CoverDesignerController::moveSelectedBgItemDown() { moveSelectedBgItem(1); }

void CoverDesignerController::renameLayerEntry(const QString& id, const QString& label) {
    // Labels live in the controller, not in the draft, so a rename isn't an undo step and undo
    // doesn't take it back. As revision_ stays the same, the caches must be dropped or the old
    // label would still be listed.
    layerLabels_.insert(id, label);
    dropLayerCaches();
    notify();
}

// --- whole-document edits ---

void CoverDesignerController::applyBackgroundImage(const QString& path, const std::optional<QString>& credit,
                                                   const std::optional<QString>& creditUrl) {
    // This and the two edits below let the workflow build the new draft and commit it whole, so
    // each can be undone like a layer edit.
    commitDraft(CoverDraftWorkflow::applyBackgroundImage(draft_, path, credit, creditUrl));
}

void CoverDesignerController::applySolidColor(const QString& hex) {
    commitDraft(CoverDraftWorkflow::applySolidColor(draft_, hex));
}

void CoverDesignerController::applyGradientPreset(const GradientPreset& preset) {
    commitDraft(CoverDraftWorkflow::applyGradientPreset(draft_, preset));
}

}  // namespace quillory::cover

#include "moc_cover_designer_controller.cpp"
