#pragma once
// What a failed read of the submission lists says: the social service's own
// message, or the retry title for any other failure, rather than an empty list.

#include <QString>

#include <exception>

namespace quillory::submission {

QString submissionFailureText(const std::exception_ptr& failure);
// What a failed withdrawal or decision says in its snack bar: the same, or
// the retry title when the service's message is blank.
QString submissionWriteFailureText(const std::exception_ptr& failure);

}  // namespace quillory::submission
