#pragma once

// SQLite keeps beside a database file, under its name with these added, the
// write-ahead log, the log's index and a rollback journal.
inline constexpr const char *sqliteCompanionSuffixes[] = {"-wal", "-shm", "-journal"};
