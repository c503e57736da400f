// korvalen-example DIR: writes the example BBS into DIR, which stands for the
// board's drive C:, and says how to run korvalen on it. It writes nothing
// where any of its files is there already: DIR may be a real board's drive,
// whose user file must never be lost to an example.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/host_arguments.h"
#include "host/standard_output.h"
#include "tools/example_bbs.h"

namespace {

// A path as UTF-8 text for a message, whatever the host's own path encoding.
std::string shown(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

constexpr const char* kUsage =
    "usage: korvalen-example DIR\n"
    "Writes an example Spitfire BBS into DIR, which stands for its drive C:, and\n"
    "prints the line that runs korvalen on it. Nothing is written where any of\n"
    "its files is there already.\n";

}  // namespace

int main(int argc, char** argv) {
  keepStandardOutputBytes();
  HostArguments line(argc, argv);
  // A question is answered, never taken for the name of a folder to write.
  for (int i = 1; i < line.count(); ++i) {
    std::string_view argument = line.values()[i];
    if (argument == "--help" || argument == "-h" || argument == "/?") {
      return writeText(stdout, kUsage) ? 0 : 1;
    }
  }
  if (line.count() != 2) {
    writeText(stderr, kUsage);
    return 2;
  }
  std::string_view folder = line.values()[1];
  std::filesystem::path drive = std::u8string(folder.begin(), folder.end());
  std::error_code error;
  for (const ExampleFile& file : exampleBbsFiles()) {
    std::filesystem::path path = drive / file.path;
    if (std::filesystem::symlink_status(path, error).type() !=
        std::filesystem::file_type::not_found) {
      writeText(stderr, "korvalen-example: " + shown(path) +
                            " is there already; nothing was written. Give it a new or empty "
                            "directory.\n");
      return 1;
    }
  }
  std::filesystem::create_directories(drive / kExampleScreenDirectory, error);
  for (const ExampleFile& file : exampleBbsFiles()) {
    std::filesystem::path path = drive / file.path;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.bytes.data()),
              static_cast<std::streamsize>(file.bytes.size()));
    if (!out) {
      writeText(stderr, "korvalen-example: cannot write " + shown(path) + "\n");
      return 1;
    }
  }
  // The line as the host's shell takes it: on Windows cmd's, whose "cd /d"
  // changes the drive too and whose quoted "set" keeps no trailing space.
  std::string bbs = shown(drive / kExampleBbsDirectory);
  std::string root = shown(std::filesystem::absolute(drive));
#ifdef _WIN32
  std::string run =
      "  cd /d \"" + bbs + "\" && set \"KORVALEN_DRIVE_C=" + root + "\" && korvalen\n";
#else
  std::string run = "  cd " + bbs + " && KORVALEN_DRIVE_C=" + root + " korvalen\n";
#endif
  // In the code page the console reads it in, so it can be copied from there.
  return writeText(stdout, "Example BBS written. Run it with:\n" + run) ? 0 : 1;
}
