#include "fuzz/fuzz_support.h"

#include "core/region.h"

#include <wx/debug.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kivo::fuzz {
namespace {

std::string g_dir;

void RemoveWorkDir() {
  std::error_code ignored;
  if (!g_dir.empty()) std::filesystem::remove_all(g_dir, ignored);
}

void OnWxAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                const wxString& msg) {
  std::fprintf(stderr, "wx assertion %s:%d %s: %s %s\n", file.utf8_string().c_str(), line,
               func.utf8_string().c_str(), cond.utf8_string().c_str(), msg.utf8_string().c_str());
  std::abort();
}

}  // namespace

void EnterWorkDir() {
  if (!g_dir.empty()) return;
  // The programs run with a UTF-8 character type; without it wx converts
  // file names and texts differently from the real thing.
  EnsureUtf8CharacterType();
  // Broken settings make the configuration class complain on every input.
  wxLog::EnableLogging(false);
  // A failed assertion in wx shows a dialog in the programs: a finding.
  wxSetAssertHandler(OnWxAssert);
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kivo-fuzz-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  g_dir = pattern;
  std::filesystem::current_path(g_dir);
  std::atexit(RemoveWorkDir);
}

void WriteInput(const std::string& relativePath, std::string_view bytes) {
  EnterWorkDir();
  const std::filesystem::path path(relativePath);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Check(static_cast<bool>(out.flush()), "the input file can be written");
}

void Check(bool ok, const char* property) {
  if (ok) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

}  // namespace kivo::fuzz
