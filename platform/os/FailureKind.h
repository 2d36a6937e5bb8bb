#pragma once

// What a user can do something about when an operation fails. Anything else is Unknown: the
// window's own message says enough, and the log holds the cause.
enum class FailureKind {
    Unknown,
    // Another workstation changed or deleted the row since it was read: refresh, then edit again.
    Conflict,
    // The disk (of this machine or of the database server) has no room left.
    DiskFull,
    // The database server cannot be reached, or the connection to it broke.
    ServerUnreachable,
    // Another workstation holds the database file locked for longer than we wait.
    Busy,
};
