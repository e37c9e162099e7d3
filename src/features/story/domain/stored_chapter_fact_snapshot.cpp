/*
 * Turns a stream of JSON events into one ChapterFactSnapshot, taken from a single named member of
 * the top-level object. ScfsReader tracks how deep it stands and which key came last, and those
 * two decide where each value goes. Every key first clears what it is about to fill, so a repeated
 * key leaves nothing of its earlier value behind. Values gather in loose fields; they are checked
 * and moved into a fact when its object ends, and into the snapshot when that object ends. One bad
 * fact costs the whole snapshot, while unknown members cost nothing.
 */
#include "features/story/domain/stored_chapter_fact_snapshot.h"

#include "core/json_events.h"
#include "core/text.h"

#include <limits>

namespace quillory::story {
namespace {

// A required text that is not blank, trimmed; nothing otherwise. A text
// with nothing to trim is kept as it is, with no copy made.
std::optional<QString> scfsRequired(const std::optional<QString>& value) {
    if (!value) return std::nullopt;
    const QStringView trimmedValue = text::trimmedView(*value);
    if (trimmedValue.isEmpty()) return std::nullopt;
    // Trimming can only shorten a text, so equal sizes show that nothing was cut.
    return trimmedValue.size() == value->size() ? *value : trimmedValue.toString();
}

// The members read of the snapshot, of a fact and of its evidence; all others are passed over.
enum class ScfsSnapshotField { other, schemaVersion, chapterId, sourceHash, facts };
enum class ScfsFactField { other, localKey, kind, canonicalName, statement, certainty, entityId, signalList, evidence };
enum class ScfsEvidenceField { other, quote, start, end };

// Names match exactly, case included. An unknown name gives other, which also stops its value from
// landing in the field of the key before it.
ScfsSnapshotField scfsSnapshotFieldOf(std::string_view name) {
    if (name == "schemaVersion") return ScfsSnapshotField::schemaVersion;
    if (name == "chapterId") return ScfsSnapshotField::chapterId;
    if (name == "sourceHash") return ScfsSnapshotField::sourceHash;
    if (name == "facts") return ScfsSnapshotField::facts;
    return ScfsSnapshotField::other;
}

// The one name that differs from its enumerator is "importanceSignals", read as signalList.
ScfsFactField scfsFactFieldOf(std::string_view name) {
    if (name == "localKey") return ScfsFactField::localKey;
    if (name == "kind") return ScfsFactField::kind;
    if (name == "canonicalName") return ScfsFactField::canonicalName;
    if (name == "statement") return ScfsFactField::statement;
    if (name == "certainty") return ScfsFactField::certainty;
    if (name == "entityId") return ScfsFactField::entityId;
    if (name == "importanceSignals") return ScfsFactField::signalList;
    if (name == "evidence") return ScfsFactField::evidence;
    return ScfsFactField::other;
}

ScfsEvidenceField scfsEvidenceFieldOf(std::string_view name) {
    if (name == "quote") return ScfsEvidenceField::quote;
    if (name == "start") return ScfsEvidenceField::start;
    if (name == "end") return ScfsEvidenceField::end;
    return ScfsEvidenceField::other;
}

// An evidence offset: absent (or null), a non-negative integer, or refused.
struct ScfsOffset {
    // Stays empty both for an absent and for a refused offset, so refused must be looked at too. A
    // fresh {} means absent, which is allowed.
    std::optional<qint64> value;
    bool refused = false;
};

// Depths: 1 the document's members, 2 the snapshot's, 3 its facts, 4 a
// fact's members, 5 its evidence's members or its signals. A container read
// for nothing is passed over whole by counting its depth.
class ScfsReader : public json::JsonEvents {
public:
    // texts_ is bound to the lent texts or to the reader's own. As it may refer to a member of
    // this very object, a copied reader would still point into the first one. The characters
    // behind member must outlive the reader, because only a view is kept.
    ScfsReader(std::string_view member, json::RecentTexts* texts)
        : member_(member), texts_(texts != nullptr ? *texts : ownTexts_) {}

    // Moves the snapshot out, so it is meant to be called once, after the events have all been
    // read.
    std::optional<ChapterFactSnapshot> take() { return std::move(snapshot_); }

    bool null() override {
        if (skipped_ > 0) return true;
        // key() has already cleared the offset, so a null only has to leave it alone. Falling
        // through to other() would refuse the fact instead.
        if (depth_ == 5 && inEvidence()) return offset([](ScfsOffset&) {});
        return other();
    }
    bool boolean(bool) override { return skipped_ > 0 || other(); }
    bool signedInteger(qint64 value) override { return skipped_ > 0 || number(double(value), value >= 0, value); }
    bool unsignedInteger(quint64 value) override {
        // Integers above the qint64 maximum cannot be kept as an offset. They are passed on as not
        // fitting, with 0 as a filler that number() does not read.
        const bool fits = value <= quint64(std::numeric_limits<qint64>::max());
        return skipped_ > 0 || number(double(value), fits, fits ? qint64(value) : 0);
    }
    // A fraction can still match the version, which is compared as a double, but it is refused as
    // an offset: 3.0 will not do for 3.
    bool fraction(double value) override { return skipped_ > 0 || number(value, false, 0); }

    // Stores a text only where the depth and the current key expect one. Any other text drops to
    // other(), which decides whether it is harmless, as for an unknown member, or spoils
    // something, as a bare text among the facts does.
    bool text(std::string_view utf8) override {
        if (skipped_ > 0) return true;
        if (depth_ == 2) {
            if (snapshotField_ == ScfsSnapshotField::chapterId) {
                chapterId_ = json::eventText(utf8);
                return true;
            }
            if (snapshotField_ == ScfsSnapshotField::sourceHash) {
                sourceHash_ = texts_.of(utf8);
                return true;
            }
        } else if (depth_ == 4) {
            switch (factField_) {
            case ScfsFactField::localKey:
                localKey_ = texts_.of(utf8);
                return true;
            case ScfsFactField::kind:
                kind_ = chapterFactKindFromWire(texts_.of(utf8));
                return true;
            case ScfsFactField::canonicalName:
                canonicalName_ = json::eventText(utf8);
                return true;
            case ScfsFactField::statement:
                statement_ = texts_.of(utf8);
                return true;
            case ScfsFactField::certainty:
                certainty_ = chapterFactCertaintyFromWire(texts_.of(utf8));
                return true;
            case ScfsFactField::entityId:
                fact_.entityId = texts_.of(utf8);
                return true;
            default:
                break;
            }
        } else if (depth_ == 5 && factField_ == ScfsFactField::signalList) {
            // Only texts are kept from the list. Numbers, nulls and nested containers in it are
            // passed over without refusing the fact.
            fact_.importanceSignals << texts_.of(utf8);
            return true;
        } else if (depth_ == 5 && inEvidence() && evidenceField_ == ScfsEvidenceField::quote) {
            quote_ = texts_.of(utf8);
            return true;
        }
        return other();
    }

    // Chooses the target of the next value and clears it. With "chapterId" given first as a text
    // and then as 5, the id ends up missing and the snapshot is not built, as the last value
    // rules.
    bool key(std::string_view name) override {
        if (skipped_ > 0) return true;
        if (depth_ == 1) {
            // The last of repeated members is the one that counts.
            isMember_ = name == member_;
            // Needed because a later value may build nothing: a good snapshot followed by the same
            // member set to 5 must give none.
            if (isMember_) snapshot_.reset();
        } else if (depth_ == 2) {
            snapshotField_ = scfsSnapshotFieldOf(name);
            forgetSnapshotField();
        } else if (depth_ == 4) {
            factField_ = scfsFactFieldOf(name);
            forgetFactField();
        } else if (depth_ == 5) {
            // Keys at depth 5 can only be those of evidence, since the signals are an array and
            // objects inside it are skipped.
            evidenceField_ = scfsEvidenceFieldOf(name);
            forgetEvidenceField();
        }
        return true;
    }

    // Goes one level deeper only for an object that is read: the document, the wanted member, a
    // fact or its evidence. Any other object goes to container(), and depth_ then stays as it is
    // until that object has closed.
    bool startObject() override {
        if (skipped_ > 0) return ++skipped_, true;
        if (depth_ == 0 || (depth_ == 1 && isMember_)) {
            if (depth_ == 1) startSnapshot();
            return ++depth_, true;
        }
        if (depth_ == 3) {
            startFact();
            return ++depth_, true;
        }
        if (depth_ == 4 && factField_ == ScfsFactField::evidence) {
            // Records that evidence was an object at all. Evidence given as a text or null leaves
            // this false, and finishFact() then refuses the fact.
            evidenceListed_ = true;
            evidenceField_ = ScfsEvidenceField::other;
            return ++depth_, true;
        }
        return container();
    }

    bool startArray() override {
        if (skipped_ > 0) return ++skipped_, true;
        // A document that is no object is read whole elsewhere.
        if (depth_ == 0) return false;
        if (depth_ == 2 && snapshotField_ == ScfsSnapshotField::facts) {
            factsListed_ = true;
            return ++depth_, true;
        }
        if (depth_ == 4 && factField_ == ScfsFactField::signalList) {
            evidenceField_ = ScfsEvidenceField::other;
            return ++depth_, true;
        }
        return container();
    }

    // The finishing steps look at depth_ before it drops, so it still names the object being
    // closed. Evidence has no step of its own: its fields wait for the end of the fact, as other
    // members may follow it.
    bool endObject() override {
        if (skipped_ > 0) return --skipped_, true;
        if (depth_ == 4) finishFact();
        if (depth_ == 2) finishSnapshot();
        --depth_;
        return true;
    }

    bool endArray() override {
        if (skipped_ > 0) return --skipped_, true;
        --depth_;
        return true;
    }

private:
    bool inEvidence() const { return factField_ == ScfsFactField::evidence; }

    // A value where none is read. A fact that is no object spoils the
    // snapshot; an offset that is no number refuses its fact.
    bool other() {
        if (depth_ == 0) return false;
        if (depth_ == 3) factsValid_ = false;
        if (depth_ == 5 && inEvidence()) return offset([](ScfsOffset& value) { value.refused = true; });
        if (depth_ == 2 && snapshotField_ == ScfsSnapshotField::schemaVersion) versionMatches_ = false;
        return true;
    }

    // Lets other() judge the value first, so an array among the facts still spoils them, then
    // skips its content. For [{}] skipped_ goes 1, 2, 1, 0, and normal reading resumes at the same
    // depth_.
    bool container() {
        other();
        skipped_ = 1;
        return true;
    }

    // A number: the version must equal 1 as a double; an offset must be a
    // non-negative integer.
    bool number(double asDouble, bool nonNegativeInteger, qint64 integer) {
        if (depth_ == 2 && snapshotField_ == ScfsSnapshotField::schemaVersion) {
            versionMatches_ = asDouble == double(ChapterFactSnapshot::kSchemaVersion);
            return true;
        }
        if (depth_ == 5 && inEvidence()) {
            return offset([&](ScfsOffset& value) {
                if (nonNegativeInteger) {
                    value.value = integer;
                } else {
                    value.refused = true;
                }
            });
        }
        return other();
    }

    // Hands the offset named by the current key to set. Under any other evidence key set is not
    // called, so a number given as the quote changes nothing here and the quote stays missing.
    template <typename Set>
    bool offset(Set set) {
        if (evidenceField_ == ScfsEvidenceField::start) set(start_);
        if (evidenceField_ == ScfsEvidenceField::end) set(end_);
        return true;
    }

    // Also needed after a snapshot was finished, because finishSnapshot() moves these fields away
    // and leaves their contents unspecified.
    void startSnapshot() {
        versionMatches_ = false;
        chapterId_.reset();
        sourceHash_.reset();
        factsListed_ = false;
        factsValid_ = true;
        facts_.clear();
        snapshotField_ = ScfsSnapshotField::other;
    }

    // For facts the valid flag is restored as well: a later list replaces an earlier one with a
    // bad fact, which then no longer counts.
    void forgetSnapshotField() {
        switch (snapshotField_) {
        case ScfsSnapshotField::schemaVersion:
            versionMatches_ = false;
            break;
        case ScfsSnapshotField::chapterId:
            chapterId_.reset();
            break;
        case ScfsSnapshotField::sourceHash:
            sourceHash_.reset();
            break;
        case ScfsSnapshotField::facts:
            factsListed_ = false;
            factsValid_ = true;
            facts_.clear();
            break;
        case ScfsSnapshotField::other:
            break;
        }
    }

    // Clears everything the previous fact left, also when that one was refused halfway. Without it
    // a fact lacking a statement would take over its neighbour's.
    void startFact() {
        fact_ = {};
        kind_.reset();
        certainty_.reset();
        localKey_.reset();
        canonicalName_.reset();
        statement_.reset();
        forgetEvidence();
        factField_ = ScfsFactField::other;
    }

    void forgetEvidence() {
        evidenceListed_ = false;
        quote_.reset();
        start_ = {};
        end_ = {};
    }

    void forgetFactField() {
        switch (factField_) {
        case ScfsFactField::localKey:
            localKey_.reset();
            break;
        case ScfsFactField::kind:
            kind_.reset();
            break;
        case ScfsFactField::canonicalName:
            canonicalName_.reset();
            break;
        case ScfsFactField::statement:
            statement_.reset();
            break;
        case ScfsFactField::certainty:
            certainty_.reset();
            break;
        case ScfsFactField::entityId:
            fact_.entityId.reset();
            break;
        case ScfsFactField::signalList:
            fact_.importanceSignals.clear();
            break;
        case ScfsFactField::evidence:
            forgetEvidence();
            break;
        case ScfsFactField::other:
            break;
        }
    }

    void forgetEvidenceField() {
        if (evidenceField_ == ScfsEvidenceField::quote) quote_.reset();
        if (evidenceField_ == ScfsEvidenceField::start) start_ = {};
        if (evidenceField_ == ScfsEvidenceField::end) end_ = {};
    }

    // Checks and assembles one fact once all its members have been seen, so their order in the
    // text does not matter. Entity id and signals were written straight into fact_ and are not
    // required. The offsets are compared only when both are present: start 12 with end 12 passes,
    // start 12 with end 5 is refused, and end 5 alone passes.
    void finishFact() {
        std::optional<QString> localKey = scfsRequired(localKey_);
        std::optional<QString> canonicalName = scfsRequired(canonicalName_);
        std::optional<QString> statement = scfsRequired(statement_);
        std::optional<QString> quote = scfsRequired(quote_);
        if (!kind_ || !certainty_ || !evidenceListed_ || !localKey || !canonicalName || !statement || !quote ||
            start_.refused || end_.refused || (start_.value && end_.value && *end_.value < *start_.value)) {
            factsValid_ = false;
            return;
        }
        fact_.localKey = std::move(*localKey);
        fact_.kind = *kind_;
        fact_.canonicalName = std::move(*canonicalName);
        fact_.statement = std::move(*statement);
        fact_.quote = std::move(*quote);
        fact_.certainty = *certainty_;
        fact_.start = start_.value;
        fact_.end = end_.value;
        // fact_ is moved from here, so startFact() must reset it before it is used again.
        facts_.push_back(std::move(fact_));
    }

    // Any failed check leaves snapshot_ empty, as key() reset it before this object began. An
    // empty facts list is accepted, but a missing one is not. Both ids are only checked for
    // blankness and keep any surrounding white space.
    void finishSnapshot() {
        if (!versionMatches_ || !chapterId_ || !sourceHash_ || text::isBlank(*chapterId_) ||
            text::isBlank(*sourceHash_) || !factsListed_ || !factsValid_) {
            return;
        }
        snapshot_ = ChapterFactSnapshot{.chapterId = std::move(*chapterId_),
                                        .sourceHash = std::move(*sourceHash_),
                                        .facts = std::move(facts_)};
    }

    std::string_view member_;
    // Declared before texts_, which may be bound to it in the constructor.
    json::RecentTexts ownTexts_;
    json::RecentTexts& texts_;
    std::optional<ChapterFactSnapshot> snapshot_;
    // Counts only the containers being read, with the meanings listed above the class; skipped
    // ones are counted in skipped_.
    int depth_ = 0;
    // Open containers within one passed over, itself included.
    int skipped_ = 0;
    // Whether the last key at depth 1 was the wanted member, and so whether an object there is the
    // snapshot.
    bool isMember_ = false;

    ScfsSnapshotField snapshotField_ = ScfsSnapshotField::other;
    bool versionMatches_ = false;
    std::optional<QString> chapterId_;
    std::optional<QString> sourceHash_;
    // Tells an empty facts array, which is fine, from none at all.
    bool factsListed_ = false;
    // False once a fact is unreadable, which spoils the whole snapshot.
    bool factsValid_ = true;
    std::vector<ChapterFact> facts_;

    ScfsFactField factField_ = ScfsFactField::other;
    ChapterFact fact_;
    // Kept outside fact_, so that a kind or certainty that was not read can be told from a real
    // value.
    std::optional<ChapterFactKind> kind_;
    std::optional<ChapterFactCertainty> certainty_;
    std::optional<QString> localKey_;
    std::optional<QString> canonicalName_;
    std::optional<QString> statement_;

    ScfsEvidenceField evidenceField_ = ScfsEvidenceField::other;
    bool evidenceListed_ = false;
    std::optional<QString> quote_;
    ScfsOffset start_;
    ScfsOffset end_;
};

}  // namespace

StoredChapterFactSnapshot readStoredChapterFactSnapshot(QByteArrayView document, std::string_view member,
                                                        json::Utf8Origin origin, json::RecentTexts* texts) {
    ScfsReader reader(member, texts);
    // On failure the result is the default one, so a snapshot that was already complete is dropped
    // too. The reader itself reports failure when the document is not an object.
    if (!json::readEvents(document, reader, origin)) return {};
    return {.isObject = true, .snapshot = reader.take()};
}

}  // namespace quillory::story
