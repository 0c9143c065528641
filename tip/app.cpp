// KivoTip's entry: runs only beside a running clock; the theme name picks
// the skin, "/Option" as second argument the skin editor.

#include "core/prompts.h"
#include "core/translate.h"
#include "platform/endpoint.h"
#include "platform/shared_block.h"
#include "tip/tip_frame.h"
#include "ui/app_base.h"

#include <wx/image.h>
#include <wx/utils.h>

class KivoTipApp : public KivoAppBase {
 public:
  bool OnInit() override {
    kivo::platform::LogToStderr();
    // A text handed over with the start comes from the clock itself, which
    // then may have no endpoint to be found by.
    std::u16string handedOver;
    if (!kivo::platform::TipTextFromEnvironment(handedOver) && !kivo::platform::ClockIsRunning()) {
      kivo::UserPrompts().Message(KivoTr("抱歉，这是Kivo日历时钟的提醒模块，无法独立运行。"),
                                  KivoTr("提示："));
      return false;
    }
    if (argc < 2) {
      kivo::UserPrompts().Message(KivoTr("抱歉，这是Kivo日历时钟的提醒模块，无法直接运行。"),
                                  KivoTr("提示："));
      return false;
    }
    const bool optionMode = argc >= 3 && argv[2] == "/Option";
    // One editor per user; pop-ups are not limited.
    if (optionMode && !TakeUserLock("KivoTipOption-%s")) return false;
    wxInitAllImageHandlers();
    auto* frame = new KivoTipFrame(nullptr, argv[1], optionMode, wxID_ANY);
    // A pop-up does not take the keyboard from the window the user types in;
    // the editor is asked for and takes it.
    if (optionMode)
      frame->Show(true);
    else
      frame->ShowWithoutActivating();
    SetTopWindow(frame);
    return true;
  }
};

KIVO_IMPLEMENT_APP(KivoTipApp)
