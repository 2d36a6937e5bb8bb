#pragma once

#include "FailureKind.h"

#include <QString>

#include <exception>

class QFileDevice;

// The second line of a failure's message box: what the user can do about it. Also tells the kind
// of a failed file operation from its errno.
class FailureReason {
public:
    // The line shown under the window's own message; empty for FailureKind::Unknown.
    static QString text(FailureKind kind);
    // The kind an exception carries (a ReasonedError), Unknown for any other.
    static FailureKind of(const std::exception& error);
    // The kind of a failed system call by its errno (ENOSPC and EDQUOT: the disk is full).
    static FailureKind fromErrno(int error);
    // The kind of the last failed read or write of a file. Qt keeps no errno, only its text, so
    // the text is compared with the texts of the errno values that mean something to a user.
    static FailureKind fromFile(const QFileDevice& file);
};
