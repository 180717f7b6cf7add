#pragma once
// The installation and the database of one engine, for the database tests that run once per
// engine as global rows; PostgreSQL runs where the test command provides its server.

#include "db_installation.h"
#include "test_database.h"

#include <memory>

namespace EngineFixture {

// The global rows, one per engine; called from initTestCase_data().
void addRows();

// Makes the installation and the database of the running row's engine; called from init().
// Skips the test when that engine's server is not there.
void start(std::unique_ptr<DbInstallation> &installation, std::unique_ptr<TestDatabase> &database);
// The same in an installation kept between tests, for a process that finds its root only once.
void start(DbInstallation &installation, std::unique_ptr<TestDatabase> &database);

} // namespace EngineFixture
