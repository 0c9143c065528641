/*
 * Maps each of three network time results to a translated title and message in the caller's two
 * strings; any other code returns false and leaves both strings as they were.
 */
#include "core/net_time_notice.h"

#include "core/sntp.h"
#include "core/translate.h"

namespace kivo {

bool NetTimeNotice(int code, wxString& title, wxString& text) {
  switch (code) {
    case sntp::NETTIME_SET_OK:
      title = KivoTr("恭喜：");
      text = KivoTr("网络校时成功。");
      return true;
    case sntp::NETTIME_NO_ANSWER:
      title = KivoTr("抱歉：");
      text = KivoTr("汗~网络不是很通啊~，请关闭您的防火墙，并确定您的网络连接是否畅通，然后再试。");
      return true;
    case sntp::NETTIME_SET_FAILED:
      title = KivoTr("抱歉：");
      text = KivoTr("调整系统时间失败，请检查是否有权限。");
      return true;
    default:
      return false;
  }
}

}  // namespace kivo
