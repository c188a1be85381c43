#include "network/messagechunk.h"

MessageChunk::MessageChunk(std::int32_t capacity)
    : capacity(capacity)
    , data(new char[capacity])
{
}
