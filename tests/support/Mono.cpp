#include "tests/support/Mono.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>

namespace TestSupport {

std::string Shell(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  status = ::pclose(pipe);
  return out;
}

bool MonoAvailable() {
  int status = 0;
  Shell("command -v mcs >/dev/null 2>&1 && command -v mono >/dev/null 2>&1", status);
  return status == 0;
}

std::string BuildMonoProgram(const std::string& source, const std::string& folder, const std::string& exeName,
                             std::string& error) {
  static std::map<std::string, std::pair<std::string, std::string>> built;  // path -> (exe, error)
  const std::string path = folder + "/" + exeName;
  auto found = built.find(path);
  if (found == built.end()) {
    // Test processes run in parallel: each compiles in a folder of its own (the
    // assembly name comes from the file name, so the name stays) and renames the
    // result into place, so no process ever runs a half-written program.
    const std::string own = folder + "/build-" + std::to_string(::getpid());
    std::filesystem::create_directories(own);
    int status = 0;
    std::string out = Shell("mcs -nologo -out:'" + own + "/" + exeName + "' '" + source + "' 2>&1", status);
    std::error_code ec;
    if (status == 0) std::filesystem::rename(own + "/" + exeName, path, ec);
    if (ec) {
      status = -1;
      out = "cannot move the program into place: " + ec.message();
    }
    std::filesystem::remove_all(own, ec);
    found = built.emplace(path, status == 0 ? std::make_pair(path, std::string()) : std::make_pair(std::string(), out))
                .first;
  }
  error = found->second.second;
  return found->second.first;
}

}  // namespace TestSupport
