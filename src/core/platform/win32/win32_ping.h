#pragma once

#include "win32_engine_programs.h"

#include <string>
#include <vector>

namespace kivo::platform::win32 {

// The system folder (System32) whose programs the client runs by full path; empty when it cannot be read.
std::wstring systemFolder();

// One argument quoted so that the C runtime's command-line parser gives it back unchanged.
std::wstring quoteArgument(const std::wstring &argument);

// The program and its arguments as one command line, each part quoted where needed.
std::wstring commandLine(const std::wstring &program, const std::vector<std::wstring> &arguments);

// Text in the given code page (CP_OEMCP for what console programs write into a pipe) as UTF-16.
std::wstring decodeCodePage(const std::string &bytes, unsigned codePage);

// The system's ping: one echo request to an address with a 2000 ms wait for the reply
// ("ping -n 1 -w 2000 <address>"), started from the system folder without a shell and without a window.
class PingProcess {
public:
    // Starts the program; false (with the reason) when it cannot be started.
    bool start(const std::wstring &address, std::wstring *error);
    // Waits at most `milliseconds` for the end; true once it ended.
    bool wait(unsigned long milliseconds) { return m_process.wait(milliseconds); }
    // Ends a process that overran.
    void kill() { m_process.kill(); }
    // The exit code once it ended.
    unsigned long exitCode() const { return m_process.exitCode(); }
    // What it printed on standard output, decoded from the console code page. Read once it ended.
    std::wstring readOutput() { return m_process.output(); }

private:
    CapturedProcess m_process;
};

} // namespace kivo::platform::win32
