#pragma once

#include <QString>

// Small helpers shared by the tests.
namespace TestSupport {

// The PostgreSQL server of the test run (started by the ctest fixture on loopback).
bool pgAvailable();
QString pgHost();
int pgPort();
QString pgUser();
// Creates a new, empty database on the test server and returns its name. LINTARA_PG_CTYPE, when
// set, names its character classes and collation (e.g. C, as many servers are set up).
QString pgCreateDatabase(const QString& prefix);
// Drops a database made by pgCreateDatabase, when nobody is connected to it (best effort).
void pgDropDatabase(const QString& name);

// The folders the build gives the tests.
QString sourceDir();
QString binaryDir();
QString programDir();

} // namespace TestSupport
