/*
 * Runs the camera simulator in one poll loop. Each round it lists the serial terminal or the USB
 * driver node with its client, the control listener and every control client. It waits until a
 * descriptor is ready or the camera's next answer is due, then serves whatever fired. Control
 * clients send newline-ended text commands that control applies to the shared SimCamera or
 * SimDriver, and each command gets one reply line or a log ending in "end".
 */
#include "simulator.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "camera/kit/cameranodes.h"
#include "camera/kit/kesatypes.h"

namespace {

// Written only by the signal handler and read by the loop.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

std::string hex(const std::vector<uint8_t> &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

uint32_t number(const std::string &text)
{
    // Base 0 accepts decimal, 0x hex or leading-0 octal. A non-number throws, which control
    // reports as a bad argument.
    return static_cast<uint32_t>(std::stoul(text, nullptr, 0));
}

} // namespace

// m_camera is declared before m_driver, so it exists when the driver takes its reference.
Simulator::Simulator(const Options &options)
    : m_options(options)
    , m_camera(options.camera)
    , m_driver(m_camera, options.driverVersion)
{
}

Simulator::~Simulator()
{
    // Port and driver unplug themselves in their own destructors; only the control sockets need
    // closing here.
    for (int fd : m_controlClients)
        ::close(fd);
    if (m_controlListener >= 0) {
        ::close(m_controlListener);
        ::unlink(m_options.controlPath.c_str());
    }
}

std::string Simulator::nodePath() const
{
    char name[64];
    // Vendor id, model and process id make the node name differ between running simulators.
    std::snprintf(name, sizeof name, "camera-vid_%04x-pid_%04x-%d", KESA_VENDOR_ID, m_camera.model(),
                  static_cast<int>(::getpid()));
    return cameraNodeFolder() + "/" + name;
}

bool Simulator::plug(std::string *errorText)
{
    // The camera's line is reset on every plug, and only one of terminal and driver node is
    // created, chosen by the serial option.
    m_camera.resetLine();
    return m_options.serial ? m_port.plug(errorText) : m_driver.plug(nodePath(), errorText);
}

void Simulator::unplug()
{
    m_port.unplug();
    m_driver.unplug();
}

// The terminal of a serial camera, the driver's node of a USB one.
std::string Simulator::plugPath() const
{
    return m_options.serial ? m_port.terminalPath() : m_driver.nodePath();
}

bool Simulator::openControlSocket(std::string *errorText)
{
    if (m_options.controlPath.empty())
        return true;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs room for the terminating NUL, hence >=.
    if (m_options.controlPath.size() >= sizeof address.sun_path) {
        *errorText = "control path too long";
        return false;
    }
    std::strcpy(address.sun_path, m_options.controlPath.c_str());
    ::unlink(m_options.controlPath.c_str());
    m_controlListener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_controlListener < 0 || ::bind(m_controlListener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_controlListener, 4) != 0) {
        *errorText = "cannot listen on " + m_options.controlPath + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

int Simulator::run()
{
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    std::signal(SIGHUP, requestStop);
    // Ignored so that a write to a vanished peer fails with EPIPE instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::string errorText;
    if (!openControlSocket(&errorText) || !plug(&errorText)) {
        std::fprintf(stderr, "kestravion_camerasim: %s\n", errorText.c_str());
        return 1;
    }
    // The first stdout line names the plug kind and path. It is flushed at once so a reader of the
    // pipe gets it without waiting for exit.
    std::printf("%s %s\n", m_options.serial ? "serial" : "node", plugPath().c_str());
    std::fflush(stdout);

    while (!stopRequested && !m_quit) {
        // Rebuilt each round because plugging, connections and due output change between rounds;
        // driverAt, controlAt and clientsAt remember where each group starts.
        std::vector<pollfd> fds;
        const auto now = SimCamera::Clock::now();
        auto wake = SimCamera::Clock::time_point::max();
        if (m_port.isPlugged()) {
            short events = POLLIN;
            // POLLOUT only while answers are due; otherwise the loop wakes at the next due time
            // instead of spinning.
            if (m_camera.hasDueOutput(now))
                events |= POLLOUT;
            fds.push_back({m_port.fd(), events, 0});
            if (m_camera.hasOutput() && !m_camera.hasDueOutput(now))
                wake = m_camera.nextDue();
        }
        const std::size_t driverAt = fds.size();
        if (m_driver.isPlugged()) {
            // pump both moves answers and returns the wake time. Port and driver are never plugged
            // together, so assigning loses no port time.
            wake = m_driver.pump(now);
            fds.push_back({m_driver.listenerFd(), POLLIN, 0});
            if (m_driver.clientFd() >= 0)
                fds.push_back({m_driver.clientFd(), static_cast<short>(POLLIN | (m_driver.hasReplies() ? POLLOUT : 0)), 0});
        }
        const std::size_t controlAt = fds.size();
        if (m_controlListener >= 0)
            fds.push_back({m_controlListener, POLLIN, 0});
        const std::size_t clientsAt = fds.size();
        for (int fd : m_controlClients)
            fds.push_back({fd, POLLIN, 0});

        int timeoutMs = 1000;
        if (wake != SimCamera::Clock::time_point::max()) {
            auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count();
            // One millisecond is added because the cast truncates: due in 2.4 ms gives 2, so the
            // wait is 3 and never ends early. Past due gives 0, and the cap bounds each wait to a
            // second.
            timeoutMs = static_cast<int>(std::clamp<long long>(wait + 1, 0, 1000));
        }
        if (::poll(fds.data(), fds.size(), timeoutMs) < 0) {
            // A signal interrupts poll; the loop top then sees stopRequested.
            if (errno == EINTR)
                continue;
            return 1;
        }
        if (m_port.isPlugged()) {
            if (fds[0].revents & POLLIN)
                readLine();
            if (m_port.isPlugged() && (fds[0].revents & POLLOUT))
                writeDue();
        }
        if (m_driver.isPlugged())
            serveDriver(fds, driverAt);
        if (m_controlListener >= 0 && (fds[controlAt].revents & POLLIN)) {
            // Each control client gets a parallel input buffer; both vectors share indices.
            int client = ::accept4(m_controlListener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                m_controlClients.push_back(client);
                m_controlInput.emplace_back();
            }
        }
        for (std::size_t i = clientsAt; i < fds.size(); ++i) {
            // POLLHUP and POLLERR are served too, so the read sees the close and the client is
            // removed.
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                serveControl(fds[i].fd);
        }
    }
    unplug();
    return 0;
}

void Simulator::serveDriver(const std::vector<pollfd> &fds, std::size_t at)
{
    const int client = m_driver.clientFd();
    // The slot after the listener is the driver client only if a client was listed at poll time;
    // otherwise it is the control listener or past the end.
    if (client >= 0 && at + 1 < fds.size() && fds[at + 1].fd == client) {
        if (fds[at + 1].revents & (POLLIN | POLLHUP | POLLERR))
            m_driver.readClient();
        // Pumping after the read lets a new read be answered from bytes already waiting, and
        // writeClient sends what that produced.
        m_driver.pump(SimCamera::Clock::now());
        m_driver.writeClient();
    }
    if (fds[at].revents & POLLIN)
        m_driver.accept();
    // Run again after accept so a new holder's greeting goes out this round.
    m_driver.pump(SimCamera::Clock::now());
    m_driver.writeClient();
}

void Simulator::readLine()
{
    uint8_t bytes[65536];
    ssize_t n = ::read(m_port.fd(), bytes, sizeof bytes);
    // End of stream and errors are ignored; the line stays plugged.
    if (n > 0)
        m_camera.receive(bytes, static_cast<std::size_t>(n));
}

void Simulator::writeDue()
{
    // Whatever the terminal does not take now stays queued in front.
    std::vector<uint8_t> due = m_camera.takeDueOutput(SimCamera::Clock::now());
    std::size_t sent = 0;
    while (sent < due.size()) {
        ssize_t n = ::write(m_port.fd(), due.data() + sent, due.size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            // When the terminal is full, waits up to 100 ms for room; if none comes, writing
            // stops.
            pollfd out{m_port.fd(), POLLOUT, 0};
            ::poll(&out, 1, 100);
            if (!(out.revents & POLLOUT))
                break;
            continue;
        }
        break;
    }
}

void Simulator::serveControl(int fd)
{
    // fd comes from this round's poll list and is erased only here, so it is still in
    // m_controlClients.
    auto at = std::find(m_controlClients.begin(), m_controlClients.end(), fd) - m_controlClients.begin();
    char bytes[4096];
    ssize_t n = ::read(fd, bytes, sizeof bytes);
    if (n <= 0) {
        ::close(fd);
        m_controlClients.erase(m_controlClients.begin() + at);
        m_controlInput.erase(m_controlInput.begin() + at);
        return;
    }
    std::string &input = m_controlInput[static_cast<std::size_t>(at)];
    input.append(bytes, static_cast<std::size_t>(n));
    std::size_t end;
    // Each complete line gets its reply in order; a partial line stays in the buffer for the next
    // read.
    while ((end = input.find('\n')) != std::string::npos) {
        std::string reply = control(input.substr(0, end));
        input.erase(0, end + 1);
        std::size_t sent = 0;
        // The control socket is blocking, so each write waits until it is taken; writing stops on
        // failure.
        while (sent < reply.size()) {
            ssize_t written = ::write(fd, reply.data() + sent, reply.size() - sent);
            if (written <= 0)
                break;
            sent += static_cast<std::size_t>(written);
        }
    }
}

std::string Simulator::control(const std::string &line)
{
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    std::vector<std::string> args;
    for (std::string arg; words >> arg;)
        args.push_back(arg);
    try {
        // A second word of "left" picks the left eye; anything else, or no second word, picks the
        // right eye.
        if (verb == "subject" && !args.empty()) {
            const bool left = args.size() > 1 && args[1] == "left";
            m_camera.presentSubject(args[0], left ? simtemplate::Left : simtemplate::Right);
        } else if (verb == "nosubject") {
            m_camera.removeSubject();
        } else if (verb == "quality" && args.size() == 2) {
            // "quality 0x40 80" sets 64 and 80.
            m_camera.setQuality(static_cast<uint8_t>(number(args[0])), static_cast<uint8_t>(number(args[1])));
        } else if (verb == "distance" && args.size() == 1) {
            m_camera.setDistance(std::stof(args[0]));
        } else if (verb == "complete") {
            m_camera.completeCapture();
        } else if (verb == "abort") {
            m_camera.abortCapture();
        } else if (verb == "fail" && args.size() == 1) {
            m_camera.setFault(SimCamera::Fault::Status, number(args[0]));
        } else if (verb == "silent") {
            m_camera.setFault(SimCamera::Fault::Silent);
        } else if (verb == "short") {
            m_camera.setFault(SimCamera::Fault::Short);
        } else if (verb == "echo" && args.size() == 1) {
            m_camera.setFault(SimCamera::Fault::Echo, number(args[0]));
        } else if (verb == "truncate" && args.size() == 1) {
            m_camera.setFault(SimCamera::Fault::Truncate, number(args[0]));
        } else if (verb == "miscount") {
            m_camera.setFault(SimCamera::Fault::Miscount);
        } else if (verb == "oversize") {
            m_camera.setFault(SimCamera::Fault::Oversize);
        } else if (verb == "stall") {
            m_camera.setFault(SimCamera::Fault::Stall);
        } else if (verb == "badinfo" && args.size() == 1) {
            m_camera.setBadInformationBlock(args[0] == "on");
        } else if (verb == "ignore") {
            std::set<uint16_t> commands;
            for (const std::string &arg : args)
                commands.insert(static_cast<uint16_t>(number(arg)));
            m_camera.setIgnoredCommands(commands);
        } else if (verb == "unplug") {
            // The loop and control socket keep running; "replug" creates the plug again and
            // returns its path.
            unplug();
        } else if (verb == "replug") {
            std::string errorText;
            if (!plug(&errorText))
                return "error " + errorText + "\n";
            return "ok " + plugPath() + "\n";
        } else if (verb == "model" && args.size() == 1) {
            m_camera.setModel(static_cast<uint16_t>(number(args[0])));
        } else if (verb == "firmware" && args.size() == 1) {
            m_camera.setFirmware(number(args[0]));
        } else if (verb == "halt") {
            m_driver.halt();
        } else if (verb == "busy" && args.size() == 1) {
            m_camera.setBusyRounds(static_cast<int>(number(args[0])));
        } else if (verb == "log") {
            return logText();
        } else if (verb == "driverlog") {
            return driverLogText();
        } else if (verb == "clearlog") {
            m_camera.clearLog();
            m_driver.clearLog();
        } else if (verb == "quit") {
            // The loop finishes its current round and then unplugs.
            m_quit = true;
        } else {
            return "error unknown command: " + line + "\n";
        }
    } catch (const std::logic_error &) { // stoul, stof: not a number
        return "error bad argument: " + line + "\n";
    }
    return "ok\n";
}

// One line per request, oldest first, then "end".
std::string Simulator::logText() const
{
    std::string text;
    char head[128];
    for (const SimCamera::LogEntry &entry : m_camera.log()) {
        // The command prints as four hex digits and the magic as eight; restZero shows as zero or
        // dirty.
        std::snprintf(head, sizeof head, "cmd=0x%04x magic=0x%08x total=%u rest=%s data=%u answers=%d params=",
                      entry.command, entry.magic, entry.totalLength, entry.restZero ? "zero" : "dirty",
                      entry.dataLength, entry.answers);
        text += head + hex(entry.parameters) + "\n";
    }
    return text + "end\n";
}

// One line per call of the USB driver, oldest first, then "end".
std::string Simulator::driverLogText() const
{
    std::string text;
    for (const std::string &line : m_driver.log())
        text += line + "\n";
    return text + "end\n";
}
