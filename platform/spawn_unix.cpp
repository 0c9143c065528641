#include "platform/spawn.h"

#include <glib.h>

#include <cstdio>
#include <filesystem>

namespace kivo::platform {

std::string CompanionPath(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return name;
  return (self.parent_path() / name).string();
}

bool SpawnCompanion(const std::string& program, const std::vector<std::string>& args) {
  std::vector<gchar*> argv;
  argv.push_back(const_cast<gchar*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<gchar*>(a.c_str()));
  argv.push_back(nullptr);
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib starts the program through an
  // intermediate child that it reaps at once, so the program belongs to init.
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error)) {
    std::fprintf(stderr, "Kivo: cannot start %s: %s\n", program.c_str(), error->message);
    g_error_free(error);
    return false;
  }
  return true;
}

}  // namespace kivo::platform
