#include "network/unansweredcheckinsfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/eventtype.h"
#include "core/regularfile.h"
#include "platform/wholefile.h"

namespace {

const QString unansweredFormat = QStringLiteral("Kestravion unanswered check-ins");
constexpr int unansweredFormatVersion = 1;
// Far more than one station sees within the time an entry is kept.
constexpr qint64 unansweredFileLimit = 1024 * 1024;
// The data files' shared modes, for a new file.
constexpr mode_t unansweredFileModes = 0660;

bool readStoredCheckIn(const QJsonValue &value, StoredCheckIn *out)
{
    if (!value.isObject())
        return false;
    const QJsonObject entry = value.toObject();
    const QJsonValue employeeId = entry.value(QStringLiteral("employeeId"));
    const QJsonValue eventType = entry.value(QStringLiteral("eventType"));
    const QJsonValue at = entry.value(QStringLiteral("atUtcMs"));
    if (!employeeId.isString() || employeeId.toString().isEmpty() || !eventType.isDouble() || !at.isDouble())
        return false;
    const int type = eventType.toInt(-1);
    if (type != VKR_EVENT_IN && type != VKR_EVENT_OUT)
        return false;
    const QJsonValue owner = entry.value(QStringLiteral("owner"));
    if (!owner.isUndefined() && !owner.isString())
        return false;
    out->employeeId = employeeId.toString().toStdString();
    out->eventType = type;
    out->atUtcMs = qint64(at.toDouble());
    out->owner = owner.toString().toStdString();
    return true;
}

} // namespace

bool readUnansweredCheckInsFile(const QString &path, std::vector<StoredCheckIn> *out)
{
    out->clear();
    // Read without waiting: a pipe at the name is refused at once.
    const RegularFileRead read = readRegularFile(path, unansweredFileLimit);
    if (read.outcome == RegularFileRead::Missing)
        return true;
    if (read.outcome == RegularFileRead::Refused) {
        qWarning("unanswered check-ins: %s cannot be read (%s)", qPrintable(path), qPrintable(read.reason));
        return false;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(read.bytes, &error);
    const QJsonObject root = document.object();
    if (error.error != QJsonParseError::NoError || !document.isObject()
        || root.value(QStringLiteral("format")).toString() != unansweredFormat
        || root.value(QStringLiteral("version")).toInt() != unansweredFormatVersion
        || !root.value(QStringLiteral("checkIns")).isArray())
        return false;
    std::vector<StoredCheckIn> checkIns;
    for (const QJsonValue &value : root.value(QStringLiteral("checkIns")).toArray()) {
        StoredCheckIn checkIn;
        if (!readStoredCheckIn(value, &checkIn))
            return false;
        checkIns.push_back(std::move(checkIn));
    }
    *out = std::move(checkIns);
    return true;
}

bool writeUnansweredCheckInsFile(const QString &path, const std::vector<StoredCheckIn> &checkIns)
{
    QJsonArray entries;
    for (const StoredCheckIn &checkIn : checkIns) {
        entries.append(QJsonObject{
            {QStringLiteral("employeeId"), QString::fromStdString(checkIn.employeeId)},
            {QStringLiteral("eventType"), checkIn.eventType},
            {QStringLiteral("atUtcMs"), double(checkIn.atUtcMs)},
            {QStringLiteral("owner"), QString::fromStdString(checkIn.owner)},
        });
    }
    const QJsonObject root{
        {QStringLiteral("format"), unansweredFormat},
        {QStringLiteral("version"), unansweredFormatVersion},
        {QStringLiteral("checkIns"), entries},
    };
    // The save writes at a link's end: a pipe or a device there is not
    // replaced by a file.
    if (isLinkToNonRegularFile(path)) {
        qWarning("unanswered check-ins: %s is a link to something that is not a regular file", qPrintable(path));
        return false;
    }
    // Only once every byte is on disk does the new file take the name: a
    // full disk leaves the file with the check-ins it held.
    const QString failure =
        writeWholeFile(path, QJsonDocument(root).toJson(QJsonDocument::Compact), modesOf(path, unansweredFileModes));
    if (!failure.isEmpty()) {
        qWarning("unanswered check-ins: %s cannot be written (%s)", qPrintable(path), qPrintable(failure));
        return false;
    }
    return true;
}
