#pragma once

#include <string>
#include <vector>

#include "simcamera.h"
#include "simdriver.h"
#include "simport.h"

// The simulator process: the camera behind its driver's node in the camera
// folder (or on a serial terminal), and a control socket through which tests
// present subjects, inject faults and read the logs.
class Simulator
{
public:
    struct Options
    {
        SimCamera::Settings camera;
        bool serial = false;          // print the terminal instead of creating a folder entry
        uint32_t driverVersion = 0x30100;
        std::string controlPath;      // Unix socket for control; none when empty
    };

    explicit Simulator(const Options &options);
    ~Simulator();

    // Runs until SIGINT, SIGTERM or the control command "quit"; the exit code.
    int run();

    // One control line; the reply ends with a newline.
    std::string control(const std::string &line);

private:
    bool plug(std::string *errorText);
    void unplug();
    std::string plugPath() const;
    std::string nodePath() const;
    bool openControlSocket(std::string *errorText);
    void serveControl(int fd);
    void readLine();
    void writeDue();
    // One round of the USB camera: its driver node, the connection and the
    // answers due; the time it wants to run again.
    void serveDriver(const std::vector<struct pollfd> &fds, std::size_t at);
    std::string logText() const;
    std::string driverLogText() const;

    Options m_options;
    SimCamera m_camera;
    SimPort m_port;
    SimDriver m_driver;
    int m_controlListener = -1;
    std::vector<int> m_controlClients;
    std::vector<std::string> m_controlInput;
    bool m_quit = false;
};
