/*
 * Builds and reads the connection strings of the SQLite sessions, and refuses paths that cannot be
 * quoted into one. quotedConnectionString wraps the path in double quotes, and
 * parseConnectionString reads it back through readValue, so isUsableDatabasePath has to hold
 * before a path is quoted.
 */
#include "storage/connectionstring.h"

#include <cstdlib>

#include "core/resultcode.h"
#include "core/retexcept.h"

namespace {

// Reads one value starting at pos and leaves pos after its terminating blank.
std::string readValue(const std::string &text, std::size_t &pos)
{
    // A quoted value runs to the next double quote, or to the end of the text when no quote closes
    // it.
    if (pos < text.size() && text[pos] == '"') {
        const std::size_t start = pos + 1;
        std::size_t close = text.find('"', start);
        if (close == std::string::npos)
            close = text.size();
        std::string value = text.substr(start, close - start);
        // Whatever follows the closing quote up to the next blank is dropped.
        const std::size_t blank = text.find(' ', close);
        pos = blank == std::string::npos ? text.size() : blank + 1;
        return value;
    }
    const std::size_t blank = text.find(' ', pos);
    const std::size_t end = blank == std::string::npos ? text.size() : blank;
    std::string value = text.substr(pos, end - pos);
    pos = blank == std::string::npos ? text.size() : blank + 1;
    return value;
}

} // namespace

ConnectionSettings parseConnectionString(const std::string &connectString)
{
    ConnectionSettings settings;
    settings.fileName = connectString;
    if (connectString.find('=') == std::string::npos)
        return settings;

    std::size_t pos = 0;
    while (pos < connectString.size()) {
        // A key runs from pos to the next '='; text after the last value that holds no '=' is
        // ignored.
        const std::size_t equals = connectString.find('=', pos);
        if (equals == std::string::npos)
            break;
        const std::string key = connectString.substr(pos, equals - pos);
        pos = equals + 1;
        const std::string value = readValue(connectString, pos);

        // Example: dbname="C:/My Data/a.db" timeout=3 gives fileName C:/My Data/a.db and
        // timeoutSeconds 3. An unknown key is skipped, and a repeated key keeps its last value,
        // except shared_cache, which stays true once any pair sets it; a timeout that is not a
        // number reads as 0.
        if (key == "dbname" || key == "db")
            settings.fileName = value;
        else if (key == "timeout")
            settings.timeoutSeconds = std::atoi(value.c_str());
        else if (key == "synchronous")
            settings.synchronous = value;
        else if (key == "shared_cache")
            settings.sharedCache = settings.sharedCache || value == "true";
        else if (key == "dbpassword")
            settings.key = value;
    }
    return settings;
}

std::string quotedConnectionString(const std::string &path, bool sharedCache)
{
    std::string text = "dbname=\"" + path + "\"";
    if (sharedCache)
        text += " shared_cache=true";
    text += " timeout=" + std::to_string(foreignLockWaitSeconds);
    return text;
}

bool isUsableDatabasePath(const std::string &path)
{
    if (path.empty())
        return false;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x20 up, other than 0x7f, pass, so the multi-byte characters of UTF-8 paths
        // are kept.
        if (c == '"' || byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

void requireUsableDatabasePath(const std::string &path)
{
    if (!isUsableDatabasePath(path))
        throw RetExcept(VKR_DB_PATH_INVALID);
}
