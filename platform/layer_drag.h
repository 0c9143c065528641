#pragma once
// A layer surface dragged by the pointer: compositors run no move loop for
// layer surfaces, so the window follows the pointer itself while the button
// that began the drag is held.

#include <wx/eventfilter.h>

#include <cstdint>
#include <functional>

class wxTopLevelWindow;
struct wl_pointer;
struct zwp_relative_pointer_manager_v1;
struct zwp_relative_pointer_v1;

namespace kivo::platform {

class LayerDrag : public wxEventFilter {
 public:
  // moveTo puts the window's top-left corner at a place in the session's
  // coordinates; letGo is told where the drag ended.
  LayerDrag(wxTopLevelWindow* window, std::function<void(int x, int y)> moveTo,
            std::function<void(int x, int y)> letGo);
  ~LayerDrag() override;
  LayerDrag(const LayerDrag&) = delete;
  LayerDrag& operator=(const LayerDrag&) = delete;

  // From the press of button at (pressX, pressY) in the window, the window's
  // corner then at (fromX, fromY).
  void Begin(int button, int pressX, int pressY, int fromX, int fromY);
  // Stops following, the window left where it is, without letGo.
  void Stop();

  int FilterEvent(wxEvent& event) override;

 private:
  void End();
  void Follow(double dx, double dy);
  static void OnRelativeMotion(void* self, zwp_relative_pointer_v1*, uint32_t, uint32_t, int dx, int dy, int,
                               int);

  wxTopLevelWindow* m_window;
  std::function<void(int, int)> m_moveTo, m_letGo;
  bool m_active = false;
  int m_button = 0;
  int m_pressX = 0, m_pressY = 0, m_fromX = 0, m_fromY = 0;
  // The pointer's way since the press, in the session's units.
  double m_movedX = 0, m_movedY = 0;
  int m_atX = 0, m_atY = 0;
  // The pointer's own motion (the relative-pointer protocol), where the
  // compositor offers it: the places of pointer events in the window are
  // counted from where the window was at the press by some compositors, from
  // where it is now by others.
  zwp_relative_pointer_manager_v1* m_manager = nullptr;
  wl_pointer* m_pointer = nullptr;
  zwp_relative_pointer_v1* m_relative = nullptr;
};

}  // namespace kivo::platform
