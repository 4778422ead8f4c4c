#pragma once
// Runs a program through the shell as a test would from a terminal, with nothing on its input.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

/// Runs program with arguments (prefix goes before it: variables), its stdout and stderr into
/// logFile and from there into output. A run that does not end in a minute is killed. Returns the
/// exit status, -1 when it did not exit.
inline int runProgram(const std::string& program, const std::string& arguments, const std::string& logFile,
                      std::string& output, const std::string& prefix = "") {
    const std::string command =
        prefix + " timeout -s KILL 60 " + program + " " + arguments + " > '" + logFile + "' 2>&1 < /dev/null";
    const int status = std::system(command.c_str());
    std::ifstream in(logFile, std::ios::binary);
    output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
