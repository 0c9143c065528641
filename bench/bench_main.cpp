// The toolkit up on the display of the run, then the benchmarks.

#include "platform/process.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>

int main(int argc, char** argv) {
  kivo::platform::PrepareProcess();
  benchmark::Initialize(&argc, argv);
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) return 2;
  wxTheApp->CallOnInit();
  kivo::platform::LogToStderr();
  benchmark::RunSpecifiedBenchmarks();
  wxEntryCleanup();
  return 0;
}
