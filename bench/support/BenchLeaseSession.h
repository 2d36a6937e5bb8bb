#pragma once

#include "BatchDataSet.h"
#include "DatabaseConnection.h"
#include "ScratchDatabase.h"
#include "Session.h"

#include <QString>

// The scratch session of the benchmarks that weigh what a change watcher adds to a send: 张三 (zs)
// signed in on a new database ("postgresql": the test server; anything else: a SQLCipher file) with
// rows short lease listings, and the lease list twice on one connection, plain and watched. The
// caller puts its watcher on watched, then opens both.
class BenchLeaseSession {
public:
    BenchLeaseSession(const QString& engine, int rows);

    void open();
    const char* engineName() const;

    Session session;
    ScratchDatabase db;
    DatabaseConnection connection;
    BatchDataSet plain;
    BatchDataSet watched;
};
