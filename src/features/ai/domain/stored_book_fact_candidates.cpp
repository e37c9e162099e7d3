/*
 * Picks one array member out of a JSON document's event stream and turns its elements into checked
 * candidates. readStoredBookFactCandidates runs SbfcReader through json::readEvents: key notes
 * which value comes next, the value handlers store or reject it, and the end of an object judges
 * what was gathered. depth_ says which level an event belongs to, while skipped_ takes over inside
 * an unwanted container, so the handlers test it before anything else. One working candidate and
 * one working entry are refilled for element after element, which makes their reset on opening as
 * important as their check on closing.
 */
#include "features/ai/domain/stored_book_fact_candidates.h"

#include "core/json_events.h"
#include "core/text.h"

#include <algorithm>
#include <iterator>

namespace quillory::ai {
namespace {

// The members read of a candidate and of an evidence entry; all others are passed over.
enum class SbfcField { other, kind, identityKey, canonicalName, evidence, signalList };
enum class SbfcEntryField { other, chapterId, sourceHash, factLocalKey, statement, entityId };

// Names are matched exactly, case included. signalList is the one value whose JSON name differs,
// being read from "importanceSignals".
SbfcField sbfcFieldOf(std::string_view name) {
    if (name == "kind") return SbfcField::kind;
    if (name == "identityKey") return SbfcField::identityKey;
    if (name == "canonicalName") return SbfcField::canonicalName;
    if (name == "evidence") return SbfcField::evidence;
    if (name == "importanceSignals") return SbfcField::signalList;
    return SbfcField::other;
}

SbfcEntryField sbfcEntryFieldOf(std::string_view name) {
    if (name == "chapterId") return SbfcEntryField::chapterId;
    if (name == "sourceHash") return SbfcEntryField::sourceHash;
    if (name == "factLocalKey") return SbfcEntryField::factLocalKey;
    if (name == "statement") return SbfcEntryField::statement;
    if (name == "entityId") return SbfcEntryField::entityId;
    return SbfcEntryField::other;
}

// Depths: 1 the document's members, 2 the stored list's elements, 3 a
// candidate's members, 4 its evidence or signal list's elements, 5 an
// evidence entry's members. A container read for nothing is passed over
// whole by counting its depth.
class SbfcReader : public json::JsonEvents {
public:
    // texts_ refers to the lent store, or to the reader's own when none is given, so a lent store
    // must outlive the reader. A copied reader would still refer to the first one's store.
    SbfcReader(std::string_view member, json::RecentTexts* texts)
        : member_(member), texts_(texts != nullptr ? *texts : ownTexts_) {}

    // Moves the list out, so it is to be called once, after the whole document has been read.
    std::vector<BookFactCandidate> take() { return std::move(candidates_); }

    bool null() override { return scalar(); }
    bool boolean(bool) override { return scalar(); }
    bool signedInteger(qint64) override { return scalar(); }
    bool unsignedInteger(quint64) override { return scalar(); }
    bool fraction(double) override { return scalar(); }

    bool text(std::string_view utf8) override {
        if (skipped_ > 0) return true;
        if (depth_ == 3) {
            if (field_ == SbfcField::kind) {
                kind_ = story::chapterFactKindFromWire(texts_.of(utf8));
            } else if (field_ == SbfcField::identityKey) {
                candidate_.identityKey = json::eventText(utf8);
            } else if (field_ == SbfcField::canonicalName) {
                candidate_.canonicalName = json::eventText(utf8);
            } else {
                // A text given for "evidence" or "importanceSignals" lands here and stores
                // nothing. Its listed flag was cleared by key and stays false, so finishCandidate
                // drops the candidate.
                return scalar();
            }
        } else if (depth_ == 4 && field_ == SbfcField::signalList) {
            QString signal = texts_.of(utf8);
            // A blank signal is dropped without harming the candidate, but a list of nothing but
            // blanks ends empty and is refused in finishCandidate.
            if (!text::isBlank(signal)) candidate_.importanceSignals << std::move(signal);
        } else if (depth_ == 5) {
            switch (entryField_) {
            case SbfcEntryField::chapterId:
                entry_.chapterId = texts_.of(utf8);
                break;
            case SbfcEntryField::sourceHash:
                entry_.sourceHash = texts_.of(utf8);
                break;
            case SbfcEntryField::factLocalKey:
                entry_.factLocalKey = texts_.of(utf8);
                break;
            case SbfcEntryField::statement:
                entry_.statement = texts_.of(utf8);
                break;
            case SbfcEntryField::entityId:
                entry_.entityId = texts_.of(utf8);
                break;
            case SbfcEntryField::other:
                break;
            }
        } else {
            // Reached for a text outside the wanted members, and for one standing directly in the
            // evidence list, which scalar turns into invalid evidence.
            return scalar();
        }
        return true;
    }

    bool key(std::string_view name) override {
        if (skipped_ > 0) return true;
        if (depth_ == 1) {
            // The last of repeated members is the one that counts.
            inList_ = false;
            isMember_ = name == member_;
            // Cleared on the name, before the value is known: if the member comes first as a list
            // and then as 5, the result is empty, not the earlier list.
            if (isMember_) candidates_.clear();
        } else if (depth_ == 3) {
            field_ = sbfcFieldOf(name);
            forgetField();
        } else if (depth_ == 5) {
            entryField_ = sbfcEntryFieldOf(name);
            forgetEntryField();
        }
        return true;
    }

    bool startObject() override {
        // The comma expression changes the count first and then returns true.
        if (skipped_ > 0) return ++skipped_, true;
        if (depth_ == 0) return ++depth_, true;
        if (depth_ == 2 && inList_) {
            candidate_ = {};
            evidence_.clear();
            // kind_, evidence_ and the flags live outside candidate_, so resetting that alone
            // would let the previous element's values count for this one.
            kind_.reset();
            evidenceListed_ = false;
            signalsListed_ = false;
            evidenceValid_ = true;
            return ++depth_, true;
        }
        if (depth_ == 4 && field_ == SbfcField::evidence) {
            entry_ = {};
            return ++depth_, true;
        }
        // An object given for "kind" or another text member is passed over; key has already
        // emptied that field, so the candidate fails its final check.
        return container();
    }

    bool startArray() override {
        if (skipped_ > 0) return ++skipped_, true;
        // A document that is no object gives nothing.
        if (depth_ == 0) return false;
        // Entering the list moves to depth 2, where just objects are opened as candidates; other
        // elements are ignored and do not spoil their neighbours.
        if (depth_ == 1 && isMember_) {
            inList_ = true;
            return ++depth_, true;
        }
        if (depth_ == 3 && field_ == SbfcField::evidence) {
            evidenceListed_ = true;
            return ++depth_, true;
        }
        if (depth_ == 3 && field_ == SbfcField::signalList) {
            signalsListed_ = true;
            return ++depth_, true;
        }
        return container();
    }

    bool endObject() override {
        if (skipped_ > 0) return --skipped_, true;
        if (depth_ == 5) {
            // entityId is not asked for, as it is optional. One incomplete entry condemns the
            // whole candidate, so later entries are no longer collected.
            if (entry_.chapterId.isEmpty() || entry_.sourceHash.isEmpty() || entry_.factLocalKey.isEmpty() ||
                entry_.statement.isEmpty()) {
                evidenceValid_ = false;
            } else if (evidenceValid_) {
                evidence_.push_back(std::move(entry_));
            }
        } else if (depth_ == 3) {
            finishCandidate();
        }
        // Reached for entered objects alone; a passed-over one returned above, and lowering depth_
        // for it too would put later events on the wrong level.
        --depth_;
        return true;
    }

    bool endArray() override {
        if (skipped_ > 0) return --skipped_, true;
        if (depth_ == 2) inList_ = false;
        --depth_;
        return true;
    }

private:
    // A scalar where a candidate's member is read leaves it unusable; an
    // evidence element must be an object. Elsewhere it changes nothing.
    bool scalar() {
        if (skipped_ > 0) return true;
        if (depth_ == 0) return false;
        // A single null or number among good evidence objects is enough to lose the candidate.
        if (depth_ == 4 && field_ == SbfcField::evidence) evidenceValid_ = false;
        return true;
    }

    // A container read for nothing: passed over whole.
    bool container() {
        if (depth_ == 4 && field_ == SbfcField::evidence) evidenceValid_ = false;
        // Starts at 1 for the container itself and leaves depth_ alone. For [[1],2] the count runs
        // 1, 2, 1, 0, after which reading goes on at the level where it stopped.
        skipped_ = 1;
        return true;
    }

    // A candidate's member seen again counts anew.
    void forgetField() {
        switch (field_) {
        case SbfcField::kind:
            kind_.reset();
            break;
        case SbfcField::identityKey:
            candidate_.identityKey.clear();
            break;
        case SbfcField::canonicalName:
            candidate_.canonicalName.clear();
            break;
        case SbfcField::evidence:
            evidence_.clear();
            evidenceListed_ = false;
            // Validity is forgotten with the list, so a broken "evidence" followed by a sound one
            // in the same candidate is accepted, and the reverse is refused.
            evidenceValid_ = true;
            break;
        case SbfcField::signalList:
            candidate_.importanceSignals.clear();
            signalsListed_ = false;
            break;
        case SbfcField::other:
            break;
        }
    }

    // Run on the name, before its value: "statement" given as a text and then as null ends empty,
    // and endObject rejects the entry.
    void forgetEntryField() {
        switch (entryField_) {
        case SbfcEntryField::chapterId:
            entry_.chapterId.clear();
            break;
        case SbfcEntryField::sourceHash:
            entry_.sourceHash.clear();
            break;
        case SbfcEntryField::factLocalKey:
            entry_.factLocalKey.clear();
            break;
        case SbfcEntryField::statement:
            entry_.statement.clear();
            break;
        case SbfcEntryField::entityId:
            entry_.entityId.reset();
            break;
        case SbfcEntryField::other:
            break;
        }
    }

    void finishCandidate() {
        QStringList& signalList = candidate_.importanceSignals;
        // The key merely has to be non-empty, so one made of spaces passes, while a name of spaces
        // does not.
        if (!kind_ || candidate_.identityKey.isEmpty() || text::isBlank(candidate_.canonicalName) ||
            !evidenceListed_ || !evidenceValid_ || evidence_.empty() || !signalsListed_ || signalList.isEmpty()) {
            return;
        }
        // One allocation of the list's size, where growing it entry by
        // entry takes several.
        candidate_.evidence.assign(std::make_move_iterator(evidence_.begin()), std::make_move_iterator(evidence_.end()));
        // std::unique removes neighbouring equals alone, so the sort must come first: b, a, b
        // becomes a, b, b and then a, b.
        std::sort(signalList.begin(), signalList.end());
        signalList.erase(std::unique(signalList.begin(), signalList.end()), signalList.end());
        candidate_.kind = *kind_;
        // candidate_ is moved from here and must not be read again until startObject has reset it.
        candidates_.push_back(std::move(candidate_));
    }

    // A view, not a copy: the name's characters must stay alive while the reader is in use.
    std::string_view member_;
    std::vector<BookFactCandidate> candidates_;
    // Counts entered containers, not those passed over.
    int depth_ = 0;
    // Open containers within one passed over, itself included.
    int skipped_ = 0;
    bool isMember_ = false;
    bool inList_ = false;

    BookFactCandidate candidate_;
    // The candidate's evidence while it is read; its room serves every candidate.
    std::vector<BookFactEvidence> evidence_;
    std::optional<story::ChapterFactKind> kind_;
    SbfcField field_ = SbfcField::other;
    bool evidenceListed_ = false;
    bool signalsListed_ = false;
    // False once an evidence element is no object or lacks a text it needs.
    bool evidenceValid_ = true;

    BookFactEvidence entry_;
    // Kept apart from field_, which must still say evidence when an entry closes and the next one
    // opens.
    SbfcEntryField entryField_ = SbfcEntryField::other;
    json::RecentTexts ownTexts_;
    json::RecentTexts& texts_;
};

}  // namespace

std::vector<BookFactCandidate> readStoredBookFactCandidates(QByteArrayView document, std::string_view member,
                                                            json::Utf8Origin origin, json::RecentTexts* texts) {
    SbfcReader reader(member, texts);
    // A failed read discards the candidates already finished, so a document broken near its end
    // yields none, not a part of them.
    if (!json::readEvents(document, reader, origin)) return {};
    return reader.take();
}

}  // namespace quillory::ai
