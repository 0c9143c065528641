// The colour names of skin files against the toolkit's colour database: the
// core knows them without the toolkit, and the two must never drift apart.

#include "core/colour.h"

#include <gtest/gtest.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <array>
#include <map>
#include <string>

namespace {

// The database offers no way to list its names; its table is reached through
// the one sanctioned loophole for private members (an explicit instantiation
// may name them).
using ColourMap = wxStringToColourHashMap* wxColourDatabase::*;
ColourMap TableOf();
template <ColourMap Member>
struct TableAccess {
  friend ColourMap TableOf() { return Member; }
};
template struct TableAccess<&wxColourDatabase::m_map>;

using Table = std::map<std::string, std::array<int, 3>>;

Table ToolkitTable() {
  wxColourDatabase db;
  db.Find("BLACK");  // fills the table on first use
  Table table;
  for (const auto& [name, colour] : *(db.*TableOf()))
    table[name.ToStdString()] = {colour->Red(), colour->Green(), colour->Blue()};
  return table;
}

}  // namespace

TEST(ColourNames, TheCoreKnowsExactlyTheToolkitsDatabase) {
  const Table toolkit = ToolkitTable();
  ASSERT_GT(toolkit.size(), 50u);
  Table core;
  for (const kivo::NamedColour& c : kivo::ColourNames()) core[c.name] = {c.red, c.green, c.blue};
  EXPECT_EQ(core, toolkit);

  // And a name reads the same through both, in any letter case and with
  // either spelling of grey.
  wxColourDatabase db;
  for (const auto& [name, rgb] : toolkit) {
    for (std::string spelling :
         {name, wxString(name).Lower().ToStdString(), wxString(name).Capitalize().ToStdString()}) {
      wxString alt(spelling);
      if (alt.Replace("GREY", "GRAY") == 0) alt.Replace("grey", "gray");
      for (const wxString& text : {wxString(spelling), alt}) {
        SCOPED_TRACE(text.ToStdString());
        kivo::Rgba parsed;
        ASSERT_TRUE(kivo::ParseColour(text, parsed));
        const wxColour expected = db.Find(text);
        ASSERT_TRUE(expected.IsOk());
        EXPECT_EQ((std::array<int, 3>{parsed.red, parsed.green, parsed.blue}),
                  (std::array<int, 3>{expected.Red(), expected.Green(), expected.Blue()}));
      }
    }
  }
}
