// A second program for the hive's reliability tests: it writes to a hive while the test watches,
// is killed, or holds the hive's write lock.
//   HiveWriter FILE write PREFIX COUNT   COUNT writes over the values PREFIX-0..PREFIX-99
//   HiveWriter FILE churn                rewrites the values a, b, c with growing generations, forever;
//                                        prints "ready" once the first generation is written
//   HiveWriter FILE lock SECONDS         holds the write lock, prints "locked" once it has it

#include "platform/Hive.h"
#include "store/Store.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace valtura;

namespace {

constexpr const char* TestKey = "Software\\HiveTest";

std::string Generation(long n) { return "gen-" + std::to_string(n) + ":" + std::string(20000, char('a' + n % 26)); }

int Write(const std::string& file, const std::string& prefix, int count) {
  auto hive = OpenHive(file);
  for (int i = 0; i < count; ++i) {
    std::optional<TStoreKey> key = TStore(*hive).OpenKey(TestKey, true);
    if (!key)
      return 2;
    key->WriteString(prefix + "-" + std::to_string(i % 100), prefix + "-round-" + std::to_string(i / 100));
  }
  return 0;
}

int Churn(const std::string& file) {
  auto hive = OpenHive(file);
  for (long n = 0;; ++n) {
    std::optional<TStoreKey> key = TStore(*hive).OpenKey(TestKey, true);
    if (!key)
      return 2;
    for (const char* name : {"a", "b", "c"})
      key->WriteString(name, Generation(n));
    if (n == 0) {
      std::puts("ready");
      std::fflush(stdout);
    }
  }
}

int Lock(const std::string& file, int seconds) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    return 2;
  std::puts("locked");
  std::fflush(stdout);
  sleep(static_cast<unsigned>(seconds));
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 2 ? argv[2] : "";
    if (mode == "write" && argc == 5)
      return Write(argv[1], argv[3], std::atoi(argv[4]));
    if (mode == "churn" && argc == 3)
      return Churn(argv[1]);
    if (mode == "lock" && argc == 4)
      return Lock(argv[1], std::atoi(argv[3]));
    std::fputs("usage: HiveWriter FILE write PREFIX COUNT | churn | lock SECONDS\n", stderr);
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
