// korvalen-bench-bbs DIR RECORDS [ascending]: writes a generated board with
// RECORDS users into DIR, for timing whole runs on large user files (with
// "ascending", the board whose every caller is newer than all before):
//
//   DIR/            SFNODE.DAT, KORVALEN.CFG (run korvalen here)
//   DIR/SF/         SFSYSTEM.DAT, SFUSERS.DAT
//   DIR/SCREENS/    the two bulletin screens
//
// The user file is written one block of records at a time, so its size is
// bounded only by the disk.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bbsdata/records.h"
#include "config/settings.h"
#include "tools/generated_board.h"
#include "tools/record_writer.h"

namespace fs = std::filesystem;

namespace {

bool writeWhole(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool writeUsers(const fs::path& path, std::uint64_t records, bool ascending) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  constexpr std::size_t kRecordsPerBlock = 1024;
  std::vector<std::uint8_t> block;
  block.reserve(kRecordsPerBlock * kUserRecordSize);
  bool ok = true;
  for (std::uint64_t n = 1; n <= records && ok; ++n) {
    GeneratedUser user = ascending ? ascendingUser(n) : generatedUser(n);
    auto record = encodeUserRecord(user.fields());
    block.insert(block.end(), record.begin(), record.end());
    if (block.size() == kRecordsPerBlock * kUserRecordSize || n == records) {
      out.write(reinterpret_cast<const char*>(block.data()),
                static_cast<std::streamsize>(block.size()));
      ok = static_cast<bool>(out);
      block.clear();
    }
  }
  out.close();
  return ok && static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t records = 0;
  std::string_view count = argc >= 3 ? argv[2] : "";
  auto parsed = std::from_chars(count.data(), count.data() + count.size(), records);
  bool ascending = argc == 4 && std::string_view(argv[3]) == "ascending";
  if (argc < 3 || argc > 4 || (argc == 4 && !ascending) || parsed.ec != std::errc() ||
      parsed.ptr != count.data() + count.size()) {
    std::fprintf(stderr, "usage: korvalen-bench-bbs DIR RECORDS [ascending]\n");
    return 2;
  }
  fs::path root = argv[1];
  std::error_code error;
  fs::create_directories(root / "SF", error);
  fs::create_directories(root / "SCREENS", error);
  auto node = encodeNodeRecord({.SystemDir = "SF\\", .ScreenDir = "SCREENS\\"});
  auto system = encodeSystemRecord({.SysopName = kGeneratedSysopName, .SysopName2 = "The Sysop"});
  std::span<const std::uint8_t> config(
      reinterpret_cast<const std::uint8_t*>(kGeneratedBoardConfig.data()),
      kGeneratedBoardConfig.size());
  if (!writeWhole(root / kNodeFileName, node) || !writeWhole(root / kConfigFileName, config) ||
      !writeWhole(root / "SF" / kSystemFileName, system) ||
      !writeUsers(root / "SF" / kUsersFileName, records, ascending)) {
    std::u8string shown = root.u8string();
    std::fprintf(stderr, "korvalen-bench-bbs: cannot write the board in %s\n",
                 std::string(shown.begin(), shown.end()).c_str());
    return 1;
  }
  return 0;
}
