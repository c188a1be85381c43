#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/connectionpool.h"

struct CompanyChanges;
struct StationCompany;
class TrackerMessage;

// What the stations were told of the stored company, and the check that
// finds what another program (the sqlite3 shell, a second installation)
// changed since: the commands that tell the stations, with the messages the
// server sends after its own edits. Plain C++, used by one thread at a time.
//
// After another program's write a digest of the stored rows is compared
// first (storedCompanyDigest, a few milliseconds); only when it differs are
// the employees read anew through the shared cache (the next company reply
// then finds them encoded) and compared by digest with what the stations
// were told. A write that changes nothing the stations hold, such as
// another server's check-in, costs the digest alone.
class ForeignWriteCheck
{
public:
    using Commands = std::vector<std::unique_ptr<TrackerMessage>>;

    ForeignWriteCheck();
    ~ForeignWriteCheck();

    // Takes the stored company as what the stations were told; false when
    // it cannot be read now.
    bool takeStoredCompany();
    // The commands that tell the stations what another program changed
    // since the last check.
    Commands run();

private:
    // Only the program's own writes since: the stations were told of its
    // changes by the server itself.
    void followOwnWrites(const PoolFileVersion &now);
    Commands compareWithStored(const PoolFileVersion &now);
    // `before`, a digest taken before the company was read, when the stored
    // rows still have it after the read: the read then holds what the
    // digest stands for, whatever else (check-ins) was written meanwhile.
    // Nothing otherwise, and the next write is compared in full.
    static std::optional<std::size_t> digestIfStill(std::size_t before);
    static Commands commandsFor(CompanyChanges &changes, const StationCompany &now);

    std::unique_ptr<StationCompany> m_told;
    PoolFileVersion m_seen;
    std::string m_seenPath;
    // Of the stored rows when they matched m_told; nothing when not known.
    std::optional<std::size_t> m_toldDigest;
};
