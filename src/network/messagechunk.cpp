/*
 * An owned chunk allocates capacity bytes and starts empty; a shared chunk wraps existing bytes,
 * already full, with no owned buffer.
 */
#include "network/messagechunk.h"

MessageChunk::MessageChunk(std::int32_t capacity)
    : capacity(capacity)
    , data(new char[capacity])
{
}

MessageChunk::MessageChunk(const QByteArray &sharedBytes)
    : capacity(std::int32_t(sharedBytes.size()))
    , size(std::int32_t(sharedBytes.size()))
    , shared(sharedBytes)
{
}
