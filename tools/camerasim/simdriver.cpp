/*
 * Serves the simulated USB camera's driver link on a Unix stream socket that admits one holder at
 * a time. readClient cuts the byte stream into header-plus-payload requests for handle, whose
 * replies queue in m_out until writeClient sends them. pump moves the camera's answers into
 * m_inPipe and ends the one pending read. Callers run pump and writeClient after each read, and
 * again by the time pump returns.
 */
#include "simdriver.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "camera/kit/cameranodes.h"

using namespace cameradriverlink;
using kesawire::get32;

namespace {

// A request longer than any block the kit sends ends the connection.
constexpr uint32_t kLongestRequest = 32 * 1024 * 1024;

// Creates folder and its missing parents, private to the user.
void makeFolders(const std::string &folder)
{
    // Starting after index 0 skips the root: for "/a/b/c" this makes "/a" and "/a/b", then the
    // last call makes "/a/b/c". Errors, such as a folder that already exists, are ignored.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        ::mkdir(folder.substr(0, slash).c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
}

std::string hex(const SimDriver::Bytes &bytes)
{
    std::string text;
    // Two hex digits and the NUL that snprintf writes.
    char digits[3];
    for (uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        text += digits;
    }
    return text;
}

SimDriver::Bytes header(uint32_t code, uint32_t tag, uint32_t result, uint32_t length)
{
    SimDriver::Bytes bytes(kHeaderSize);
    putHeader(bytes.data(), {code, tag, result, length});
    return bytes;
}

} // namespace

SimDriver::SimDriver(SimCamera &camera, uint32_t driverVersion)
    : m_camera(camera)
    , m_driverVersion(driverVersion)
{
}

SimDriver::~SimDriver()
{
    unplug();
}

bool SimDriver::plug(const std::string &path, std::string *errorText)
{
    // Closes any earlier listener and client, and the unlink below clears a stale node left at
    // path so bind can succeed.
    unplug();
    makeFolders(path.substr(0, path.rfind('/')));
    ::unlink(path.c_str());
    sockaddr_un address;
    int folderFd = -1;
    // A folder descriptor handed back here is closed whether or not binding worked.
    if (!nodeSocketAddress(path, &address, &folderFd)) {
        *errorText = "cannot address " + path;
        return false;
    }
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const bool listening = m_listener >= 0
        && ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::listen(m_listener, 4) == 0;
    // Saved before close can overwrite it, so the message names the socket, bind or listen
    // failure.
    const int error = errno;
    if (folderFd >= 0)
        ::close(folderFd);
    if (!listening) {
        *errorText = "cannot create " + path + ": " + std::strerror(error);
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
        return false;
    }
    m_nodePath = path;
    return true;
}

void SimDriver::unplug()
{
    dropClient();
    if (m_listener >= 0) {
        ::close(m_listener);
        ::unlink(m_nodePath.c_str());
    }
    m_listener = -1;
    m_nodePath.clear();
}

// A pending read is forgotten without a reply.
void SimDriver::dropClient()
{
    if (m_client >= 0)
        ::close(m_client);
    m_client = -1;
    m_in.clear();
    m_out.clear();
    m_read = {};
}

void SimDriver::accept()
{
    int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return;
    // Latecomers get a greeting whose result is EBUSY and are closed at once; a failed send is
    // ignored.
    if (m_client >= 0) {
        // Held by another connection: say so and hang up.
        Bytes greeting = header(kGreeting, 0, EBUSY, 0);
        [[maybe_unused]] ssize_t sent = ::send(fd, greeting.data(), greeting.size(), MSG_NOSIGNAL);
        ::close(fd);
        m_log.push_back("connect result=" + std::to_string(EBUSY));
        return;
    }
    m_client = fd;
    // A new holder finds both pipes empty and the default time-out.
    m_camera.resetLine();
    m_inPipe.clear();
    m_halted = false;
    m_timeoutMs = 0;
    m_out = header(kGreeting, 0, 0, 0);
    m_log.push_back("connect result=0");
}

void SimDriver::readClient()
{
    uint8_t bytes[65536];
    ssize_t n = ::read(m_client, bytes, sizeof bytes);
    // End of stream or a hard error ends the connection; EAGAIN and EINTR leave it open with the
    // buffer unchanged.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        dropClient();
        return;
    }
    if (n < 0)
        return;
    m_in.insert(m_in.end(), bytes, bytes + n);
    // One request per pass: a header, then request.length payload bytes. With a length of 10 and 6
    // payload bytes buffered, it returns and waits for more.
    while (m_client >= 0 && m_in.size() >= kHeaderSize) {
        const Header request = getHeader(m_in.data());
        // A length over 32 MiB is taken as a broken stream.
        if (request.length > kLongestRequest) {
            dropClient();
            return;
        }
        if (m_in.size() < kHeaderSize + request.length)
            return;
        Bytes input(m_in.begin() + kHeaderSize, m_in.begin() + kHeaderSize + request.length);
        m_in.erase(m_in.begin(), m_in.begin() + kHeaderSize + request.length);
        handle(request, input);
    }
}

void SimDriver::writeClient()
{
    // Only the bytes taken are removed. EAGAIN keeps the rest for the next POLLOUT; other failures
    // drop the client, which empties m_out and ends the loop.
    while (m_client >= 0 && !m_out.empty()) {
        ssize_t n = ::send(m_client, m_out.data(), m_out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            m_out.erase(m_out.begin(), m_out.begin() + n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        dropClient();
    }
}

uint32_t SimDriver::timeoutMs() const
{
    // Zero, whether set or never set, means kDefaultTimeoutMs.
    return m_timeoutMs == 0 ? kDefaultTimeoutMs : m_timeoutMs;
}

void SimDriver::reply(const Header &request, uint32_t result, const Bytes &output)
{
    Bytes bytes = header(request.code, request.tag, result, static_cast<uint32_t>(output.size()));
    m_out.insert(m_out.end(), bytes.begin(), bytes.end());
    m_out.insert(m_out.end(), output.begin(), output.end());
}

void SimDriver::handle(const Header &request, const Bytes &input)
{
    if (request.code == kWrite) {
        m_log.push_back("write=" + std::to_string(input.size()) + " result=0");
        m_camera.receive(input.data(), input.size());
        // Writes are accepted whole; the reply word is the byte count.
        reply(request, 0, words({static_cast<uint32_t>(input.size())}));
        return;
    }
    if (request.code == kRead) {
        if (input.size() != 4) {
            reply(request, EINVAL);
            return;
        }
        // The input is the wanted byte count. Pumping at once lets bytes already held answer
        // without waiting.
        m_read = {true, request.tag, get32(input.data()), Clock::now() + std::chrono::milliseconds(timeoutMs())};
        pump(Clock::now());
        return;
    }
    ioControl(request, input);
}

void SimDriver::ioControl(const Header &request, const Bytes &input)
{
    const uint32_t code = request.code;
    auto expects = [&](std::size_t size) {
        if (input.size() == size)
            return true;
        reply(request, EINVAL);
        return false;
    };
    char head[64];
    std::snprintf(head, sizeof head, "ioctl=0x%08x in=", code);
    // Logged before any size check, so rejected calls show too.
    m_log.push_back(head + hex(input));
    if (code == kQueryState) {
        if (expects(4))
            reply(request, 0, words({0}));
    } else if (code == kFirmwareVersion) {
        if (expects(4))
            reply(request, 0, words({m_camera.firmware()}));
    } else if (code == kDriverVersion) {
        if (expects(4))
            reply(request, 0, words({m_driverVersion}));
    } else if (code == kSetTimeout) {
        if (expects(4)) {
            m_timeoutMs = get32(input.data());
            reply(request, 0, words({timeoutMs()}));
        }
    } else if (code == kPortReset) {
        if (expects(0)) {
            m_camera.resetLine();
            m_inPipe.clear();
            m_halted = false;
            reply(request, 0);
        }
    } else if (code >= kPipeControl && code <= kPipeControl + 12 && (code - kPipeControl) % 4 == 0) {
        if (expects(4)) {
            pipeControl((code - kPipeControl) / 4, get32(input.data()));
            reply(request, 0);
        }
    } else if (code == kVendorRequest) {
        if (expects(kVendorRequestInSize)) {
            // Only the busy word is known; other requests read 0.
            const bool busyQuery = input[1] == 2 && input[2] == kBusyRequest;
            Bytes out = words({busyQuery ? m_camera.takeBusyWord() : 0});
            out.push_back(0);
            reply(request, 0, out);
        }
    } else {
        reply(request, ENOTTY);
    }
}

void SimDriver::pipeControl(uint32_t pipe, uint32_t value)
{
    // On pipe 0, abort drops the unread answers and the camera's queued output, and clear-halt
    // resumes moving answers. Pipe 1 only honours abort.
    if (pipe == 0) {
        if (value & kPipeAbort) {
            m_inPipe.clear();
            m_camera.dropOutput();
        }
        if (value & kPipeClearHalt)
            m_halted = false;
    } else if (pipe == 1 && (value & kPipeAbort)) {
        m_camera.dropInput();
    }
}

// count must not exceed m_inPipe's size; bytes not sent stay for the next read.
void SimDriver::endRead(uint32_t count, uint32_t result)
{
    m_log.push_back("read=" + std::to_string(m_read.wanted) + " got=" + std::to_string(count)
                    + " result=" + std::to_string(result));
    const Header request{kRead, m_read.tag, 0, 0};
    reply(request, result, Bytes(m_inPipe.begin(), m_inPipe.begin() + count));
    m_inPipe.erase(m_inPipe.begin(), m_inPipe.begin() + count);
    m_read = {};
}

SimDriver::Clock::time_point SimDriver::pump(Clock::time_point now)
{
    // While halted, a read ends only from bytes already held or by its deadline.
    if (!m_halted) {
        Bytes due = m_camera.takeDueOutput(now);
        m_inPipe.insert(m_inPipe.end(), due.begin(), due.end());
    }
    if (m_read.active) {
        const uint32_t held = static_cast<uint32_t>(m_inPipe.size());
        // Wanting 64: 64 held ends it in full, 20 held with nothing more queued in the camera
        // returns those 20, and none at the deadline gives ETIMEDOUT.
        if (held >= m_read.wanted)
            endRead(m_read.wanted, 0);
        else if (held > 0 && !m_camera.hasOutput())
            endRead(held, 0); // the camera ended its transfer early
        else if (now >= m_read.deadline)
            endRead(held, held > 0 ? 0 : ETIMEDOUT);
    }
    // The earlier of the read deadline and the camera's next answer; max() when nothing waits.
    auto next = Clock::time_point::max();
    if (m_read.active)
        next = m_read.deadline;
    if (!m_halted && m_camera.hasOutput())
        next = std::min(next, m_camera.nextDue());
    return next;
}
