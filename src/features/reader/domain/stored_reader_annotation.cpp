/*
 * Reads one stored annotation from JSON parse events straight into a ReaderAnnotationSnapshot,
 * without building a document tree. A key event picks the current member at the present depth and
 * clears it, and the value event that follows fills it, refuses it or leaves it absent. Once the
 * whole text has been read, take checks what was gathered, fills in defaults and builds the
 * snapshot. An event handler that returns false ends the reading, and the result is then none.
 */
#include "features/reader/domain/stored_reader_annotation.h"

#include <limits>
#include <string_view>

namespace quillory::reader {
namespace {

// The members read of an annotation, of its anchor and of the anchor's
// locator; all others are passed over.
enum class SraField { other, id, chapterId, chapterTitle, selectedText, body, type, highlightColor, createdAt,
                      updatedAt, anchor };
enum class SraAnchorField { other, chapterId, paragraphIndex, textOffset, selectionStart, selectionEnd, locator };
enum class SraLocatorField { other, chapterId, startOffset, endOffset, quote, prefix, suffix, contentHash,
                             version };

// Names match exactly, with case counting. A new member needs an enumerator, a line here, a case
// in forgetField and a place in the value handlers; without the forgetField case an earlier
// duplicate would survive.
SraField sraFieldOf(std::string_view name) {
    if (name == "id") return SraField::id;
    if (name == "chapterId") return SraField::chapterId;
    if (name == "chapterTitle") return SraField::chapterTitle;
    if (name == "selectedText") return SraField::selectedText;
    if (name == "body") return SraField::body;
    if (name == "type") return SraField::type;
    if (name == "highlightColor") return SraField::highlightColor;
    if (name == "createdAt") return SraField::createdAt;
    if (name == "updatedAt") return SraField::updatedAt;
    if (name == "anchor") return SraField::anchor;
    return SraField::other;
}

SraAnchorField sraAnchorFieldOf(std::string_view name) {
    if (name == "chapterId") return SraAnchorField::chapterId;
    if (name == "paragraphIndex") return SraAnchorField::paragraphIndex;
    if (name == "textOffset") return SraAnchorField::textOffset;
    if (name == "selectionStart") return SraAnchorField::selectionStart;
    if (name == "selectionEnd") return SraAnchorField::selectionEnd;
    if (name == "locator") return SraAnchorField::locator;
    return SraAnchorField::other;
}

SraLocatorField sraLocatorFieldOf(std::string_view name) {
    if (name == "chapterId") return SraLocatorField::chapterId;
    if (name == "startOffset") return SraLocatorField::startOffset;
    if (name == "endOffset") return SraLocatorField::endOffset;
    if (name == "quote") return SraLocatorField::quote;
    if (name == "prefix") return SraLocatorField::prefix;
    if (name == "suffix") return SraLocatorField::suffix;
    if (name == "contentHash") return SraLocatorField::contentHash;
    if (name == "version") return SraLocatorField::version;
    return SraLocatorField::other;
}

// A member that may be text or null; another type makes the whole
// annotation unreadable.
struct SraNullableText {
    std::optional<QString> value;
    // Set by wrongKind and cleared when the key comes again, so only the last of repeated members
    // decides. It keeps a wrong type apart from null or a missing member, which both leave value
    // empty and are accepted.
    bool refused = false;
};

struct SraLocator {
    SraNullableText chapterId;
    SraNullableText quote;
    SraNullableText prefix;
    SraNullableText suffix;
    SraNullableText contentHash;
    std::optional<qint64> startOffset;
    std::optional<qint64> endOffset;
    std::optional<qint64> version;

    // The integers have no part in this: a startOffset of the wrong type is merely absent and
    // becomes 0 in take.
    bool refused() const {
        return chapterId.refused || quote.refused || prefix.refused || suffix.refused || contentHash.refused;
    }
};

struct SraAnchor {
    SraNullableText chapterId;
    std::optional<qint64> paragraphIndex;
    std::optional<qint64> textOffset;
    std::optional<qint64> selectionStart;
    std::optional<qint64> selectionEnd;
    // Only an object is a locator; anything else is none.
    std::optional<SraLocator> locator;
};

// Depths: 1 the annotation's members, 2 its anchor's, 3 the locator's. A
// container of the wrong kind for its member is passed over by counting
// its depth. Only a JSON integer counts as one: 3.0 is a fraction.
class SraReader final : public json::JsonEvents {
public:
    // The reader keeps a reference, so the caller's texts must outlive it.
    explicit SraReader(json::RecentTexts& texts) : texts_(texts) {}

    std::optional<ReaderAnnotationSnapshot> take(const QString& workId);

    // The key event has already cleared the member, so accepting null is enough to leave it
    // absent. For a required member such as body that makes take give none. At depth 0 a bare null
    // is not an annotation and ends the reading.
    bool null() override { return depth_ > 0; }
    bool boolean(bool) override { return wrongKind(); }
    bool signedInteger(qint64 value) override { return integer(value); }
    bool unsignedInteger(quint64 value) override {
        constexpr auto kMax = quint64(std::numeric_limits<qint64>::max());
        // The limit is applied before the cast, so 9223372036854775808 is held as
        // 9223372036854775807 instead of turning negative.
        return integer(qint64(std::min(value, kMax)));
    }
    // A createdAt of 3.0 stays absent and costs the whole annotation, while a paragraphIndex of
    // 3.0 reads as 0.
    bool fraction(double) override { return wrongKind(); }
    bool text(std::string_view utf8) override;
    bool key(std::string_view name) override;
    bool startObject() override;
    bool startArray() override;
    bool endObject() override {
        // The end of a passed-over object must not lower depth_, or the members after it would be
        // taken for those of the outer level.
        if (skipped_ > 0) {
            --skipped_;
        } else {
            --depth_;
        }
        return true;
    }
    bool endArray() override {
        // Needs no look at depth_: no array is ever entered as a level, so an open one is always
        // counted in skipped_.
        --skipped_;
        return true;
    }

private:
    bool integer(qint64 value);
    // A value no member read here takes: a text-or-null member refuses it,
    // any other reads as absent. Outside the annotation it ends the reading.
    bool wrongKind();
    bool passOverContainer() {
        // Has to run before skipped_ is set, because wrongKind does nothing while something is
        // being passed over. In the other order an object given for highlightColor would read as
        // absent and not as refused.
        wrongKind();
        skipped_ = 1;
        return depth_ > 0;
    }
    SraNullableText* nullableText();
    void forgetField();
    void forgetAnchorField();
    void forgetLocatorField();

    json::RecentTexts& texts_;
    // Depth 2 or more means anchor_ holds a value, and depth 3 means its locator does too. The
    // handlers dereference both on the strength of this, so set depth_ only after the emplace.
    int depth_ = 0;
    // Open containers within one passed over, itself included.
    int skipped_ = 0;

    SraField field_ = SraField::other;
    // Unset stands for missing, null and wrong type alike in these plain optionals; take does not
    // tell them apart.
    std::optional<QString> id_;
    std::optional<QString> chapterId_;
    std::optional<QString> chapterTitle_;
    std::optional<QString> selectedText_;
    std::optional<QString> body_;
    std::optional<QString> type_;
    SraNullableText highlightColor_;
    std::optional<qint64> createdAt_;
    std::optional<qint64> updatedAt_;
    std::optional<SraAnchor> anchor_;

    // Each level has its own current member, so entering the anchor or locator does not overwrite
    // the one above.
    SraAnchorField anchorField_ = SraAnchorField::other;
    SraLocatorField locatorField_ = SraLocatorField::other;
};

bool SraReader::text(std::string_view utf8) {
    if (skipped_ > 0) return true;
    if (depth_ == 1) {
        switch (field_) {
        case SraField::id:
            id_ = json::eventText(utf8);
            return true;
        case SraField::chapterId:
            chapterId_ = texts_.of(utf8);
            return true;
        case SraField::chapterTitle:
            chapterTitle_ = texts_.of(utf8);
            return true;
        case SraField::selectedText:
            selectedText_ = json::eventText(utf8);
            return true;
        case SraField::body:
            body_ = json::eventText(utf8);
            return true;
        case SraField::type:
            type_ = texts_.of(utf8);
            return true;
        // highlightColor comes this way too, since it is handled below with the other text-or-null
        // members.
        default:
            break;
        }
    }
    if (SraNullableText* member = nullableText()) {
        member->value = texts_.of(utf8);
        return true;
    }
    // Text for a member that wants something else, such as createdAt or locator, leaves it absent;
    // at depth 0 it ends the reading.
    return wrongKind();
}

bool SraReader::integer(qint64 value) {
    if (skipped_ > 0) return true;
    std::optional<qint64>* member = nullptr;
    if (depth_ == 1) {
        if (field_ == SraField::createdAt) member = &createdAt_;
        if (field_ == SraField::updatedAt) member = &updatedAt_;
    } else if (depth_ == 2) {
        switch (anchorField_) {
        case SraAnchorField::paragraphIndex:
            member = &anchor_->paragraphIndex;
            break;
        case SraAnchorField::textOffset:
            member = &anchor_->textOffset;
            break;
        case SraAnchorField::selectionStart:
            member = &anchor_->selectionStart;
            break;
        case SraAnchorField::selectionEnd:
            member = &anchor_->selectionEnd;
            break;
        default:
            break;
        }
    } else if (depth_ == 3) {
        if (locatorField_ == SraLocatorField::startOffset) member = &anchor_->locator->startOffset;
        if (locatorField_ == SraLocatorField::endOffset) member = &anchor_->locator->endOffset;
        if (locatorField_ == SraLocatorField::version) member = &anchor_->locator->version;
    }
    // No integer member is current. If the current one is text or null, wrongKind marks it
    // refused, so a highlightColor of 7 makes the annotation unreadable.
    if (member == nullptr) return wrongKind();
    *member = value;
    return true;
}

bool SraReader::wrongKind() {
    if (skipped_ > 0) return true;
    if (SraNullableText* member = nullableText()) member->refused = true;
    return depth_ > 0;
}

// Gives the current member when it is one that takes text or null, else a null pointer. text,
// wrongKind and forgetLocatorField share it, so a member added here is filled, refused and, in the
// locator, cleared alike. The pointer leads into anchor_ or its locator and is dead once either is
// reset.
SraNullableText* SraReader::nullableText() {
    if (depth_ == 1 && field_ == SraField::highlightColor) return &highlightColor_;
    if (depth_ == 2 && anchorField_ == SraAnchorField::chapterId) return &anchor_->chapterId;
    if (depth_ != 3) return nullptr;
    SraLocator& locator = *anchor_->locator;
    switch (locatorField_) {
    case SraLocatorField::chapterId:
        return &locator.chapterId;
    case SraLocatorField::quote:
        return &locator.quote;
    case SraLocatorField::prefix:
        return &locator.prefix;
    case SraLocatorField::suffix:
        return &locator.suffix;
    case SraLocatorField::contentHash:
        return &locator.contentHash;
    default:
        return nullptr;
    }
}

bool SraReader::key(std::string_view name) {
    if (skipped_ > 0) {
        passOverValue();
        return true;
    }
    if (depth_ == 1) {
        field_ = sraFieldOf(name);
        // Clearing comes before the value is seen, so a later duplicate wins even when it is null
        // or of the wrong type: createdAt 5 followed by createdAt null ends up absent. The field
        // must be set first, as the forget methods switch on it.
        forgetField();
        if (field_ == SraField::other) passOverValue();
    } else if (depth_ == 2) {
        anchorField_ = sraAnchorFieldOf(name);
        forgetAnchorField();
        if (anchorField_ == SraAnchorField::other) passOverValue();
    } else {
        locatorField_ = sraLocatorFieldOf(name);
        forgetLocatorField();
        if (locatorField_ == SraLocatorField::other) passOverValue();
    }
    return true;
}

bool SraReader::startObject() {
    // Inside a passed-over value only the nesting is counted. For a body of [[1], 2] skipped_ goes
    // 1, 2, 1, 0 while depth_ stays at 1, and the next key is read as usual.
    if (skipped_ > 0) {
        ++skipped_;
        return true;
    }
    if (depth_ == 0) {
        depth_ = 1;
        return true;
    }
    // An object opens a new level only for anchor here and for locator below. Any other object is
    // of the wrong kind for its member and is passed over.
    if (depth_ == 1 && field_ == SraField::anchor) {
        anchor_.emplace();
        anchorField_ = SraAnchorField::other;
        depth_ = 2;
        return true;
    }
    if (depth_ == 2 && anchorField_ == SraAnchorField::locator) {
        anchor_->locator.emplace();
        locatorField_ = SraLocatorField::other;
        depth_ = 3;
        return true;
    }
    return passOverContainer();
}

bool SraReader::startArray() {
    if (skipped_ > 0) {
        ++skipped_;
        return true;
    }
    // No member takes an array. One given for anchor leaves it absent and the annotation
    // unreadable, one given for locator only means there is no locator, and one at the top ends
    // the reading.
    return passOverContainer();
}

// The last of repeated members is the one that counts.
void SraReader::forgetField() {
    switch (field_) {
    case SraField::id:
        id_.reset();
        break;
    case SraField::chapterId:
        chapterId_.reset();
        break;
    case SraField::chapterTitle:
        chapterTitle_.reset();
        break;
    case SraField::selectedText:
        selectedText_.reset();
        break;
    case SraField::body:
        body_.reset();
        break;
    case SraField::type:
        type_.reset();
        break;
    case SraField::highlightColor:
        highlightColor_ = {};
        break;
    case SraField::createdAt:
        createdAt_.reset();
        break;
    case SraField::updatedAt:
        updatedAt_.reset();
        break;
    case SraField::anchor:
        // Drops the whole anchor with its locator, so a repeated anchor replaces the earlier one
        // and is not merged with it.
        anchor_.reset();
        break;
    case SraField::other:
        break;
    }
}

void SraReader::forgetAnchorField() {
    SraAnchor& anchor = *anchor_;
    switch (anchorField_) {
    case SraAnchorField::chapterId:
        anchor.chapterId = {};
        break;
    case SraAnchorField::paragraphIndex:
        anchor.paragraphIndex.reset();
        break;
    case SraAnchorField::textOffset:
        anchor.textOffset.reset();
        break;
    case SraAnchorField::selectionStart:
        anchor.selectionStart.reset();
        break;
    case SraAnchorField::selectionEnd:
        anchor.selectionEnd.reset();
        break;
    case SraAnchorField::locator:
        anchor.locator.reset();
        break;
    case SraAnchorField::other:
        break;
    }
}

void SraReader::forgetLocatorField() {
    if (SraNullableText* member = nullableText()) {
        *member = {};
        return;
    }
    SraLocator& locator = *anchor_->locator;
    if (locatorField_ == SraLocatorField::startOffset) locator.startOffset.reset();
    if (locatorField_ == SraLocatorField::endOffset) locator.endOffset.reset();
    if (locatorField_ == SraLocatorField::version) locator.version.reset();
}

// Builds the snapshot by moving the gathered texts out, so it is meant to be called once, after a
// successful reading. The work id comes from the caller; a member of that name in the JSON is
// passed over.
std::optional<ReaderAnnotationSnapshot> SraReader::take(const QString& workId) {
    // Presence is what counts here, not content: an empty body or a negative createdAt passes. A
    // locator may be missing, but one with a refused text makes the whole annotation unreadable.
    if (!id_ || !chapterId_ || !chapterTitle_ || !selectedText_ || !body_ || !type_ || !createdAt_ ||
        !updatedAt_ || !anchor_ || highlightColor_.refused || anchor_->chapterId.refused ||
        (anchor_->locator && anchor_->locator->refused())) {
        return std::nullopt;
    }
    ReaderAnnotationSnapshot annotation;
    annotation.id = std::move(*id_);
    annotation.workId = workId;
    annotation.chapterTitle = std::move(*chapterTitle_);
    ReaderAnchor& anchor = annotation.anchor;
    // Without a chapter of its own the anchor takes the annotation's. chapterId_ is copied here
    // and may only be moved from further down.
    anchor.chapterId = anchor_->chapterId.value.value_or(*chapterId_);
    anchor.paragraphIndex = anchor_->paragraphIndex.value_or(0);
    anchor.textOffset = anchor_->textOffset.value_or(0);
    // Both ends fall back to textOffset, which must therefore be set first. A textOffset of 40
    // alone gives the empty selection 40 to 40; with a selectionStart of 35 as well it gives 35 to
    // 40.
    anchor.selectionStart = anchor_->selectionStart.value_or(anchor.textOffset);
    anchor.selectionEnd = anchor_->selectionEnd.value_or(anchor.textOffset);
    if (anchor_->locator) {
        SraLocator& stored = *anchor_->locator;
        ReaderTextLocator& locator = anchor.locator.emplace();
        // Unlike the anchor's, a missing locator chapter becomes an empty text and does not fall
        // back to the annotation's. A missing version counts as 1.
        locator.chapterId = std::move(stored.chapterId.value).value_or(QString());
        locator.startOffset = stored.startOffset.value_or(0);
        locator.endOffset = stored.endOffset.value_or(0);
        locator.quote = std::move(stored.quote.value).value_or(QString());
        locator.prefix = std::move(stored.prefix.value).value_or(QString());
        locator.suffix = std::move(stored.suffix.value).value_or(QString());
        locator.contentHash = std::move(stored.contentHash.value).value_or(QString());
        locator.version = stored.version.value_or(1);
    }
    annotation.chapterId = std::move(*chapterId_);
    annotation.selectedText = std::move(*selectedText_);
    annotation.body = std::move(*body_);
    annotation.type = readerAnnotationTypeByName(*type_);
    annotation.highlightColor = std::move(highlightColor_.value);
    annotation.createdAt = *createdAt_;
    annotation.updatedAt = *updatedAt_;
    return annotation;
}

}  // namespace

std::optional<ReaderAnnotationSnapshot> readStoredReaderAnnotation(QByteArrayView utf8, const QString& workId,
                                                                   json::Utf8Origin origin,
                                                                   json::RecentTexts& texts) {
    SraReader reader(texts);
    // A failed reading drops everything gathered so far, even if all required members had already
    // been seen.
    if (!json::readEvents(utf8, reader, origin)) return std::nullopt;
    return reader.take(workId);
}

std::optional<ReaderAnnotationSnapshot> readStoredReaderAnnotation(const QString& stored, const QString& workId,
                                                                   json::Utf8Buffer& buffer,
                                                                   json::RecentTexts& texts) {
    // The view does not own its bytes, so it is used up at once, before the buffer can be filled
    // with another text.
    if (const std::optional<QByteArrayView> utf8 = buffer.of(stored)) {
        return readStoredReaderAnnotation(*utf8, workId, json::Utf8Origin::encoder, texts);
    }
    // A text with a surrogate is encoded as the document parser always had it.
    const QByteArray encoded = stored.toUtf8();
    // encoded owns the bytes behind the view and lives until the call returns. The origin differs
    // from the branch above because these bytes come from toUtf8 and not from the buffer.
    return readStoredReaderAnnotation(QByteArrayView(encoded), workId, json::Utf8Origin::outside, texts);
}

}  // namespace quillory::reader
