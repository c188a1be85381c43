#include "storage/databaseopening.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>

#include "core/datafolder.h"
#include "core/errorhelper.h"
#include "core/fileutil.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/settings.h"
#include "storage/connectionpool.h"
#include "storage/connectionstring.h"
#include "storage/databasefileset.h"
#include "storage/dberrors.h"
#include "storage/newlogfiles.h"
#include "storage/programcolumns.h"
#include "storage/sqlitefile.h"
#include "storage/workfile.h"
#include "platform/wholefile.h"

std::string dataFolder;
std::string defaultDatabasePath;

namespace {

bool databaseOpen = false;

constexpr qint64 headerSize = 100;
constexpr int userVersionOffset = 60;
// Every database file begins with these 16 bytes.
constexpr char databaseMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

// Why a file could not be opened, in the user's words.
QString openFailureReason(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QCoreApplication::translate("DatabaseOpening", "it does not exist");
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("DatabaseOpening", "permission denied");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

[[noreturn]] void throwOpenFailure(const std::string &path, int error)
{
    throwRuntimeError(ErrorHelper::getErrorMessage(VKR_DB_OPEN_FAILED)
                      + QCoreApplication::translate("DatabaseOpening", " Location: ") + QString::fromStdString(path)
                      + QCoreApplication::translate("DatabaseOpening", " (%1)").arg(openFailureReason(error)));
}

[[noreturn]] void throwNotRegularFile(const std::string &path)
{
    throw std::runtime_error(databaseOpeningFailureText(
        path, 0, QCoreApplication::translate("DatabaseOpening", "it is not a regular file")));
}

// Opening a pipe waits for a writer, and a device or a folder is no
// database either: only a regular file (or a link to one) is opened. A path
// that cannot be looked at is left to the opening, which says why.
void requireRegularFile(const std::string &path)
{
    std::error_code error;
    const auto type = std::filesystem::status(path, error).type();
    if (error || type == std::filesystem::file_type::regular)
        return;
    throwNotRegularFile(path);
}

std::string textNaming(const char *source, const std::string &path)
{
    return QCoreApplication::translate("DatabaseOpening", source).arg(QString::fromStdString(path)).toStdString();
}

// SQLite reads a declared type without regard to letter case.
std::string upperCaseType(std::string type)
{
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
    return type;
}

} // namespace

void throwReadFailure(const std::string &path, const std::runtime_error &failure)
{
    const auto *fileError = dynamic_cast<const DatabaseFileError *>(&failure);
    const QString reason = QString::fromStdString(fileError ? fileError->reason() : std::string(failure.what()));
    throw std::runtime_error(databaseOpeningFailureText(path, fileError ? fileError->code() : 0, reason));
}

UnusableDatabase::UnusableDatabase(unsigned code, const std::string &text, const std::string &path)
    : RetExcept(code, text)
    , m_path(path)
{
}

DamagedDatabase::DamagedDatabase(const std::string &path)
    : UnusableDatabase(VKR_DB_CORRUPTED, textNaming("The database file \"%1\" is damaged.", path), path)
{
}

ForeignDatabase::ForeignDatabase(const std::string &path)
    : UnusableDatabase(VKR_DB_VERSION_NOT_SUPPORTED,
                       textNaming("The database file \"%1\" is not a database of this version of Kestravion.", path),
                       path)
{
}

void resolveDatabasePath()
{
    dataFolder = dataFolderPath().toStdString();
    defaultDatabasePath = dataFolder + "default.sqlite";

    std::lock_guard lock(settingsMutex());
    settingsFilePath = dataFolder + settingsFileName;
    // What saves and restores that were killed left beside the files goes.
    removeLeftoverFiles(QString::fromStdString(settingsFilePath));
    loadAppSettings();
    if (!fileExists(databaseFullPath.c_str())) {
        databaseFullPath = defaultDatabasePath;
        // Found again at the next start where the file keeps the old path;
        // the failure is in the log.
        saveAppSettings();
    }
    removeStoppedWorkFile(QString::fromStdString(databaseFullPath + restoringSuffix));
}

void readDatabasePathSetting(std::string *out)
{
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    std::lock_guard lock(settingsMutex());
    if (databaseFullPath.empty())
        loadSettings(dataFolder + settingsFileName);
    *out = databaseFullPath;
}

void readSchemaVersion(const std::string &path, int *version)
{
    if (!version)
        throw RetExcept(VKR_INVALID_PARAMETER);
    requireRegularFile(path);
    // Not blocking: a pipe put at the path after the look above is read as
    // empty instead of waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throwOpenFailure(path, errno);
    QByteArray header(headerSize, '\0');
    struct stat info;
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const ssize_t got = regular ? ::pread(fd, header.data(), std::size_t(headerSize), 0) : 0;
    ::close(fd);
    if (!regular)
        throwNotRegularFile(path);
    header.truncate(got > 0 ? qsizetype(got) : 0);
    // Too short for a database, or not one at all: offered for repair as a
    // damaged database would be.
    if (header.size() < headerSize || !header.startsWith(QByteArrayView(databaseMagic, sizeof databaseMagic)))
        throw DamagedDatabase(path);
    const auto byte = [&header](int i) { return static_cast<unsigned>(static_cast<unsigned char>(header[i])); };
    *version = static_cast<int>(byte(userVersionOffset) << 24 | byte(userVersionOffset + 1) << 16
                                | byte(userVersionOffset + 2) << 8 | byte(userVersionOffset + 3));
}

void checkSchemaVersion(const std::string &path, bool *needsUpgrade)
{
    if (needsUpgrade)
        *needsUpgrade = false;
    int version = -1;
    readSchemaVersion(path, &version);
    if (version != supportedSchemaVersion)
        throw ForeignDatabase(path);
}

void checkDatabaseIntegrity(const std::string &path)
{
    std::string problem;
    try {
        problem = integrityCheckDatabaseFile(path);
    } catch (const std::runtime_error &failure) {
        throwReadFailure(path, failure);
    }
    if (!problem.empty())
        throw DamagedDatabase(path);
}

namespace {

// forUse: the program is about to write to the file (see
// checkDatabaseFileForUse).
void checkFile(const std::string &path, bool forUse)
{
    bool needsUpgrade = false;
    checkSchemaVersion(path, &needsUpgrade);
    if (forUse) {
        try {
            prepareDatabaseFileForUse(path);
        } catch (const std::runtime_error &failure) {
            throwReadFailure(path, failure);
        }
    }
    checkDatabaseIntegrity(path);
    // A sound file whose version number happens to match may still be
    // another program's: every column the program reads and writes must be
    // there, by its name and declared type (the database library reads a
    // value by the type). Further columns stay the file's own.
    std::set<DatabaseColumn> present;
    try {
        for (DatabaseColumn column : tableColumnsOfDatabaseFile(path)) {
            column.type = upperCaseType(column.type);
            present.insert(std::move(column));
        }
    } catch (const std::runtime_error &failure) {
        throwReadFailure(path, failure);
    }
    for (const ProgramColumn &required : programColumns) {
        if (!present.contains({required.table, required.name, upperCaseType(required.type)}))
            throw ForeignDatabase(path);
    }
}

} // namespace

void checkDatabaseFile(const std::string &path)
{
    checkFile(path, false);
}

void checkDatabaseFileForUse(const std::string &path)
{
    checkFile(path, true);
}

void openDatabase(const std::string &path)
{
    requireUsableDatabasePath(path);
    // A refused file keeps nothing new beside it.
    const NewLogFiles logFiles(path);
    try {
        // The pool's first session writes (it turns on the write-ahead log),
        // so a damaged or foreign file must be refused before the pool
        // reaches it.
        checkDatabaseFileForUse(path);
        // Opened here, so a file the pool cannot use is refused by name now.
        openPoolOnFile(path);
    } catch (...) {
        logFiles.removeMadeSince();
        throw;
    }
    databaseOpen = true;
}

int closeDatabase()
{
    return closeAllSessions();
}

bool isDatabaseOpen()
{
    return databaseOpen;
}
