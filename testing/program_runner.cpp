/*
 * Holds what the runner does alike on every platform: short forms that end in
 * runProgramWithArguments, the scratch directory's removal, and whole-file reads and writes in
 * binary mode, so that line ends stay as they are.
 */
#include "testing/program_runner.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

ProgramResult runProgram(const std::string& binary, const std::filesystem::path& directory,
                         const std::vector<std::string>& environment) {
  return runProgramWithArguments(binary, {}, directory, environment);
}

ProgramResult runKorvalenIn(const std::filesystem::path& directory,
                            const std::vector<std::string>& environment) {
  return runProgram(korvalenBinary(), directory, environment);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // Entries can be removed only from a directory its owner may write and search, so a test that
  // took those rights away gets them back, for the top directory alone. Errors are dropped because
  // a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string readFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}
