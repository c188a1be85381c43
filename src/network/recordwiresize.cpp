#include "network/recordwiresize.h"

#include <QtEndian>

#include "network/trackermessage.h"

namespace {

// Walks the unread bytes of a message. A step past the bytes there are
// leaves it short; a negative length leaves it malformed.
class WireScan
{
public:
    explicit WireScan(const TrackerMessage &message)
        : m_message(message)
    {
    }

    bool ok() const { return !m_short && !m_malformed; }

    std::int32_t int32()
    {
        qint32 wire = 0;
        if (!ok() || !m_message.peek(m_at, &wire, sizeof wire)) {
            m_short = true;
            return 0;
        }
        m_at += sizeof wire;
        return qFromLittleEndian(wire);
    }

    void skip(std::int64_t length)
    {
        if (!ok())
            return;
        if (length < 0)
            m_malformed = true;
        else if (m_at + length > m_message.unreadSize())
            m_short = true;
        else
            m_at += length;
    }

    // Strings and blobs.
    void skipCounted() { skip(int32()); }

    std::int64_t size() const
    {
        if (m_malformed)
            return m_message.unreadSize();
        return m_short ? 0 : m_at;
    }

private:
    const TrackerMessage &m_message;
    std::int64_t m_at = 0;
    bool m_short = false;
    bool m_malformed = false;
};

constexpr int INT32 = 4;
constexpr int TIME = 8;

} // namespace

std::int64_t departmentWireSize(const TrackerMessage &message)
{
    WireScan scan(message);
    scan.skip(INT32);
    scan.skipCounted();
    return scan.size();
}

std::int64_t employeeWireSize(const TrackerMessage &message)
{
    WireScan scan(message);
    for (int i = 0; i < 4; ++i) // EmployeeID, FirstName, LastName, Password
        scan.skipCounted();
    scan.skip(2 * TIME + INT32); // Birthday, StartedDay, IsActive
    for (int i = 0; i < 5; ++i)  // phones, Email, Address
        scan.skipCounted();
    scan.skip(2 * INT32);        // DeptID, AutoID
    scan.skipCounted();          // Salt
    scan.skip(2 * INT32);        // UsePassw, IsWorking
    const std::int32_t templates = scan.int32();
    if (templates < 0)
        scan.skip(-1);
    for (std::int32_t i = 0; i < templates && scan.ok(); ++i) {
        scan.skip(INT32);        // ID
        scan.skipCounted();      // EmployeeID
        scan.skip(INT32);        // data length
        scan.skipCounted();      // data
        scan.skip(INT32);        // EyeSide
    }
    const std::int32_t photoLength = scan.int32();
    if (photoLength < 0)
        scan.skip(-1);
    else if (photoLength > 0)
        scan.skipCounted();
    return scan.size();
}

std::int64_t bulletinWireSize(const TrackerMessage &message)
{
    WireScan scan(message);
    scan.skip(INT32);            // ID
    scan.skipCounted();          // Title
    scan.skipCounted();          // Content
    scan.skip(TIME + 4 * INT32 + 2 * TIME);
    return scan.size();
}
