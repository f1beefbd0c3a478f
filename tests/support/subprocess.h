#ifndef BROVIN_TESTS_SUPPORT_SUBPROCESS_H_
#define BROVIN_TESTS_SUPPORT_SUBPROCESS_H_

// Runs a program to completion and captures what it wrote.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brovin::test {

struct ProcessResult {
  // The exit status, or 128 + the signal number when a signal ended it.
  int exit_status = -1;
  std::string out;
  std::string err;
  // Set when the program could not be started.
  std::string spawn_error;
};

// Runs `argv` (argv[0] is the program's path) with this process's
// environment changed by `env`: a value sets the variable, std::nullopt
// removes it. Standard input is /dev/null.
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::map<std::string, std::optional<std::string>>& env = {});

}  // namespace brovin::test

#endif  // BROVIN_TESTS_SUPPORT_SUBPROCESS_H_
