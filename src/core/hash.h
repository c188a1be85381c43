#pragma once

#include <string>

// SHA-256 of the bytes of text as 64 lowercase hex digits. The salt takes no
// part in the digest: stored password digests are plain digests, and stored
// data (event hashes, passwords) depends on this exact output.
bool hashString(const std::string &text, const std::string &salt, std::string &digest);

// length random letters and digits. Reseeded from the clock at every call, so
// two calls within one second give the same text.
void makeRandomSalt(std::string &text, int length);
