#pragma once

#include <functional>
#include <string>
#include <vector>

// Reads of a file that another program may write meanwhile, without any
// lock that program would honour: the file's stamp (inode, size and times
// of the last change) is taken before and after, and the read counts only
// where nothing changed in between. Every write moves the times on; a read
// starts only once the last change is older than the clock's steps, so a
// write during it cannot keep the same times.

// The bytes of a regular file, in a buffer from sqlite3_malloc64 that the
// taker frees (or hands to SQLite).
struct FileBytes
{
    unsigned char *data = nullptr;
    long long size = 0;
};

// The file's bytes, read while it did not change. path names it for the
// caller's messages, file is where it lies. Throws DatabaseFileError when
// it cannot be read, is no regular file, or changed during every try.
FileBytes readUnchangedBytes(const std::string &path, const std::string &file);

// Runs work, which reads the files, and returns once it ran while none of
// them changed. Throws DatabaseFileError naming path when they changed
// during every try; work's own exceptions pass.
void whileUnchanged(const std::string &path, const std::vector<std::string> &files, const std::function<void()> &work);
