#include "publication_expected_texts.h"

namespace publication_expected_texts {

// A unit without a chapter id goes by its own id (u2), and orders are positions. The first body
// counts 15 UTF-16 units without blanks: 3 (Tab) + 4 (here) + 1 (U+0001) + 3 (del) + 1 (U+007F) +
// 1 (雨) + 2 (the emoji).
QByteArray hashedText() {
    return QByteArray(R"({"formatVersion":1,"workId":"w-1","revisionId":"r-1","title":"山海 \"Tales\"",)"
                      R"("summary":"A \\ summary","coverUrl":"https://cdn.example/c.png","units":[)"
                      R"({"id":"c1","kind":"chapter","order":1,"title":"第一章 \"Q\" \\ a/b","content":)"
                      R"({"format":"markdown","body":"Tab\there\u0001 del)") +
           "\x7f" +
           QByteArray(R"( 雨😀","wordCount":15}},)"
                      R"({"id":"u2","kind":"appendix","order":2,"title":"附录\t","content":)"
                      R"({"format":"markdown","body":"lone \ud800x","wordCount":6}},)"
                      R"({"id":"c3","kind":"preface","order":3,"title":"Preface","content":)"
                      R"({"format":"markdown","body":"a b\nc","wordCount":3}}]})");
}

// Stops right after the snapshot key, so it only becomes valid JSON once a snapshot and the
// closing text follow.
QByteArray requestTextBefore() {
    return QByteArray(R"({"communityId":"academy-7","communityKind":"novel_circle","policyId":"default",)"
                      R"("status":"submitted","authorNote":null,"work":{"kind":"mediumShort","id":"w-1",)"
                      R"("revisionId":"r-1","sourceVersion":"3","title":"山海 \"Tales\""},"snapshot":)");
}

// Orders here are stored sort orders plus one (0, 5, 9 give 1, 6, 10), stored word counts stay,
// and the lone surrogate becomes U+FFFD.
QByteArray snapshotText() {
    return QByteArray(
               R"({"title":"山海 \"Tales\"","author":"Lin","summary":"A \\ summary",)"
               R"("coverUrl":"https://cdn.example/c.png","publishedRevision":{"id":"r-1",)"
               R"("title":"第三版","revisionNo":3,"sourceVersion":"3",)"
               R"("renderVersion":"quillory-markdown-1","contentHash":"h","units":[)"
               R"({"id":"u1","chapterId":"c1","kind":"chapter","order":1,"title":"第一章 \"Q\" \\ a/b",)"
               R"("wordCount":999,"content":{"format":"markdown","body":"Tab\there\u0001 del)") +
           "\x7f" + QByteArray(R"( 雨😀","excerpt":"Tab here\u0001 del)") + "\x7f" +
           QByteArray(R"( 雨😀","wordCount":999}},)"
                      R"({"id":"u2","chapterId":null,"kind":"appendix","order":6,"title":"附录\t",)"
                      R"("wordCount":998,"content":{"format":"markdown","body":"lone �x",)"
                      R"("excerpt":"lone �x","wordCount":998}},)"
                      R"({"id":"u3","chapterId":"c3","kind":"preface","order":10,"title":"Preface",)"
                      R"("wordCount":997,"content":{"format":"markdown","body":"a b\nc","excerpt":"a b c",)"
                      R"("wordCount":997}}]}})");
}

}  // namespace publication_expected_texts
