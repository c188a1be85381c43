#pragma once

#include <string>
#include <vector>

#include "simcamera.h"
#include "simport.h"

// The simulator process: the camera on its terminal, and a control socket
// through which tests present subjects, inject faults and read the log.
class Simulator
{
public:
    struct Options
    {
        SimCamera::Settings camera;
        bool serial = false;          // print the terminal instead of creating a folder entry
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
    std::string nodeName() const;
    bool openControlSocket(std::string *errorText);
    void serveControl(int fd);
    void readLine();
    void writeDue();
    std::string logText() const;

    Options m_options;
    SimCamera m_camera;
    SimPort m_port;
    int m_controlListener = -1;
    std::vector<int> m_controlClients;
    std::vector<std::string> m_controlInput;
    bool m_quit = false;
};
