#include "core/net_time_notice.h"

#include "core/sntp.h"

namespace kivo {

bool NetTimeNotice(int code, wxString& title, wxString& text) {
  switch (code) {
    case sntp::NETTIME_SET_OK:
      title = wxS("恭喜：");
      text = wxS("网络校时成功。");
      return true;
    case sntp::NETTIME_NO_ANSWER:
      title = wxS("抱歉：");
      text = wxS("汗~网络不是很通啊~，请关闭您的防火墙，并确定您的网络连接是否畅通，然后再试。");
      return true;
    case sntp::NETTIME_SET_FAILED:
      title = wxS("抱歉：");
      text = wxS("调整系统时间失败，请检查是否有权限。");
      return true;
    default:
      return false;
  }
}

}  // namespace kivo
