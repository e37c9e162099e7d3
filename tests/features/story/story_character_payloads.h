#pragma once
// Character payloads of the character tests (kept out of the Q_OBJECT file,
// whose moc cannot read raw strings).

namespace quillory::story::test {

inline constexpr char16_t kLabelledPayload[] =
    uR"({"roleTier":"Secondary Lead","job":"smith","home":" river ","tags":["ＡＢＣ","abc","a　 b"],)"
    uR"("mentionCount":2.9,"chapterMentionCounts":{"c1":1.5,"c2":"3"},"aliases":["x",1]})";
inline constexpr char16_t kStoryOfWrongType[] = uR"({"story":3})";
inline constexpr char16_t kSavedLeadPayload[] =
    uR"({"roleTier":"lead","gender":"female","avatarUri":null,"story":null,"aliases":[],)"
    uR"("tags":["river"],"mentionCount":0,"chapterMentionCounts":{},)"
    uR"("promotedFromTemporary":false,"powerStageNodeId":null,"powerStageName":null})";
inline constexpr char16_t kUpdatedCounts[] = uR"("chapterMentionCounts":{"c1":7})";

}  // namespace quillory::story::test
