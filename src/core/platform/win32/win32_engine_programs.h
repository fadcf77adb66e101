#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kivo::platform::win32 {

// Starts `program` with `arguments` in `workingFolder` without waiting: no shell, no window, no inherited
// handles. The PID, or nothing with the reason in `error`.
std::optional<std::uint32_t> startProgram(const std::wstring &program, const std::vector<std::wstring> &arguments,
                                          const std::wstring &workingFolder, std::wstring *error);

// Whether a process with this PID still runs.
bool isRunning(std::uint32_t pid);

// The full path of the executable a running process was started from; nothing when it cannot be read.
std::optional<std::wstring> executablePathOf(std::uint32_t pid);

// Two Windows paths name the same file: case and separator style do not matter.
bool samePath(const std::wstring &left, const std::wstring &right);

enum class StopResult { stopped, alreadyGone, refused, failed };

// Ends `pid` only when its executable is `program`; waits at most `waitMs` for the end.
StopResult stopProcess(std::uint32_t pid, const std::wstring &program, std::wstring *error,
                       unsigned long waitMs = 5000);

// The running processes whose executable is `program`.
std::vector<std::uint32_t> processesOf(const std::wstring &program);

// A program run to its end with its standard output and standard error captured.
class CapturedProcess {
public:
    CapturedProcess() = default;
    ~CapturedProcess();
    CapturedProcess(const CapturedProcess &) = delete;
    CapturedProcess &operator=(const CapturedProcess &) = delete;

    bool start(const std::wstring &program, const std::vector<std::wstring> &arguments,
               const std::wstring &workingFolder, std::wstring *error);
    // Takes what the pipes hold so far, so a talkative program never blocks on a full pipe.
    void drain();
    // Waits at most `milliseconds`; true once it ended.
    bool wait(unsigned long milliseconds);
    void kill();
    // The exit code once it ended.
    unsigned long exitCode() const;
    // Everything written, decoded from the console code page; read once it ended.
    std::wstring output();
    std::wstring errorOutput();

private:
    void *m_process = nullptr;
    void *m_output = nullptr;
    void *m_error = nullptr;
    std::string m_outputBytes;
    std::string m_errorBytes;
};

// `name` in `folder`, with one backslash between them.
std::wstring joinPath(const std::wstring &folder, const std::wstring &name);
// The folder part of a full file path.
std::wstring folderOf(const std::wstring &path);
// The system's ProgramData folder; empty when it cannot be found.
std::wstring programDataFolder();

// Where the engine's programs and data live, derived from the executable's path and ProgramData.
struct EngineFolders {
    std::wstring assetFolder;
    std::wstring nodeProgram;
    std::wstring relayProgram;
    std::wstring dataFolder;
    std::vector<std::wstring> driverFiles; // left empty here: what the installation ships is listed at run time
};
EngineFolders engineFolders(const std::wstring &executablePath, const std::wstring &programData);

// The adapter driver files (".cat", ".inf", ".sys") the installation ships in `folder`, sorted by name.
std::vector<std::wstring> driverFilesIn(const std::wstring &folder);

} // namespace kivo::platform::win32
