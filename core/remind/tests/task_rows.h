#pragma once
// Rows of table "Task" as the remind suites write them into their files.

#include "core/remind/task_record.h"

namespace kivo::test {

inline TaskRecord Row(DateType rule, const char* date, int every, const char* time,
                      const char* content = "x") {
  TaskRecord r;
  r.dateType = static_cast<int>(rule);
  r.taskDate = date;
  r.taskTime = time;
  r.every = every;
  r.taskContent = wxString::FromUTF8(content);
  return r;
}

}  // namespace kivo::test
