/*
 * Decodes the embedded icon pictures and hands them out either as one bundle of sizes, built on
 * the first request and kept, or as a single bitmap, for which the pictures are decoded afresh on
 * each call. Pictures that fail to load are left out of both.
 */
#include "ui/program_icon.h"

#include "core/embedded_file.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include <vector>

namespace kivo {

extern const EmbeddedFile kProgramIconFiles[];
extern const size_t kProgramIconFilesCount;

namespace {

std::vector<wxImage> IconImages() {
  // LoadFile needs a PNG handler; checking first keeps repeated calls from adding another.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  std::vector<wxImage> images;
  for (size_t i = 0; i < kProgramIconFilesCount; ++i) {
    wxMemoryInputStream in(kProgramIconFiles[i].data, kProgramIconFiles[i].size);
    wxImage image;
    if (image.LoadFile(in, wxBITMAP_TYPE_PNG)) images.push_back(image);
  }
  return images;
}

}  // namespace

wxIconBundle ProgramIcons() {
  // Made once and shared (icons are reference-counted): each window and
  // dialog asking for them would otherwise keep its own copy of every size.
  static const wxIconBundle* const bundle = [] {
    auto* made = new wxIconBundle;
    for (const wxImage& image : IconImages()) {
      wxIcon icon;
      icon.CopyFromBitmap(wxBitmap(image));
      made->AddIcon(icon);
    }
    return made;
  }();
  return *bundle;
}

wxBitmap ProgramIconBitmap(int size) {
  const wxImage* best = nullptr;
  std::vector<wxImage> images = IconImages();
  for (const wxImage& image : images) {
    if (image.GetWidth() < size) continue;
    // The narrowest picture that is wide enough wins: for size 40 and widths 32, 48 and 64 that is
    // 48.
    if (!best || image.GetWidth() < best->GetWidth()) best = &image;
  }
  // With nothing wide enough the last decoded picture is enlarged, which is the largest only while
  // the table ascends.
  if (!best && !images.empty()) best = &images.back();
  if (!best) return wxBitmap();
  if (best->GetWidth() == size) return wxBitmap(*best);
  return wxBitmap(best->Scale(size, size, wxIMAGE_QUALITY_HIGH));
}

}  // namespace kivo
