/*
 * Holds JSON texts for the tests of the message, conversation and page readers, from a fully
 * filled message to shapes that a reader must refuse. They are raw strings, so a backslash in them
 * belongs to the JSON.
 */
#pragma once
// Replies of the message service as the server sends them.

namespace quillory::message::fixtures {

// The payload is JSON inside a JSON string and has to be parsed a second time. The blanks in
// "refer" and in the actor's id test where trimming happens.
inline constexpr const char* kFullMessage = R"({
  "_id": "m-1", "type": "trend", "event": "social.work.commented", "fromid": "u-7", "toid": "u-1",
  "created": 1765000000000, "fromname": "Lin", "picture": "https://img.example/a.png",
  "message": "Nice chapter", "module": "work", "refer": " 30 ", "isread": 0,
  "payloadJson": "{\"actor\":{\"id\":\" u-7 \",\"name\":\"Lin\"},\"subject\":{\"id\":\"w-3\",\"type\":\"store_item\"},\"params\":{\"count\":2,\"note\":null}}"
})";

// The null "_id" has to give way to the numeric "id", and the empty params must not count as a
// payload.
inline constexpr const char* kCamelCaseMessage = R"({
  "_id": null, "id": 42, "type": "private", "fromId": "u-2", "toId": "u-1", "fromName": "Mo",
  "referId": "/messages/private/u-2", "isRead": true, "payload": {"params": {}}
})";

inline constexpr const char* kConversation = R"({
  "id": "m-9", "peerId": "u-2", "peerName": "Mo", "peerAvatarUrl": "https://img.example/m.png",
  "message": "hi", "created": 1765000000123.75, "lastFromId": " u-1 ", "unread": "3"
})";

inline constexpr const char* kThreeMessagesNoTotal = R"({"data": [{"_id": "a"}, {"_id": "b"}, {"_id": "c"}]})";
// Three entries of fifty: whether more follow depends on the start passed by the test.
inline constexpr const char* kThreeMessagesOfFifty = R"({"data": [{"_id": "a"}, {"_id": "b"}, {"_id": "c"}], "total": 50})";
inline constexpr const char* kTextAndTwoMessages = R"({"data": ["stray", {"_id": "a"}, {"_id": "b"}], "total": 2.9})";
inline constexpr const char* kNoData = R"({"total": null})";
inline constexpr const char* kDataNotAList = R"({"data": {"_id": "a"}, "total": 1})";
inline constexpr const char* kTotalAsText = R"({"data": [], "total": "5"})";
inline constexpr const char* kNotAnObject = R"([{"_id": "a"}])";

// The stray 7 is skipped but the total stays 3, which makes a reader that counts entries differ
// from one that counts conversations.
inline constexpr const char* kConversationList =
    R"({"data": [{"id": "m-1", "peerid": "u-2", "unread": 1}, 7, {"id": "m-2", "peerid": "u-3"}], "total": 3})";

}  // namespace quillory::message::fixtures
