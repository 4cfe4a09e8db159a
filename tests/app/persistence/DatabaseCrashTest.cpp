// ctest-label: db
// Crash safety of the database file. The test program runs itself as a child that saves
// macros, rewrites their events (also of macros it has reported) and assigns keys in a
// loop, reporting each committed step on standard output; the parent kills it with SIGKILL
// at random moments and checks after every kill that the file is intact and holds every
// step the child reported.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/persistence/DeviceDatabase.h"
#include "app/persistence/SQLiteDB.h"
#include "app/persistence/SQLiteStatement.h"
#include "app/platform/Folders.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

constexpr const char* kChildVariable = "KEYMORA_DB_CRASH_CHILD";
constexpr const wchar_t* kModel = L"Crash";
constexpr int kMacroFunction = 3;
// Every step reassigns this key, so a kill between deleting and inserting its row would
// show as a missing assignment.
constexpr int kSharedKeyLayer = 0;
constexpr int kSharedKeyCode = 4;

// A step's own key, assigned once: (layer 1, a code no other step uses).
int OwnKeyCode(int run, int step) { return 1000 + run * 100000 + step; }
// Step `step` deletes the macro of step `step - 3` when `step` is a multiple of five.
bool IsDeletedLater(int step) { return (step + 3) % 5 == 0; }

// The events of one save. Every event carries the event count in `value` and the save's
// generation in `delay_time`, so that a mix of two saves or a partial save is detectable.
std::vector<MacroRecord> Events(int count, int generation) {
  std::vector<MacroRecord> events;
  for (int i = 0; i < count; ++i) {
    events.push_back({0, 0, 2 + i % 2, i, count, generation, L"事件"});
  }
  return events;
}

// The number of events a step's macro ends with.
int FinalCount(int step) { return 1 + (step * 13) % 31; }

KeyMacroData MacroKey(int layer, int code, int macro) {
  KeyMacroData key;
  key.profile = 1;
  key.fn_layer = layer;
  key.key_code = code;
  key.macro_type = kMacroFunction;
  key.macro_value = macro;
  return key;
}

int RunChild(int run) {
  DeviceDatabase& db = DeviceDatabase::Instance();
  if (!db.OpenForDevice(DataFolder(), kModel)) return 2;
  std::vector<int> macros;
  for (int step = 0;; ++step) {
    const int macro = db.CreateMacro(L"宏 " + std::to_wstring(run) + L"." + std::to_wstring(step));
    const int finalCount = FinalCount(step);
    if (macro <= 0 || !db.ReplaceMacroRecords(macro, Events(1 + (step * 7) % 23, 1)) ||
        !db.ReplaceMacroRecords(macro, Events(finalCount, 2)) ||
        db.SaveKeyMacro(MacroKey(kSharedKeyLayer, kSharedKeyCode, macro)) <= 0 ||
        db.SaveKeyMacro(MacroKey(1, OwnKeyCode(run, step), macro)) <= 0) {
      return 3;
    }
    macros.push_back(macro);
    // Saving a reported macro again must never leave it without its events.
    if (step > 0 && !db.ReplaceMacroRecords(macros[step - 1], Events(FinalCount(step - 1), 3))) {
      return 3;
    }
    if (step >= 3 && step % 5 == 0 && !db.DeleteMacro(macros[step - 3])) return 4;
    char line[128];
    const int length =
        std::snprintf(line, sizeof line, "step %d %d %d %d\n", run, step, macro, finalCount);
    // One write per line: a pipe write this short is atomic, so the parent never sees half
    // a report.
    if (write(STDOUT_FILENO, line, static_cast<size_t>(length)) != length) return 5;
  }
}

struct Reported {
  int run, step, macro, count;
};

struct Child {
  pid_t pid = -1;
  int output = -1;
};

Child Spawn(int run) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e) variables.emplace_back(*e);
  variables.push_back(std::string(kChildVariable) + "=" + std::to_string(run));
  std::vector<char*> env;
  for (std::string& v : variables) env.push_back(v.data());
  env.push_back(nullptr);
  char self[] = "/proc/self/exe";
  char* argv[] = {self, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  Child child;
  if (posix_spawn(&child.pid, self, &actions, nullptr, argv, env.data()) != 0) child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  child.output = fds[0];
  return child;
}

// Reads what the child writes until `deadline`, until end of file when `stop` is kEnd, or
// until the first complete line when it is kFirstLine.
enum class ReadStop { kDeadline, kFirstLine, kEnd };
void ReadUntil(int fd, std::string& text, std::chrono::steady_clock::time_point deadline,
               ReadStop stop) {
  char buffer[4096];
  for (;;) {
    if (stop == ReadStop::kFirstLine && text.find('\n') != std::string::npos) return;
    int timeout = -1;
    if (stop != ReadStop::kEnd) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return;
      timeout = static_cast<int>(left.count());
    }
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeout) <= 0) return;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    text.append(buffer, static_cast<size_t>(n));
  }
}

// The whole file as the next run of the program would find it.
struct Snapshot {
  std::string integrity;
  std::set<int> macros;
  // Per macro: {count, generation, index sum, rows, consistent}.
  struct Events {
    int rows = 0, count = -1, generation = -1;
    long indexSum = 0;
    bool consistent = true;
  };
  std::map<int, Events> events;
  std::map<std::pair<int, int>, int> keys;  // (layer, code) -> macro of the type-3 row
};

template <class OnRow>
void Query(SQLiteDB& db, const char* sql, OnRow onRow) {
  SQLiteStatement statement;
  db.Prepare(statement, sql);
  while (statement.Step() == SQLiteDB::kRow) onRow(statement);
}

Snapshot Inspect(const std::string& path) {
  Snapshot snapshot;
  SQLiteDB db;
  if (!db.Open(path.c_str(), SQLiteDB::kOpenReadWrite)) return snapshot;
  Query(db, "PRAGMA integrity_check", [&](SQLiteStatement& s) {
    snapshot.integrity += s.ColumnText(0) ? s.ColumnText(0) : "";
  });
  Query(db, "SELECT macro_id FROM t_macro_data",
        [&](SQLiteStatement& s) { snapshot.macros.insert(s.ColumnInt(0)); });
  Query(db, "SELECT macro_id, record_index, value, delay_time FROM t_macrorecord",
        [&](SQLiteStatement& s) {
          Snapshot::Events& e = snapshot.events[s.ColumnInt(0)];
          if (e.rows == 0) {
            e.count = s.ColumnInt(2);
            e.generation = s.ColumnInt(3);
          }
          e.consistent &= e.count == s.ColumnInt(2) && e.generation == s.ColumnInt(3);
          e.indexSum += s.ColumnInt(1);
          ++e.rows;
        });
  Query(db, "SELECT fn_layer, key_code, macro_value FROM t_key_macro_data WHERE macro_type = 3",
        [&](SQLiteStatement& s) {
          snapshot.keys[{s.ColumnInt(0), s.ColumnInt(1)}] = s.ColumnInt(2);
        });
  return snapshot;
}

void Check(const Snapshot& file, const std::vector<Reported>& reported, int kill) {
  SCOPED_TRACE("after kill " + std::to_string(kill));
  ASSERT_EQ(file.integrity, "ok");
  // Every macro holds all the events of one save, or none.
  for (const auto& [macro, e] : file.events) {
    EXPECT_TRUE(file.macros.count(macro)) << "events of a missing macro " << macro;
    EXPECT_TRUE(e.consistent && e.rows == e.count &&
                e.indexSum == static_cast<long>(e.count) * (e.count - 1) / 2)
        << "macro " << macro << " has " << e.rows << " events of a save of " << e.count;
  }
  for (const auto& [key, macro] : file.keys) {
    EXPECT_TRUE(file.macros.count(macro)) << "key " << key.second << " plays missing " << macro;
  }
  // Every reported step is there.
  for (const Reported& r : reported) {
    const bool exists = file.macros.count(r.macro) > 0;
    if (!exists) {
      EXPECT_TRUE(IsDeletedLater(r.step)) << "macro of step " << r.run << "." << r.step;
      continue;
    }
    const auto e = file.events.find(r.macro);
    EXPECT_TRUE(e != file.events.end() && e->second.generation >= 2 &&
                e->second.count == r.count)
        << "events of step " << r.run << "." << r.step;
    const auto own = file.keys.find({1, OwnKeyCode(r.run, r.step)});
    EXPECT_TRUE(own != file.keys.end() && own->second == r.macro)
        << "key of step " << r.run << "." << r.step;
  }
  if (!reported.empty()) {
    const auto shared = file.keys.find({kSharedKeyLayer, kSharedKeyCode});
    EXPECT_TRUE(shared != file.keys.end() && shared->second >= reported.back().macro)
        << "the shared key lost its assignment";
  }
}

TEST(DatabaseCrashTest, KilledWritersLeaveEveryReportedStepAndNoPartialWrite) {
  TempDir dir;
  setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
  ASSERT_TRUE(CreateFolderWithParents(DataFolder() + L"db"));
  const std::string path = DeviceDatabase::DatabasePath(DataFolder(), kModel);

  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  constexpr int kKills = 60;
  std::vector<Reported> reported;
  int totalSteps = 0;
  for (int run = 0; run < kKills; ++run) {
    // Every tenth run starts without a file and is killed early, often while the file is
    // being created; the next run must still find a usable database.
    const bool fresh = run % 10 == 0;
    if (fresh) {
      for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::remove(path + suffix);
      }
      reported.clear();
    }
    const Child child = Spawn(run);
    ASSERT_GT(child.pid, 0);
    // A fresh run dies within its first milliseconds; the others once they are at work,
    // so that the moments do not depend on how busy the machine is.
    std::string output;
    const auto now = std::chrono::steady_clock::now;
    if (!fresh) {
      ReadUntil(child.output, output, now() + std::chrono::seconds(30), ReadStop::kFirstLine);
    }
    const int delayMs = std::uniform_int_distribution<int>(0, fresh ? 15 : 80)(random);
    ReadUntil(child.output, output, now() + std::chrono::milliseconds(delayMs),
              ReadStop::kDeadline);
    kill(child.pid, SIGKILL);
    int status = 0;
    waitpid(child.pid, &status, 0);
    ReadUntil(child.output, output, {}, ReadStop::kEnd);
    close(child.output);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child stopped on its own with status " << status << "\n" << output;

    std::istringstream lines(output);
    std::string word;
    Reported r;
    while (lines >> word >> r.run >> r.step >> r.macro >> r.count) {
      reported.push_back(r);
      ++totalSteps;
    }
    if (!std::filesystem::exists(path)) {
      ASSERT_TRUE(reported.empty());
      continue;
    }
    Check(Inspect(path), reported, run + 1);
    if (HasFatalFailure() || HasNonfatalFailure()) return;
  }
  // Every run but the fresh ones reported at least one step before it was killed.
  EXPECT_GE(totalSteps, kKills - kKills / 10);
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* run = std::getenv(kChildVariable)) return RunChild(std::atoi(run));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
