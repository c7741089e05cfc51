// Every test process runs in a home folder of its own, made fresh when the
// process starts and removed when it ends. What Qt and the program keep in
// the user's folders (the file dialog's history and last folder in
// QtProject.conf, caches, the win.ini stand-in's default place) then stays
// out of the user's own settings, and no run reads what an earlier run, or
// the user, left behind. Programs a test starts inherit the same folders.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <string>
#include <unistd.h>

namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    ::remove(path);
    return 0;
}

class OwnHome {
public:
    OwnHome()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/8944-test-home-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::fprintf(stderr, "cannot make a home folder for the test under %s: %s\n",
                         tmp && *tmp ? tmp : "/tmp", std::strerror(errno));
            std::exit(1);
        }
        m_folder = pattern;
        ::setenv("HOME", m_folder.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_folder + "/.config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_folder + "/.local/share").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (m_folder + "/.local/state").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (m_folder + "/.cache").c_str(), 1);
    }
    ~OwnHome()
    {
        // Only the process that made the folder removes it (a forked child
        // that ends first must not take it from its parent).
        if (::getpid() == m_owner)
            ::nftw(m_folder.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    OwnHome(const OwnHome&) = delete;
    OwnHome& operator=(const OwnHome&) = delete;

private:
    std::string m_folder;
    pid_t m_owner = ::getpid();
};

const OwnHome ownHome;

} // namespace
