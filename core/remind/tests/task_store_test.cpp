/*
 * Runs TaskStore against real SQLite files in a temporary folder: inserting, reading, changing and
 * deleting rows, and meeting files that are damaged, locked, foreign or left in mid-write. The
 * fixture gives each test a fresh path and a store on it; the file appears when a test inserts a
 * row or prepares one past the store. Checks of schema, lock and crash use connections of their
 * own, so the store is held against what SQLite itself finds. Calls return false on failure, with
 * the reason in LastError or, if the file could not be opened, in OpenFailureMessage.
 */
#include "core/remind/task_store.h"

#include "core/remind/sqlite_handle.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

using namespace kivo;
using namespace kivo::test;

namespace {

// A valid daily row in which just time and content vary; the id is left unset because the store
// hands it out on insert.
TaskRecord Text(const wxString& time, const wxString& content) {
  TaskRecord r;
  r.dateType = static_cast<int>(DateType::EveryNDays);
  r.taskDate = "2024-03-07";
  r.taskTime = time;
  r.every = 1;
  r.taskContent = content;
  return r;
}

// Keeps the order of the rows, so comparing the result checks the sorting as well as which rows
// came back.
std::vector<int> Ids(const std::vector<TaskRecord>& rows) {
  std::vector<int> ids;
  for (const auto& r : rows) ids.push_back(r.id);
  return ids;
}

std::vector<wxString> Times(const std::vector<TaskRecord>& rows) {
  std::vector<wxString> times;
  for (const auto& r : rows) times.push_back(r.taskTime);
  return times;
}

class TaskStoreTest : public ::testing::Test {
 protected:
  // The order of these members matters: file is built from dir and store from file, and at the end
  // the store is destroyed first, while dir still exists.
  TempDir dir;
  std::string file = dir / "Task.dat";
  // Constructing the store leaves the disk alone; the file stays absent until something is
  // written.
  TaskStore store{file};

  // Runs SQL on a connection of the test's own.
  void Exec(const std::string& sql) {
    // ASSERT_ needs a function that returns void, and a failure leaves Exec, not the test that
    // called it.
    SqliteDb db;
    ASSERT_EQ(sqlite3_open(file.c_str(), db.replace()), SQLITE_OK);
    char* error = nullptr;
    // sqlite3_exec runs several statements from one string, so a test can create a table and fill
    // it in one call.
    ASSERT_EQ(sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
  }
};

}  // namespace

TEST_F(TaskStoreTest, ANewFileGetsTheTableAndKeepsTheFirstReminder) {
  ASSERT_FALSE(FileExists(file));
  int id = 0;
  // Nothing is there yet, so this insert has to create the file and the table before it can store
  // the row.
  ASSERT_TRUE(store.InsertTask(Text("14:00", wxS("开会")), &id)) << store.LastError();
  EXPECT_EQ(id, 1);
  std::vector<TaskRecord> rows;
  // A second store reads the row back, which shows that it reached the file and not just the first
  // store's memory.
  ASSERT_TRUE(TaskStore(file).SelectAllById(rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].taskContent, wxS("开会"));

  SqliteDb db;
  ASSERT_EQ(sqlite3_open(file.c_str(), db.replace()), SQLITE_OK);
  // Takes the first index on the table; its SQL has to name TaskTime, the column by which
  // SelectDueAfter picks its rows and SelectAllByTime sorts them.
  SqliteStatement s;
  ASSERT_EQ(
      sqlite3_prepare_v2(db.get(), "select sql from sqlite_master where type='index' and tbl_name='Task'", -1,
                         s.replace(), nullptr),
      SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s.get()), SQLITE_ROW);
  EXPECT_NE(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0))).find("TaskTime"),
            std::string::npos);
}

// Row 2 is deleted from the middle, so ids 1 and 3 remain and the next insert must get 4, not the
// free 2.
TEST_F(TaskStoreTest, IdsIncreaseAndADeleteLeavesAGap) {
  for (int expected = 1; expected <= 3; ++expected) {
    int id = 0;
    ASSERT_TRUE(store.InsertTask(Text("10:00", "x"), &id));
    EXPECT_EQ(id, expected);
  }
  ASSERT_TRUE(store.DeleteTask(2));
  EXPECT_TRUE(store.DeleteTask(2)) << "an absent row is gone already";
  int id = 0;
  ASSERT_TRUE(store.InsertTask(Text("09:00", "y"), &id));
  EXPECT_EQ(id, 4);
  std::vector<TaskRecord> rows;
  ASSERT_TRUE(store.SelectAllById(rows));
  EXPECT_EQ(Ids(rows), std::vector<int>({1, 3, 4}));
  // rows still holds the last result, so the select has to replace it, not append. 09:00 puts id 4
  // first; ids 1 and 3 share 10:00 and follow in id order.
  ASSERT_TRUE(store.SelectAllByTime(rows));
  EXPECT_EQ(Ids(rows), std::vector<int>({4, 1, 3}));
}

// Times are compared character by character, so the hour and minute passed in must be padded to
// 08:30 first. Against an unpadded 8:30 just 8:31 would be found, as 08:31 and 23:59 start with
// smaller characters.
TEST_F(TaskStoreTest, DueAfterIsStrictlyLaterAsText) {
  for (const char* t : {"08:30", "23:59", "8:31", "07:00", "08:31"})
    ASSERT_TRUE(store.InsertTask(Text(t, t)));
  std::vector<TaskRecord> rows;
  ASSERT_TRUE(store.SelectDueAfter(8, 30, rows));
  // "8:31", written without the leading zero by other means, sorts after 23:59.
  EXPECT_EQ(Times(rows), std::vector<wxString>({"08:31", "23:59", "8:31"}));
  // 23:59 itself is not later and stays out, but 8:31 still follows it because 8 sorts after 2.
  ASSERT_TRUE(store.SelectDueAfter(23, 59, rows));
  EXPECT_EQ(Times(rows), std::vector<wxString>({"8:31"}));
}

// Each text holds something that could be changed on the way to the file and back: a quote that
// ends an SQL string, a % that a format function would expand, line ends, a character of four
// UTF-8 bytes, and 10,000 characters that take 30,000 bytes.
TEST_F(TaskStoreTest, TextsRoundTripUnchanged) {
  const wxString texts[] = {
      "It's time",
      "'); DROP TABLE Task; --",
      "%s %d %n",
      "line 1\nline 2\r\n\ttab",
      wxString::FromUTF8("开会 \xF0\x9F\x98\x80 ok"),
      wxString(wxUniChar(0x4E2D), 10000),
  };
  for (const wxString& text : texts) {
    SCOPED_TRACE(text.Left(30).utf8_string());
    TaskRecord in = Text("12:34", text);
    // The date column gets the same text, since the store keeps it as given and does not check
    // that it is a date.
    in.taskDate = text;
    in.dateType = 4;
    in.every = 1000001;
    in.taskType = 1;
    int id = 0;
    ASSERT_TRUE(store.InsertTask(in, &id)) << store.LastError();
    TaskRecord out;
    ASSERT_TRUE(store.SelectById(id, out)) << store.LastError();
    EXPECT_EQ(out.id, id);
    EXPECT_EQ(out.dateType, 4);
    EXPECT_EQ(out.taskDate, text);
    EXPECT_EQ(out.taskTime, "12:34");
    EXPECT_EQ(out.every, 1000001);
    EXPECT_EQ(out.taskType, 1);
    EXPECT_EQ(out.taskContent, text);
  }
  std::vector<TaskRecord> rows;
  ASSERT_TRUE(store.SelectAllById(rows));
  // The count at the end shows that the table outlived the DROP text and that no insert replaced
  // an earlier row.
  EXPECT_EQ(rows.size(), std::size(texts));
}

TEST_F(TaskStoreTest, UpdateReplacesAllButTheId) {
  int id = 0;
  ASSERT_TRUE(store.InsertTask(Text("10:00", "old"), &id));
  TaskRecord changed;
  changed.id = 99;  // not used
  changed.dateType = 3;
  changed.taskDate = "2024-3-1";
  changed.taskTime = "11:15";
  changed.every = 31;
  changed.taskType = 1;
  changed.taskContent = "\"/bin/true\" it's";
  ASSERT_TRUE(store.UpdateTask(id, changed)) << store.LastError();
  TaskRecord out;
  ASSERT_TRUE(store.SelectById(id, out));
  // The id passed as the argument decides which row changes, so the expected record takes it in
  // place of 99 before the comparison.
  changed.id = id;
  EXPECT_EQ(std::make_tuple(out.id, out.dateType, out.taskDate, out.taskTime, out.every, out.taskType,
                            out.taskContent),
            std::make_tuple(changed.id, changed.dateType, changed.taskDate, changed.taskTime, changed.every,
                            changed.taskType, changed.taskContent));

  // Changing an absent row fails although deleting one succeeds: after a delete the row is gone as
  // wanted, but here the caller's new values would be lost unnoticed.
  EXPECT_FALSE(store.UpdateTask(id + 1, changed)) << "a vanished row must not count as saved";
  EXPECT_FALSE(store.LastError().empty());
  EXPECT_FALSE(store.SelectById(id + 1, out));
}

TEST_F(TaskStoreTest, CellsReadAsLeadingIntegersAndNullAsEmpty) {
  // A table as another tool may have made it: no affinity but for the ID,
  // texts for numbers.
  Exec(
      "CREATE TABLE Task(ID integer primary key, DateType, TaskDate, TaskTime, Every, TaskType, TaskContent);"
      "INSERT INTO Task VALUES('7', ' 2x', NULL, '09:00', '1000001abc', NULL, NULL);"
      "INSERT INTO Task VALUES(8, 'none', '', '', '-3', '1.9', X'41');");
  std::vector<TaskRecord> rows;
  ASSERT_TRUE(store.SelectAllById(rows)) << store.LastError();
  ASSERT_EQ(rows.size(), 2u);
  // Row 7: ' 2x' gives 2 past its leading space, '1000001abc' stops at the a, a NULL number is 0
  // and a NULL text is empty. The id '7' is stored as a number because an integer primary key
  // holds nothing else.
  EXPECT_EQ(std::make_tuple(rows[0].id, rows[0].dateType, rows[0].taskDate, rows[0].every, rows[0].taskType,
                            rows[0].taskContent),
            std::make_tuple(7, 2, wxString(), 1000001, 0, wxString()));
  // Row 8: 'none' has no leading digits and gives 0, '-3' keeps its sign, '1.9' stops at the
  // point, and the blob X'41' reads as the single letter A.
  EXPECT_EQ(
      std::make_tuple(rows[1].id, rows[1].dateType, rows[1].every, rows[1].taskType, rows[1].taskContent),
      std::make_tuple(8, 0, -3, 1, wxString("A")));
  TaskRecord one;
  ASSERT_TRUE(store.SelectById(7, one));
  EXPECT_EQ(one.taskTime, "09:00");
}

TEST_F(TaskStoreTest, BrokenFilesFailWithoutHarm) {
  const std::string junk(4096, 'J');
  WriteFile(file, junk);
  // Starts with one row in it, so finding it empty below proves that a failed select clears what
  // the caller passed in.
  std::vector<TaskRecord> rows{TaskRecord{}};
  EXPECT_FALSE(store.SelectAllById(rows));
  EXPECT_TRUE(rows.empty());
  // SQLite opens a file without reading its header, so the junk is met by the first statement. The
  // error is therefore the statement's, told by LastError, and does not count as a failure to
  // open.
  EXPECT_FALSE(store.OpenFailed());
  EXPECT_NE(store.LastError().find("not a database"), std::string::npos) << store.LastError();
  EXPECT_TRUE(store.OpenFailureMessage().empty());
  EXPECT_FALSE(store.InsertTask(Text("10:00", "x")));
  EXPECT_EQ(ReadFile(file), junk);

  // SQLite creates a missing file but not a missing folder, so here the opening itself fails.
  TaskStore nowhere(dir / "no such folder/Task.dat");
  EXPECT_FALSE(nowhere.SelectAllByTime(rows));
  EXPECT_TRUE(nowhere.OpenFailed());
  EXPECT_TRUE(nowhere.OpenFailureMessage().StartsWith("Could not open database: "))
      << nowhere.OpenFailureMessage();
  // The message has to be longer than its prefix, so that a reason follows it.
  EXPECT_GT(nowhere.OpenFailureMessage().length(), wxString("Could not open database: ").length());
}

// Four of the seven columns exist, and the table is refused as a whole: even the row in it is not
// returned. The file itself opens, which is why OpenFailed stays false.
TEST_F(TaskStoreTest, ATableWithMissingColumnsIsRefused) {
  Exec(
      "CREATE TABLE Task(ID integer primary key, DateType, TaskDate, TaskTime);"
      "INSERT INTO Task VALUES(1, 0, '2024-03-07', '10:00');");
  std::vector<TaskRecord> rows;
  EXPECT_FALSE(store.SelectAllByTime(rows));
  EXPECT_TRUE(rows.empty());
  EXPECT_NE(store.LastError().find("columns"), std::string::npos) << store.LastError();
  EXPECT_FALSE(store.InsertTask(Text("10:00", "x")));
  EXPECT_FALSE(store.OpenFailed());
}

// A statement that meets the file locked by another connection waits for it.
TEST_F(TaskStoreTest, AStatementWaitsForALockedFile) {
  ASSERT_TRUE(store.InsertTask(Text("10:00", "first")));
  // A handshake between two threads: locked tells the test that the file is held, release tells
  // the holder to finish. Both flags are read and written under mutex.
  std::mutex mutex;
  std::condition_variable cv;
  bool locked = false, release = false;
  std::chrono::steady_clock::time_point released;  // written before the join
  std::thread holder([&] {
    SqliteDb db;
    ASSERT_EQ(sqlite3_open(file.c_str(), db.replace()), SQLITE_OK);
    // EXCLUSIVE takes the lock at once; a plain BEGIN would take none until a later statement
    // needed it.
    ASSERT_EQ(sqlite3_exec(db.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::unique_lock<std::mutex> lock(mutex);
    locked = true;
    cv.notify_all();
    cv.wait(lock, [&] { return release; });
    lock.unlock();
    // Held a little longer, while the store's statement meets it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Noted before COMMIT, because the lock lasts until then and an insert that waited cannot end
    // earlier. Noted after it, the time could be later than the end of an insert that had waited
    // as it should.
    released = std::chrono::steady_clock::now();
    sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
  });
  {
    // The block ends before the insert in order to give up mutex. The holder needs it to wake and
    // commit, so an insert made while keeping it would wait for a lock that could not be released.
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [&] { return locked; });
    // The lock is real: a connection without a busy time-out fails at once.
    SqliteDb bare;
    EXPECT_EQ(sqlite3_open(file.c_str(), bare.replace()), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(bare.get(), "SELECT * FROM Task", nullptr, nullptr, nullptr), SQLITE_BUSY);
    release = true;
    cv.notify_all();
  }
  EXPECT_TRUE(store.InsertTask(Text("11:00", "second"))) << store.LastError();
  const auto inserted = std::chrono::steady_clock::now();
  holder.join();
  EXPECT_GE(inserted, released) << "the insert did not wait for the lock";
  std::vector<TaskRecord> rows;
  ASSERT_TRUE(store.SelectAllById(rows));
  EXPECT_EQ(rows.size(), 2u);
}

// Reads never write: a file that is not ours, or ours with a table of its
// own making, stays byte for byte as it was; only adding a reminder makes the
// table, and only where there is none.
TEST_F(TaskStoreTest, ReadsLeaveEveryFileAsItWas) {
  // Joins the names of all tables and indexes into one string. The aggregate gives a row even for
  // an empty schema, with NULL in it, hence the fallback to an empty string. EXPECT_ is used
  // because ASSERT_ cannot leave a function that returns a value.
  const auto Schema = [&] {
    SqliteDb db;
    EXPECT_EQ(sqlite3_open(file.c_str(), db.replace()), SQLITE_OK);
    SqliteStatement s;
    EXPECT_EQ(sqlite3_prepare_v2(db.get(), "select group_concat(name, ' ') from sqlite_master", -1,
                                 s.replace(), nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_step(s.get()), SQLITE_ROW);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
    return std::string(text ? text : "");
  };
  // What an insert adds depends on what it finds. Without a Task table it makes the table and
  // three indexes, beside tables that belong to others. A table that has TaskTimeIndex gets just
  // TaskRuleIndex; one without indexes gets nothing, and its name task counts as Task because
  // SQLite ignores case in names.
  const struct {
    const char* name;
    const char* sql;  // nullptr: no file at all
    size_t rows;
    // True even where there is no file or no Task table: that reads as no rows, not as an error.
    // Of these cases just the table with missing columns is unreadable.
    bool readable;
    const char* schemaAfterAdding;  // nullptr: adding fails
  } cases[] = {
      {"no file", nullptr, 0, true, "Task TaskTimeIndex TaskOddTimeIndex TaskRuleIndex"},
      {"another program's database", "CREATE TABLE Notes(a, b); INSERT INTO Notes VALUES(1, 'x');", 0, true,
       "Notes Task TaskTimeIndex TaskOddTimeIndex TaskRuleIndex"},
      {"an empty database", "PRAGMA user_version = 3;", 0, true,
       "Task TaskTimeIndex TaskOddTimeIndex TaskRuleIndex"},
      // Made by this store before the calendar's index: it gets it.
      {"ours from before",
       "CREATE TABLE Task(ID integer primary key, DateType integer, TaskDate text, TaskTime text, Every "
       "integer, TaskType integer, TaskContent text);"
       "CREATE INDEX TaskTimeIndex ON Task(TaskTime);"
       "INSERT INTO Task VALUES(NULL, 1, '2024-03-01', '10:00', 1, 0, 'mine');",
       1, true, "Task TaskTimeIndex TaskRuleIndex"},
      {"the user's own table without indexes",
       "CREATE TABLE task(ID integer primary key, DateType, TaskDate, TaskTime, Every, TaskType, "
       "TaskContent);"
       "INSERT INTO task VALUES(NULL, 1, '2024-03-01', '10:00', 1, 0, 'mine');",
       1, true, "task"},
      {"a table of three columns", "CREATE TABLE Task(ID integer primary key, TaskTime, TaskContent);", 0,
       false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same store goes on to the next case, so it has to take each new file as it is and not
    // rely on what it found before.
    std::filesystem::remove(file);
    if (c.sql) Exec(c.sql);
    const std::string before = FileExists(file) ? ReadFile(file) : "<none>";
    std::vector<TaskRecord> rows;
    EXPECT_EQ(store.SelectAllById(rows), c.readable) << store.LastError();
    EXPECT_EQ(rows.size(), c.rows);
    EXPECT_EQ(store.SelectAllByTime(rows), c.readable);
    EXPECT_EQ(store.SelectDueAfter(9, 0, rows), c.readable);
    EXPECT_EQ(store.VisitOddTimes([](const kivo::Reminder&) { return true; }), c.readable);
    TaskRecord one;
    // Finding id 1 fails the test just where no rows are expected; in the cases with one row
    // either answer passes.
    EXPECT_FALSE(store.SelectById(1, one) && c.rows == 0);
    EXPECT_FALSE(store.OpenFailed());
    // Deleting an absent row has to succeed on a readable file; on the table of three columns
    // either result is accepted.
    EXPECT_TRUE(store.DeleteTask(99) || !c.readable);
    EXPECT_FALSE(store.UpdateTask(99, Text("10:00", "x")));
    EXPECT_EQ(FileExists(file) ? ReadFile(file) : "<none>", before) << "a read or a change of nothing wrote";

    // Comes after the comparison of the bytes because this is the call that is meant to write.
    EXPECT_EQ(store.InsertTask(Text("11:00", "added")), c.schemaAfterAdding != nullptr) << store.LastError();
    if (c.schemaAfterAdding) {
      EXPECT_EQ(Schema(), c.schemaAfterAdding);
      ASSERT_TRUE(store.SelectAllById(rows));
      EXPECT_EQ(rows.size(), c.rows + 1);
    }
  }
}

// A program killed mid-write leaves a journal behind that only a writable
// connection can roll back; a read then still gets the rows as they were.
TEST_F(TaskStoreTest, AReadAfterACrashedWriteSeesTheRowsAsTheyWere) {
  ASSERT_TRUE(store.InsertTask(Text("10:00", "kept")));
  const pid_t child = ::fork();
  if (child == 0) {
    // The child opens a connection of its own, as SQLite connections must not be carried across a
    // fork.
    SqliteDb db;
    sqlite3_open(file.c_str(), db.replace());
    // A cache of one page pushes changed pages into the file before any commit, so the file holds
    // half-done changes and the journal the old pages. 3000 rows of 400 hex digits, about 1.2 MB,
    // are far more than that cache can keep.
    sqlite3_exec(db.get(),
                 "PRAGMA cache_size = 1; BEGIN; UPDATE Task SET TaskContent = 'lost';"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                 "INSERT INTO Task SELECT NULL, 1, '2024-03-01', '12:00', 1, 0, hex(randomblob(200)) FROM n;",
                 nullptr, nullptr, nullptr);
    ::_exit(FileExists(file + "-journal") ? 0 : 1);  // no commit: as if killed
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The child's _exit runs no destructors, so nothing there rolls back or removes the journal.
  // Without a journal the read below would have nothing to recover and the test would prove
  // nothing.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no journal was left behind";
  std::vector<TaskRecord> rows;
  ASSERT_TRUE(store.SelectAllById(rows)) << store.LastError();
  // Both changes must be undone: the 3000 added rows are gone, and the first row's content is back
  // from 'lost' to what it was.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].taskContent, "kept");
}
