/*
 * Canned JSON replies for the repository tests, many of them with values of the wrong type, blank
 * text or missing fields, so that the results show how leniently the parser reads them.
 */
#pragma once
// Replies of the invitation server, kept apart from the test classes (moc
// does not read raw string literals).

namespace quillory::test::invite_replies {

// The count is text, the status is in capitals and the inviter's id is a number: read as 3,
// disabled and no inviter.
inline constexpr const char* kMeWithoutInviter =
    R"({"code":" QX7K2M ","inviteUrl":"https://quillory.example/i/QX7K2M","status":"ACTIVE","invitedCount":"3",
        "inviter":{"userId":42,"nickname":"Wren"}})";
// 2.9 is cut to 2, and the blank nickname counts as none, so the display name falls back to the
// shortId.
inline constexpr const char* kMeWithInviter =
    R"({"code":"QX7K2M","status":"active","invitedCount":2.9,
        "inviter":{"userId":"u-123456789","nickname":"  ","shortId":"s77"}})";
inline constexpr const char* kBound =
    R"({"code":"QX7K2M","status":"active","inviter":{"userId":"u-1"},"rewardSettlement":{"status":"pending"}})";
// The bare 7 is skipped and leaves two items, while total still reads 12.
inline constexpr const char* kRelations =
    R"({"items":[{"id":"r1","inviteeUserId":"u9","createdAt":"yesterday","inviteeName":" Ash "},
                 7,
                 {"id":"r2","inviteeUserId":"u8","createdAt":"2026-03-04T05:06:07Z","status":"effective",
                  "targetType":"community","targetTitle":"Night Owls"}],
        "total":"12"})";
inline constexpr const char* kRelationWithoutId = R"({"items":[{"inviteeUserId":"u9"}],"total":1})";
// The list under "odd" is dropped as an event, and the cap "many" reads as no cap.
inline constexpr const char* kPolicy =
    R"({"rewardPolicy":{"enabled":true,"events":{"register":{"inviterAmount":5,"inviteeAmount":"2.5","inviterCap":"30"},
        "first_publish":{"inviterAmount":0},"odd":[1],"first_payment":{"inviteeAmount":1,"inviterCap":"many"}}}})";
inline constexpr const char* kPolicyEnabledAsText = R"({"rewardPolicy":{"enabled":"true","events":[{"x":1}]}})";
inline constexpr const char* kSummary = R"({"credits":{"earned":12.5},"invitation":{"effectiveInvitedCount":3}})";

}  // namespace quillory::test::invite_replies
