// KivoClock's entry: the command line for scripts, else one clock per user,
// then the clock window.

#include "clock/clock_frame.h"
#include "clock/command_line.h"
#include "core/atomic_file.h"
#include "core/prompts.h"
#include "core/translate.h"
#include "platform/autostart.h"
#include "ui/app_base.h"

#include <wx/image.h>
#include <wx/utils.h>

#include <filesystem>
#include <string_view>

namespace {
// The running clock answers at once unless its event loop is stuck.
constexpr int kShowTimeoutMs = 5000;

bool EndsWithNoCase(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  for (size_t i = 0; i < ending.size(); ++i) {
    char c = name[name.size() - ending.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ending[i]) return false;
  }
  return true;
}

// What saves killed part-way left behind: the temporary files beside the
// settings, the theme files (skins, and pictures and music copied in) and
// the autostart entry.
void RemoveStaleSaves() {
  kivo::RemoveStaleTemporaries(".", [](std::string_view target) { return target == "KivoConfig.ini"; });
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("Skin", error)) {
    if (!entry.is_directory(error) || entry.is_symlink(error)) continue;
    kivo::RemoveStaleTemporaries(entry.path().string(), [](std::string_view target) {
      return EndsWithNoCase(target, ".xml") || EndsWithNoCase(target, ".png") ||
             EndsWithNoCase(target, ".mp3");
    });
  }
  const std::string entry = kivo::platform::AutorunEntryPath();
  const std::string name = entry.substr(entry.rfind('/') + 1);
  kivo::RemoveStaleTemporaries(kivo::platform::AutostartFolder(),
                               [&](std::string_view target) { return target == name; });
}

}  // namespace

class KivoClockApp : public KivoAppBase {
 public:
  bool OnInit() override {
    kivo::platform::LogToStderr();
    if (!TakeUserLock("KivoClock-%s")) {
      // Without a tray the running clock's menu may be out of reach (hidden
      // or click-through): that clock brings it back.
      kivo::platform::AskClockToShow(kShowTimeoutMs);
      kivo::UserPrompts().Message(KivoTr("Kivo日历时钟已启动。"));
      return false;
    }
    RemoveStaleSaves();
    wxInitAllImageHandlers();
    auto* frame = new KivoClockFrame(nullptr, wxID_ANY);
    g_clockFrame = frame;
    frame->Show(true);
    SetTopWindow(frame);
    return true;
  }
};

wxIMPLEMENT_APP_NO_MAIN(KivoClockApp);

int main(int argc, char** argv) {
  // Before the toolkit starts: a script's command needs no display and must
  // not meet the running clock's lock.
  if (kivo::WantsCommandLine(argc, argv)) return kivo::RunCommandLine(argc, argv);
  kivo::platform::PrepareProcess();
  return wxEntry(argc, argv);
}
