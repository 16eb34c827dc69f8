// A fresh, empty working directory for one test, removed afterwards. The
// program writes its report and error log relative to the working directory.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace drevalon::testing {

// The working directory is changed for the whole process while an instance lives. Copying is
// deleted so only one object restores and removes each directory.
class TempWorkDir {
  public:
    // `previous_` is read before the change so the destructor can go back. mkdtemp fills in the
    // XXXXXX in place, hence the mutable string. Failure aborts.
    TempWorkDir() : previous_(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "drevalon-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    // It leaves the directory before removing it. The error_code overloads keep the destructor
    // from throwing.
    ~TempWorkDir() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// Binary mode reads CR and every other byte back unchanged. A missing file yields an empty string.
inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream truncates any existing file and is closed at the end of the statement.
inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace drevalon::testing
