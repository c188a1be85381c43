/*
 * Turns departments, employees, attendance events and bulletins into message bodies and reads them
 * back, through small int, time and blob helpers over TrackerMessage's primitives. Writers send
 * times as UTC milliseconds, and readers turn them back into the local time of this machine.
 * Employee bodies carry iris templates and a photo whose lengths travel twice; both copies are
 * checked against each other and against the unread bytes before anything is allocated or read. A
 * short or inconsistent body throws RetExcept(MESSAGE_READ_FAILED). Each reader must take its
 * fields in exactly the order its writer puts them.
 */
#include "network/recordbodies.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "core/avatardata.h"
#include "core/iristemplate.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "network/wiretime.h"

namespace {

// Wire bytes of the smallest template: ID, EmployeeID length, data length,
// blob length and EyeSide.
constexpr std::int64_t MIN_TEMPLATE_BYTES = 5 * 4;

void writeInt(TrackerMessage &message, int value)
{
    // Every int field is 32 bits on the wire, whatever the size of int on either end.
    const std::int32_t wire = value;
    message.writeInt32(&wire);
}

int readInt(TrackerMessage &message)
{
    std::int32_t value;
    message.readInt32(&value);
    return value;
}

void writeTime(TrackerMessage &message, const struct tm &local)
{
    // The wire carries UTC milliseconds, so two machines in different time zones agree on the
    // instant; each reader converts it back to its own local time.
    const std::int64_t msecs = tmToUtcMsecs(local);
    message.writeInt64(&msecs);
}

std::int64_t readMsecs(TrackerMessage &message)
{
    std::int64_t msecs;
    message.readInt64(&msecs);
    return msecs;
}

struct tm readLocalTime(TrackerMessage &message)
{
    return msecsToLocalTm(readMsecs(message));
}

// Employees' dates go through the local date-time the editors work with.
struct tm readLocalDate(TrackerMessage &message)
{
    return qDateTimeToTm(localDateTimeOfMsecs(readMsecs(message)));
}

// A blob's own length, which must equal the length written before it: a
// reader that trusted either alone could be led past the blob's bytes.
void readBlobLength(TrackerMessage &message, int length)
{
    // Two checks are made: agreement with the length sent before, and room in the unread bytes. A
    // template that announces 1000 bytes with 600 left throws here, before anything is read.
    const int blobLength = readInt(message);
    if (blobLength != length || blobLength < 0 || blobLength > message.unreadSize())
        throw RetExcept(MESSAGE_READ_FAILED);
}

// A blob of the given length. The bytes land in a buffer kept for the next
// blob of this thread, so templates are not read into a new buffer each
// before they are copied into their record.
const std::vector<char> &readBlobOfLength(TrackerMessage &message, int length)
{
    // The buffer is thread_local, so each connection thread has its own and readers in different
    // threads never share it. It only grows: after a 2048-byte template, a 512-byte one reuses its
    // first 512 bytes, so callers must use length, never the vector's size.
    thread_local std::vector<char> blob;
    readBlobLength(message, length);
    if (blob.size() < size_t(length))
        blob.resize(size_t(length));
    // A zero-length blob reads nothing and leaves the buffer as it was.
    if (length > 0)
        message.read(blob.data(), length);
    return blob;
}

// The photo: its length, then the blob, read straight into the photo's own
// buffer (a company of full-size photos is hundreds of megabytes).
void readPhoto(TrackerMessage &message, Employee &employee)
{
    const int photoLength = readInt(message);
    // A negative length throws. Zero means the employee has no photo, and no blob follows,
    // matching writeHeldIrisesAndPhoto.
    if (photoLength < 0)
        throw RetExcept(MESSAGE_READ_FAILED);
    if (photoLength == 0)
        return;
    readBlobLength(message, photoLength);
    // The bytes are left uninitialised because the read below fills every one of them.
    auto bytes = std::make_unique_for_overwrite<char[]>(size_t(photoLength));
    message.read(bytes.get(), photoLength);
    // adopt takes the buffer as it is, so the photo's bytes are not copied again.
    employee.getAvatar(false)->adopt(std::move(bytes), photoLength);
}

void writeTemplate(TrackerMessage &message, const IrisTemplate &irisTemplate)
{
    writeInt(message, irisTemplate.ID);
    message.writeString(irisTemplate.EmployeeID);
    // A template with no data goes out as length 0 followed by an empty blob.
    const int length = irisTemplate.data.data ? irisTemplate.data.length : 0;
    // L is written here and again by writeBytes as the blob's own length; readTemplate throws
    // unless the two agree.
    writeInt(message, length);
    message.writeBytes(reinterpret_cast<const char *>(irisTemplate.data.data), length);
    writeInt(message, irisTemplate.EyeSide);
}

IrisTemplate readTemplate(TrackerMessage &message)
{
    IrisTemplate irisTemplate;
    irisTemplate.ID = readInt(message);
    message.readString(irisTemplate.EmployeeID);
    const int length = readInt(message);
    const std::vector<char> &bytes = readBlobOfLength(message, length);
    TemplateData view;
    // The length comes from the wire, not from bytes.size(), which may be larger because the
    // buffer is reused.
    view.length = length;
    view.data = reinterpret_cast<unsigned char *>(const_cast<char *>(bytes.data()));
    // The data must be copied into the template now, because the next template's read overwrites
    // the shared buffer.
    irisTemplate.copyData(view);
    irisTemplate.EyeSide = readInt(message);
    return irisTemplate;
}

} // namespace

void writeDepartment(TrackerMessage &message, const Department &department)
{
    writeInt(message, department.ID);
    message.writeString(department.DeptName);
}

void readDepartment(TrackerMessage &message, Department &department)
{
    department.ID = readInt(message);
    message.readString(department.DeptName);
}

void writeEmployee(TrackerMessage &message, Employee &employee)
{
    writeEmployeeFields(message, employee);
    writeInt(message, employee.IsWorking);
    employee.loadTemplates();
    // Only the loading matters here; the photo is fetched again, without loading, when it is
    // written.
    employee.getAvatar(true);
    writeHeldIrisesAndPhoto(message, employee);
}

void writeEmployeeFields(TrackerMessage &message, const Employee &employee)
{
    message.writeString(employee.EmployeeID);
    message.writeString(employee.FirstName);
    message.writeString(employee.LastName);
    message.writeString(employee.Password);
    writeTime(message, employee.Birthday);
    writeTime(message, employee.StartedDay);
    writeInt(message, employee.IsActive);
    message.writeString(employee.HomePhone);
    message.writeString(employee.CellPhone);
    message.writeString(employee.EmergencyPhone);
    message.writeString(employee.Email);
    message.writeString(employee.Address);
    writeInt(message, employee.DeptID);
    writeInt(message, employee.AutoID);
    message.writeString(employee.Salt);
    writeInt(message, employee.UsePassw);
}

void writeHeldIrisesAndPhoto(TrackerMessage &message, Employee &employee)
{
    std::vector<IrisTemplate> templates;
    employee.getTemplates(&templates);
    // Each template is written in full after its count; the reader bounds this count by the bytes
    // left.
    writeInt(message, int(templates.size()));
    for (const IrisTemplate &irisTemplate : templates)
        writeTemplate(message, irisTemplate);

    const AvatarData *photo = employee.getAvatar(false);
    const int photoLength = photo->getLength();
    // A length of 0 stands alone with no blob after it, which is where readPhoto stops.
    writeInt(message, photoLength);
    if (photoLength > 0)
        message.writeBytes(photo->getData(), photoLength);
}

void readEmployee(TrackerMessage &message, Employee &employee)
{
    message.readString(employee.EmployeeID);
    message.readString(employee.FirstName);
    message.readString(employee.LastName);
    message.readString(employee.Password);
    employee.Birthday = readLocalDate(message);
    employee.StartedDay = readLocalDate(message);
    employee.IsActive = readInt(message);
    message.readString(employee.HomePhone);
    message.readString(employee.CellPhone);
    message.readString(employee.EmergencyPhone);
    message.readString(employee.Email);
    message.readString(employee.Address);
    employee.DeptID = readInt(message);
    employee.AutoID = readInt(message);
    message.readString(employee.Salt);
    employee.UsePassw = readInt(message);
    // IsWorking comes after UsePassw, matching writeEmployee, which writes it after
    // writeEmployeeFields.
    employee.IsWorking = readInt(message);

    const int templateCount = readInt(message);
    // Every template takes at least MIN_TEMPLATE_BYTES (20) bytes. With 100 bytes unread, at most
    // 5 can fit, so a count of 1,000,000 is rejected here before reserve allocates for it.
    if (templateCount < 0 || templateCount > message.unreadSize() / MIN_TEMPLATE_BYTES)
        throw RetExcept(MESSAGE_READ_FAILED);
    std::vector<IrisTemplate> templates;
    templates.reserve(size_t(templateCount));
    for (int i = 0; i < templateCount; ++i)
        templates.push_back(readTemplate(message));
    // With a count of 0 the record's templates are left untouched.
    if (templateCount > 0)
        employee.setTemplates(templates);

    // The photo is the last field, so the read position ends after the whole record.
    readPhoto(message, employee);
}

void writeAttendanceEvent(TrackerMessage &message, const AttendanceEvent &event)
{
    writeInt(message, event.ID);
    writeTime(message, event.EventTime);
    writeInt(message, event.EventType);
    message.writeString(event.Hash);
    message.writeString(event.EmployeeID);
    writeInt(message, event.IsEdited);
    message.writeString(event.EmployeeName);
    message.writeString(event.DeptName);
    writeInt(message, event.IsActive);
}

void readAttendanceEvent(TrackerMessage &message, AttendanceEvent &event)
{
    event.ID = readInt(message);
    event.EventTime = readLocalTime(message);
    event.EventType = readInt(message);
    message.readString(event.Hash);
    message.readString(event.EmployeeID);
    event.IsEdited = readInt(message);
    message.readString(event.EmployeeName);
    message.readString(event.DeptName);
    event.IsActive = readInt(message);
}

void writeBulletin(TrackerMessage &message, const Bulletin &bulletin)
{
    writeInt(message, bulletin.ID);
    message.writeString(bulletin.Title);
    message.writeString(bulletin.Content);
    writeTime(message, bulletin.CreatedDate);
    writeInt(message, bulletin.IsImportant);
    writeInt(message, bulletin.IsActive);
    writeInt(message, bulletin.Target);
    writeInt(message, bulletin.DeptID);
    writeTime(message, bulletin.StartDate);
    writeTime(message, bulletin.EndDate);
}

void readBulletin(TrackerMessage &message, Bulletin &bulletin)
{
    bulletin.ID = readInt(message);
    message.readString(bulletin.Title);
    message.readString(bulletin.Content);
    bulletin.CreatedDate = readLocalTime(message);
    bulletin.IsImportant = readInt(message);
    bulletin.IsActive = readInt(message);
    bulletin.Target = readInt(message);
    bulletin.DeptID = readInt(message);
    bulletin.StartDate = readLocalTime(message);
    bulletin.EndDate = readLocalTime(message);
}
