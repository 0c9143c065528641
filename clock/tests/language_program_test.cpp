// KivoClock started under each of the user's language settings: the panel of
// the test's own reads the menu over the bus, clicks in it, and the notices
// that arrive are in that language. The window and the panel title keep the
// program's own name whatever the language.

#include "tests/support/child_process.h"
#include "tests/support/notification_server.h"
#include "tests/support/status_watcher.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace kivo::test;

namespace {

// A string property of the item ("" when it cannot be read).
std::string ItemString(StatusWatcher& panel, const std::string& service, const char* name) {
  GVariant* v = panel.Property(service, kItemPath, kItemInterface, name);
  if (!v) return {};
  // The text belongs to the variant, so it is copied before the reference is given up.
  std::string value = g_variant_get_string(v, nullptr);
  g_variant_unref(v);
  return value;
}

// The top level of the item's menu as a panel reads it.
std::vector<PanelEntry> ReadMenu(StatusWatcher& panel, const std::string& service) {
  const std::string path = ItemString(panel, service, "Menu");
  if (path.empty()) return {};
  const gchar* none[] = {nullptr};
  // Parent 0 is the root, depth -1 asks for the whole tree, and an empty name list asks for all
  // properties. The reply carries a revision number and the nested layout.
  return MenuFromLayout(panel.Call(service, path, kMenuInterface, "GetLayout",
                                   g_variant_new("(ii^as)", 0, -1, none), "(u(ia{sv}av))"))
      .entries;
}

bool Click(StatusWatcher& panel, const std::string& service, int id) {
  // True means only that the clock answered the call. What the click does may come later, so
  // callers wait for its notice.
  GVariant* reply = panel.Call(service, ItemString(panel, service, "Menu"), kMenuInterface, "Event",
                               g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u), "()");
  if (!reply) return false;
  g_variant_unref(reply);
  return true;
}

// The order counts: the test clicks by position, 1 for click-through and 3 for showing the clock.
// An underscore stands before the access key. These are the texts expected where no translation
// applies.
const std::vector<std::string> kSourceMenu = {
    "固定位置(_P)", "有影无形(_h)", "总在最前(_T)", "显示时钟(_C)", "选项(_O)",    "提醒管理(_R)",
    "日历(_L)",     "复制日期(_D)", "复制时间(_i)", "校时(_S)",     "关于(_A)...", "退出(_x)",
};

struct Notice {
  std::string summary, body;
};

// In the order in which the test causes them: click-through on, clock hidden, time result.
const std::vector<Notice> kSourceNotices = {
    {"温馨提示：", "时钟已设置有影无形，您可以在这里打开菜单。"},
    {"温馨提示：", "时钟隐藏，您可以在这里打开菜单。"},
    {"恭喜：", "网络校时成功。"},
};

}  // namespace

TEST(LanguageProgramTest, MenuAndNoticesSpeakTheUsersLanguage) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> menu;
    std::vector<Notice> notices;
  } rows[] = {
      {"Traditional Chinese by LANGUAGE",
       {{"LANGUAGE", "zh_TW"}, {"LANG", "zh_CN.UTF-8"}},
       {"固定位置(_P)", "有影無形(_h)", "總在最前(_T)", "顯示時鐘(_C)", "選項(_O)", "提醒管理(_R)",
        "日曆(_L)", "複製日期(_D)", "複製時間(_i)", "校時(_S)", "關於(_A)...", "結束(_x)"},
       {{"溫馨提示：", "時鐘已設定為有影無形，您可以在這裡開啟選單。"},
        {"溫馨提示：", "時鐘已隱藏，您可以在這裡開啟選單。"},
        {"恭喜：", "網路校時成功。"}}},
      {"Japanese by LANG, locale not generated",
       {{"LANG", "ja_JP.UTF-8"}},
       {"位置を固定(_P)", "クリック透過(_h)", "常に最前面に表示(_T)", "時計を表示(_C)", "オプション(_O)",
        "リマインダーの管理(_R)", "カレンダー(_L)", "日付をコピー(_D)", "時刻をコピー(_i)", "時刻合わせ(_S)",
        "バージョン情報(_A)...", "終了(_x)"},
       {{"ヒント：", "時計をクリック透過にしました。ここからメニューを開けます。"},
        {"ヒント：", "時計を非表示にしました。ここからメニューを開けます。"},
        {"成功：", "ネットワークから時刻を合わせました。"}}},
      {"English by LANGUAGE list",
       {{"LANGUAGE", "en_GB:en"}, {"LC_MESSAGES", "en_US.UTF-8"}},
       {"Fixed _Position", "Click-t_hrough", "Always on _Top", "Show _Clock", "_Options...", "_Reminders...",
        "Ca_lendar", "Copy _Date", "Copy T_ime", "_Set Time from Network", "_About...", "E_xit"},
       {{"Note:", "The clock is now click-through. You can open its menu here."},
        {"Note:", "The clock is hidden. You can open its menu here."},
        {"Success:", "The time was set from the network."}}},
      {"Simplified Chinese", {{"LANG", "zh_CN.UTF-8"}}, kSourceMenu, kSourceNotices},
      {"C, which LANGUAGE does not override",
       {{"LANG", "C"}, {"LANGUAGE", "ja"}},
       kSourceMenu,
       kSourceNotices},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir work, home;
    PrepareWorkingFolder(work.path());
    std::filesystem::create_directories(home / "run");
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
    // Both servers have to be on the bus before the clock starts, so that it finds a panel to
    // register with and a place for its notices.
    StatusWatcher panel;
    NotificationServer notices;
    ASSERT_TRUE(panel.Ready());
    ASSERT_TRUE(notices.Ready());

    // Blanks the language variables the machine may have set. LC_ALL above all would override the
    // LANG or LC_MESSAGES of a row.
    std::vector<std::pair<std::string, std::string>> env = {{"HOME", home.path()},
                                                            {"XDG_RUNTIME_DIR", home / "run"},
                                                            {"LC_ALL", ""},
                                                            {"LC_MESSAGES", ""},
                                                            {"LANGUAGE", ""}};
    // The row's values come after the blanks, and the test counts on the later one winning: in the
    // first row LANGUAGE is first empty, then zh_TW.
    env.insert(env.end(), row.env.begin(), row.env.end());
    ChildProcess clock(ProgramPath("KivoClock"), {}, work.path(), env);
    ASSERT_TRUE(WaitFor([&] { return !panel.Registered().empty() || !clock.Running(); }, 15000));
    ASSERT_FALSE(panel.Registered().empty()) << "the clock did not register its item";
    const std::string service = panel.Registered().back();

    EXPECT_EQ(ItemString(panel, service, "Title"), "Kivo日历时钟");
    std::vector<PanelEntry> menu;
    // The item can be registered before its menu is complete, so it is read until the count fits.
    // The result of the wait is not checked, because the comparison of labels below shows the
    // difference in full.
    WaitFor([&] { return (menu = ReadMenu(panel, service)).size() == row.menu.size(); });
    std::vector<std::string> labels;
    for (const PanelEntry& e : menu) labels.push_back(e.label);
    EXPECT_EQ(labels, row.menu);
    // Stops the row here if entries are missing, since menu[1] and menu[3] are used next.
    ASSERT_EQ(menu.size(), kSourceMenu.size());

    // Click-through on, the clock hidden, then a network time result.
    ASSERT_TRUE(Click(panel, service, menu[1].id));
    // Waiting for each notice before the next step fixes their order, which the comparison by
    // index relies on.
    ASSERT_TRUE(WaitFor([&] { return notices.Received().size() >= 1; }));
    ASSERT_TRUE(Click(panel, service, menu[3].id));
    ASSERT_TRUE(WaitFor([&] { return notices.Received().size() >= 2; }));
    // Reports a successful network time result over the clock's own endpoint, so the test needs no
    // network and does not set the time.
    EXPECT_EQ(ExchangeOverSocket(home / "run/KivoClock/clock.sock", "1124 1127\n"), "OK\n");
    ASSERT_TRUE(WaitFor([&] { return notices.Received().size() >= 3; }));
    const std::vector<ReceivedNotice> received = notices.Received();
    for (size_t i = 0; i < row.notices.size(); ++i) {
      EXPECT_EQ(received[i].appName, "Kivo日历时钟");
      EXPECT_EQ(received[i].summary, row.notices[i].summary);
      EXPECT_EQ(received[i].body, row.notices[i].body);
    }
    clock.Kill(SIGTERM);
    // Any result but -1000 means that the clock ended within eight seconds of SIGTERM, before the
    // next row starts its own.
    EXPECT_NE(clock.Wait(8000), -1000);
  }
}
