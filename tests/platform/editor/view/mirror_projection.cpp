/*
 * Flattens the view and the model into two lists of blocks and reports where they part. One list
 * is read from the view's QTextDocument through the properties kept on its formats, the other
 * comes from a walk over the state's document. The lists are compared index by index, then the
 * cursor and the count of bypassing changes are checked. How runs look is tested while the first
 * list is built, because stored attributes alone do not prove that the text is drawn that way.
 */
#include "mirror_projection.h"

#include "platform/editor/editor_state.h"
#include "platform/editor/view/editor_view.h"
#include "platform/editor/view/mirror_properties.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QTextDocument>

namespace quillory::editor::test {
namespace {

// One block from either side in a common form, so both lists can be compared field by field and
// printed alike.
struct ProjectedBlock {
    int depth = 0;
    QString type;
    bool holdsText = false;
    TextDelta delta;
};

// Two spaces per depth, and a colon only for blocks that hold text. All four values go into one
// arg call, so a "%1" inside the block's text is not taken for a placeholder.
QString describe(const ProjectedBlock& block) {
    return QStringLiteral("%1%2%3 %4")
        .arg(QString(block.depth * 2, QLatin1Char(' ')), block.type, block.holdsText ? QStringLiteral(":") : QString(),
             json::dumpCompactText(block.delta.toJson()));
}

// The stored format must also look like its attributes.
QString checkLook(const QTextCharFormat& format, const Attributes& attributes) {
    // The checks go one way: a run drawn bold without the attribute passes.
    if (attributes.isTrue(QStringLiteral("bold")) && format.fontWeight() != 700) {
        return QStringLiteral("a bold run is not drawn at weight 700");
    }
    if (attributes.isTrue(QStringLiteral("italic")) && !format.fontItalic()) {
        return QStringLiteral("an italic run is not italic");
    }
    if (attributes.isTrue(QStringLiteral("strikethrough")) && !format.fontStrikeOut()) {
        return QStringLiteral("a struck-through run is not struck through");
    }
    return {};
}

}  // namespace

QString mirrorDifference(const EditorView& view) {
    const QTextDocument& document = *const_cast<EditorView&>(view).document();
    const EditorState& state = view.state();
    std::vector<ProjectedBlock> shown;
    QString looks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        // A block without a node type is skipped in two cases only. Any other one is kept with
        // depth 0 and an empty type, so it stands out against the model.
        if (!format.hasProperty(mirror_properties::nodeType)) {
            // A length of 1 is the block separator alone, so there is no text.
            if (document.blockCount() == 1 && block.length() == 1 && state.document().blockCount() == 0) {
                continue;  // the empty document's one block stands for nothing
            }
            // Text in this trailing block makes it longer than 1, and then it is reported.
            if (!block.next().isValid() && block.length() == 1 && block.previous().isValid() &&
                QTextCursor(block.previous()).currentTable()) {
                continue;  // nor does the one Qt keeps after a table that ends the document
            }
        }
        ProjectedBlock projected;
        projected.depth = format.intProperty(mirror_properties::depth);
        projected.type = format.stringProperty(mirror_properties::nodeType);
        projected.holdsText = format.boolProperty(mirror_properties::holdsText);
        std::vector<TextRun> runs;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat charFormat = fragment.charFormat();
            Attributes attributes;
            if (charFormat.hasProperty(mirror_properties::attributes)) {
                // JSON that does not parse is replaced by a default Json instead of ending the
                // comparison.
                attributes = Attributes::fromJson(
                    json::parse(charFormat.stringProperty(mirror_properties::attributes)).value_or(json::Json()));
            }
            // Only the first wrong look is kept.
            if (looks.isEmpty()) {
                looks = checkLook(charFormat, attributes);
            }
            runs.push_back(TextRun{mirror_properties::fromMirrorText(fragment.text()), attributes});
        }
        projected.delta = TextDelta::fromRuns(std::move(runs));
        shown.push_back(std::move(projected));
    }
    std::vector<ProjectedBlock> model;
    state.document().walk([&](const Node& node, const Path& path) {
        // A path of one element gives depth 0, one of three gives depth 2.
        model.push_back(ProjectedBlock{static_cast<int>(path.size()) - 1, node.type(), node.hasDelta(), node.delta()});
        return true;
    });

    QStringList differences;
    if (!looks.isEmpty()) {
        differences << looks;
    }
    // Runs to the end of the longer list, so an extra or missing block is reported against
    // "(none)".
    const std::size_t count = std::max(shown.size(), model.size());
    for (std::size_t i = 0; i < count; ++i) {
        const QString left = i < shown.size() ? describe(shown[i]) : QStringLiteral("(none)");
        const QString right = i < model.size() ? describe(model[i]) : QStringLiteral("(none)");
        const bool same = i < shown.size() && i < model.size() && shown[i].depth == model[i].depth &&
                          shown[i].type == model[i].type && shown[i].holdsText == model[i].holdsText &&
                          shown[i].delta == model[i].delta;
        if (!same) {
            differences << QStringLiteral("block %1: mirror %2, model %3").arg(i).arg(left, right);
            // One extra block shifts all that follow, so only the first difference tells
            // something.
            break;
        }
    }
    // Without a selection in the state the cursor is not compared. Direction counts: the anchor
    // must be the start and the position the end.
    if (state.selection()) {
        const QTextCursor cursor = view.textCursor();
        const std::optional<Position> anchor = view.mirror().positionAt(cursor.anchor());
        const std::optional<Position> position = view.mirror().positionAt(cursor.position());
        const Selection& selection = *state.selection();
        if (!anchor || !position || !(*anchor == selection.start) || !(*position == selection.end)) {
            differences << QStringLiteral("cursor %1..%2 but selection %3:%4..%5:%6")
                               .arg(cursor.anchor())
                               .arg(cursor.position())
                               .arg(paths::toText(selection.start.path))
                               .arg(selection.start.offset)
                               .arg(paths::toText(selection.end.path))
                               .arg(selection.end.offset);
        }
    }
    // A bypassing change can leave both sides equal, so it is counted apart.
    if (view.mirrorViolationCount() != 0) {
        differences << QStringLiteral("%1 changes bypassed the mirror").arg(view.mirrorViolationCount());
    }
    return differences.join(QLatin1Char('\n'));
}

}  // namespace quillory::editor::test
