#pragma once
// The mono test peer: builds a C# program with mcs and runs it. Tests skip when
// mono (mono-mcs, mono-runtime) is not installed.
#include <string>

namespace TestSupport {

// Runs a shell command; its standard output, with the exit status in `status`.
std::string Shell(const std::string& command, int& status);
bool MonoAvailable();
// Compiles `source` into `folder`/`exeName` (once per process for the same output).
// Returns the program's path, or empty with the compiler's output in `error`.
std::string BuildMonoProgram(const std::string& source, const std::string& folder, const std::string& exeName,
                             std::string& error);

}  // namespace TestSupport
