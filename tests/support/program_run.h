#pragma once
// Runs the game program as a user would, for what it writes on standard output and standard
// error and its exit code.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

struct ProgramRun {
    int exitCode = -1;  // -1: ended by a signal
    std::string output;
    std::string errors;
};

// `args` are shell words; `environment` are variables set for the run ("NAME=value ...").
inline ProgramRun runLomirka(const std::string& args, const std::string& environment = "") {
    char errorsFile[] = "/tmp/lomirka-errors-XXXXXX";
    ProgramRun run;
    int fd = ::mkstemp(errorsFile);
    if (fd < 0) return run;
    ::close(fd);
    std::string command =
        environment + " " + std::string(LOMIRKA_BINARY_DIR) + "/lomirka " + args + " 2>" + errorsFile;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) run.output.append(chunk, n);
        int status = ::pclose(pipe);
        if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    }
    std::ifstream in(errorsFile, std::ios::binary);
    run.errors.assign(std::istreambuf_iterator<char>(in), {});
    ::unlink(errorsFile);
    return run;
}

// `args` are shell words; what the program writes on standard output.
// `environment` are variables set for the run ("NAME=value ...").
inline std::string lomirkaOutput(const std::string& args, const std::string& environment = "") {
    return runLomirka(args, environment).output;
}
