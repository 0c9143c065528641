/*
 * Each call runs the command held in an environment variable as a child process and blocks until
 * it ends. Pointer calls pass back whether it succeeded; the screenshot travels as a PNG through a
 * temporary folder.
 */
#include "tests/support/compositor_probe.h"

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kivo::test {
namespace {

// Runs the runner's command with arguments, without a shell in between.
bool Run(const char* variable, const std::vector<std::string>& args) {
  const char* command = std::getenv(variable);
  if (!command || !*command) return false;
  // The variable's whole value becomes the program path: execv neither splits it at spaces nor
  // searches PATH.
  std::vector<std::string> all{command};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of all, which must stay unchanged until execv.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string Compositor() {
  const char* name = std::getenv("KIVO_TEST_COMPOSITOR");
  return name ? name : "";
}

kivo::Picture CompositorShot() {
  // A writable array, since mkdtemp replaces the X's in place.
  char folder[] = "/tmp/kivo-shot-XXXXXX";
  if (!mkdtemp(folder)) return {};
  const std::string path = std::string(folder) + "/shot.png";
  kivo::Picture shot;
  if (Run("KIVO_TEST_SHOT", {path})) shot = kivo::Picture::LoadPng(path);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return shot;
}

bool PointerMove(int x, int y) {
  return Run("KIVO_TEST_POINTER", {"move", std::to_string(x), std::to_string(y)});
}

bool PointerPress(int button) {
  return Run("KIVO_TEST_POINTER", {"press", std::to_string(button)});
}

bool PointerRelease(int button) {
  return Run("KIVO_TEST_POINTER", {"release", std::to_string(button)});
}

bool PointerClick(int button) {
  return Run("KIVO_TEST_POINTER", {"click", std::to_string(button)});
}

}  // namespace kivo::test
