/*
 * Reads the company reply incrementally, as a small state machine over three parts; each part is a
 * 32-bit count followed by that many records. m_left is -1 while a part's count is awaited, then
 * counts down the records; reaching zero moves m_part to the next part. The first failure is kept
 * in m_failure and stops all further reading. finish reads whatever remains, then apply stores
 * each fully read part into the station's caches, even after a failure.
 */
#include "network/companyreader.h"

#include <utility>

#include "camera/gallery.h"
#include "core/retexcept.h"
#include "network/messagehandler.h"
#include "network/recordbodies.h"
#include "network/recordwiresize.h"
#include "network/trackermessage.h"
#include "services/clientcaches.h"

namespace {

// Bytes of the message not read yet, arrived or still to come.
std::int64_t bytesToCome(const TrackerMessage &message)
{
    // Example: 10 bytes unread, totalLength 1000 and 400 received gives 10 + 600 = 610.
    return message.unreadSize() + message.totalLength - message.receivedLength();
}

} // namespace

void CompanyReader::readAvailable(TrackerMessage &message)
{
    if (m_failure != 0)
        return;
    // When the message is complete, the readers are allowed to run short and fail instead of
    // waiting for bytes that will never come.
    const bool complete = message.isComplete();
    try {
        while (m_part != Part::Done) {
            if (m_left < 0 ? !readCount(message, complete) : !readRecord(message, complete))
                break;
        }
    } catch (const RetExcept &failure) {
        // A zero code is mapped to MESSAGE_READ_FAILED, because a nonzero m_failure is what marks
        // the reader as failed.
        m_failure = failure.getCode() != 0 ? failure.getCode() : MESSAGE_READ_FAILED;
        throw;
    } catch (...) {
        m_failure = MESSAGE_READ_FAILED;
        throw;
    }
}

bool CompanyReader::readCount(TrackerMessage &message, bool complete)
{
    // On a complete message with fewer than 4 bytes left, readInt32 is left to fail.
    if (message.unreadSize() < 4 && !complete)
        return false;
    std::int32_t count = 0;
    message.readInt32(&count);
    // Every record takes at least one byte.
    if (count < 0 || count > bytesToCome(message))
        throw RetExcept(MESSAGE_READ_FAILED);
    m_left = count;
    if (m_part == Part::Departments)
        m_departments.reserve(size_t(count));
    else if (m_part == Part::Employees)
        m_employees.reserve(size_t(count));
    else
        m_bulletins.reserve(size_t(count));
    // An empty part moves on at once, so the next loop reads the following part's count.
    if (m_left == 0) {
        m_part = Part(int(m_part) + 1);
        m_left = -1;
    }
    return true;
}

bool CompanyReader::readRecord(TrackerMessage &message, bool complete)
{
    std::int64_t size = 0;
    switch (m_part) {
    case Part::Departments: size = departmentWireSize(message); break;
    case Part::Employees: size = employeeWireSize(message); break;
    case Part::Bulletins: size = bulletinWireSize(message); break;
    case Part::Done: return false;
    }
    // A complete message that lacks the bytes fails in the reader.
    if (size == 0 && !complete)
        return false;
    switch (m_part) {
    // If the read throws, m_part stays on this part, so apply never stores the half-read list.
    case Part::Departments: readDepartment(message, m_departments.emplace_back()); break;
    case Part::Employees: readEmployee(message, m_employees.emplace_back()); break;
    case Part::Bulletins: readBulletin(message, m_bulletins.emplace_back()); break;
    case Part::Done: break;
    }
    if (--m_left == 0) {
        m_part = Part(int(m_part) + 1);
        m_left = -1;
    }
    return true;
}

void CompanyReader::finish(TrackerMessage &message)
{
    try {
        readAvailable(message);
    } catch (const std::exception &) {
        // Parts completed before the throw are still put into the caches before the failure
        // propagates.
        apply();
        throw;
    }
    apply();
    // This failure comes from an earlier readAvailable call whose throw was already reported
    // there.
    if (m_failure != 0)
        throw RetExcept(m_failure);
    // The message ended before the bulletins part was finished.
    if (m_part != Part::Done)
        throw RetExcept(MESSAGE_READ_FAILED);

    MessageHandler *notifier = MessageHandler::getInstance();
    emit notifier->updateBulletinForAll();
    // Enrolling a whole company takes long: the gallery is rebuilt from the
    // new employees before the next identification.
    setGalleryOutdated(true);
    emit notifier->clearLastStatusError();
    emit notifier->refreshGUI();
}

void CompanyReader::apply()
{
    // Part order decides what is stored: failing inside Bulletins stores the departments and
    // employees but no bulletins.
    if (m_part > Part::Departments)
        setDepartmentCache(m_departments);
    // The employees are moved into their cache, while the departments and bulletins are copied.
    if (m_part > Part::Employees)
        setEmployeeCache(std::move(m_employees));
    if (m_part > Part::Bulletins)
        setBulletinCache(m_bulletins);
}
