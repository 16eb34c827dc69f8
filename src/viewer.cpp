#include "viewer.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string_view>
#include <vector>

#include "report.h"
#include "toolkit.h"

using namespace drevalon::toolkit;

namespace {

constexpr std::string_view kAkelPad = "AkelPad.Exe";
constexpr const char* kNotePad = "NotePad.exe";
constexpr const char* kDesktopOpener = "xdg-open";

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Whether a failed look still tells that there is no AkelPad: a directory
// that is gone or that may not be read, or an entry that leads nowhere (a
// dangling link, a loop of links, a name that may not be looked at). Any
// other failure (memory, descriptors, the disk) is no answer, and takes the
// runtime-error path instead of quietly starting another editor.
bool meansNoAkelPad(int error) {
    return error == ENOENT || error == EACCES || error == ENOTDIR || error == ELOOP;
}

// The name of AkelPad in the working directory, as it is spelt there; empty
// when there is none. A directory of that name does not count; a link to a
// file does. Should several spellings stand side by side, the first in
// sorted order is taken, so the choice does not depend on the directory's
// order. opendir and readdir rather than std::filesystem, which does not
// tell which of the two failed.
std::string akelPadHere() {
    DIR* directory = ::opendir(".");
    if (directory == nullptr) {
        if (!meansNoAkelPad(errno)) endWithFailedCall("opendir", errno);
        return {};
    }
    std::vector<std::string> found;
    const char* failedCall = "readdir";
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(directory);
        if (entry == nullptr) {
            error = errno;
            break;
        }
        if (!sameIgnoringCase(entry->d_name, kAkelPad)) continue;
        struct stat status {};
        if (::stat(entry->d_name, &status) == 0) {
            if (S_ISREG(status.st_mode)) found.emplace_back(entry->d_name);
        } else if (!meansNoAkelPad(errno)) {
            failedCall = "stat";
            error = errno;
            break;
        }
    }
    // Closed on every road: the runtime-error path may need the descriptor.
    ::closedir(directory);
    if (error != 0) {
        if (!meansNoAkelPad(error)) endWithFailedCall(failedCall, error);
        return {};
    }
    return found.empty() ? std::string() : *std::ranges::min_element(found);
}

void execute(const std::string& program, const std::string& report) {
    // The shell's owner window and COM have no Linux counterpart; the
    // active window is still handed over, as the launch has always done.
    EXECUTE(GETACTIVEWINDOW(), "", program, report, "", SW_SHOW);
}

ViewerLauncher launcher = execute;

}  // namespace

std::string VIEWER_PROGRAM() {
    if (const std::string akelPad = akelPadHere(); !akelPad.empty()) return "./" + akelPad;
    if (isOnSearchPath(kNotePad)) return kNotePad;
    return kDesktopOpener;
}

void LOAN_VIEWER() {
    launcher(VIEWER_PROGRAM(), drevalon::kReportName);
}

void setViewerLauncher(ViewerLauncher replacement) {
    launcher = replacement != nullptr ? replacement : execute;
}
