#pragma once
// Runs the game program as a user would, for what it says on standard error and its exit code.
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ProgramRun {
    int exitCode = -1;  // -1: ended by a signal
    std::string errors;
};

// `args` are shell words; standard output is thrown away.
inline ProgramRun runLomirka(const std::string& args) {
    std::string command = std::string(LOMIRKA_BINARY_DIR) + "/lomirka " + args + " 2>&1 >/dev/null";
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char chunk[512];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) run.errors.append(chunk, n);
    int status = ::pclose(pipe);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

// `args` are shell words; what the program writes on standard output (errors are thrown away).
// `environment` are variables set for the run ("NAME=value ...").
inline std::string lomirkaOutput(const std::string& args, const std::string& environment = "") {
    std::string command =
        environment + " " + std::string(LOMIRKA_BINARY_DIR) + "/lomirka " + args + " 2>/dev/null";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
    ::pclose(pipe);
    return out;
}
