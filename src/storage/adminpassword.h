#pragma once

#include <string>

// The administrator password: the SHA-256 digest of the password in the
// Admin row with ID 1. While that row holds "default" (or nothing), no
// password is set and no password passes the check.

namespace soci {
class session;
}

// The stored form held in the Admin row on sql; empty without the row or
// with a NULL password.
std::string readStoredAdminPassword(soci::session &sql);

// *out = the stored form of password; a null out does nothing.
void hashAdminPassword(const std::string &password, std::string *out);

// True while no password is set; false otherwise and on every failure.
bool isAdminPasswordUnset();

// RetExcept VKR_PASSWORD_WRONG when password is not the stored one,
// VKR_DB_FAILED on a database error.
void checkAdminPassword(const std::string &password);

// RetExcept VKR_PASSWORD_WRONG when password is not the one whose stored
// form is stored.
void checkAdminPasswordAgainst(const std::string &password, const std::string &stored);

// The stored form of the password set in the database file at path, read
// without the pool on a connection that never writes; empty only where
// there is none to check against: no file at path, an empty file (SQLite
// reads it as an empty database), or a file read whole
// that holds no Admin row or no password set. A file whose content cannot
// answer (no regular file, no database, damaged, without the Admin table)
// throws DatabaseFileContentError; any other failure to read (a lock held by
// another process, a read error, no access) std::runtime_error, both naming
// the file and the reason.
std::string readSetAdminPasswordOfFile(const std::string &path);

// Stores password without asking for the old one. VKR_DB_FAILED on a
// database error, or when there is no Admin row to hold it.
void setAdminPassword(const std::string &password);

// The first-run setting: stores password only while no password is set,
// the check and the write in one write transaction, so a password another
// installation on the same file set meanwhile stays (VKR_DB_ROW_CHANGED,
// nothing written). VKR_DB_FAILED on a database error or without the row.
void setFirstAdminPassword(const std::string &password);

// Stores newPassword when oldPassword is the stored one (else
// VKR_PASSWORD_WRONG); the check and the write are one step under
// DatabaseMutex. VKR_DB_FAILED on a database error.
void changeAdminPassword(const std::string &oldPassword, const std::string &newPassword);
