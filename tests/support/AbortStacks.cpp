#include "tests/support/AbortStacks.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define UNDER_A_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define UNDER_A_SANITIZER
#endif
#endif

#ifndef UNDER_A_SANITIZER
namespace {

// Everything the handler needs is made before: it may only call what is
// safe in a signal handler, and fork and exec.
char g_pid[24];
char g_stacksFile[4096];

// Where the lines go: standard error, and the stacks file once open.
int g_file = -1;

void Say(const char* text)
{
    if (write(STDERR_FILENO, text, std::strlen(text)) < 0) {
    }
    if (g_file >= 0 && write(g_file, text, std::strlen(text)) < 0) {
    }
}

// Copies the file to standard error.
void Show(const char* path)
{
    const int fd = open(path, O_RDONLY);
    if (fd < 0)
        return;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        if (write(STDERR_FILENO, buffer, size_t(n)) < 0)
            break;
    close(fd);
}

void OnAbort(int signal)
{
    if (g_stacksFile[0])
        g_file = open(g_stacksFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Say("\n*** SIGABRT: the stacks of every thread follow\n");
    // The running test's name is the clue a hang needs most; reading it
    // here is not safe in a handler, but the program ends anyway.
    if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info()) {
        Say("*** in test ");
        Say(test->test_suite_name());
        Say(".");
        Say(test->name());
        Say("\n");
    }
    // gdb attaches from a child of this process.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    const pid_t child = fork();
    if (child == 0) {
        if (g_file >= 0) {
            dup2(g_file, STDOUT_FILENO);
            dup2(g_file, STDERR_FILENO);
        } else {
            dup2(STDERR_FILENO, STDOUT_FILENO);
        }
        execlp("gdb", "gdb", "-batch", "-nx", "-p", g_pid, "-ex", "set pagination off", "-ex",
               "thread apply all bt", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    const bool shown = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                       WEXITSTATUS(status) == 0;
    if (shown && g_file >= 0)
        Show(g_stacksFile);
    if (!shown) {
        Say("*** (no gdb: the stack of this thread alone)\n");
        void* frames[128];
        const int count = backtrace(frames, 128);
        backtrace_symbols_fd(frames, count, STDERR_FILENO);
        if (g_file >= 0)
            backtrace_symbols_fd(frames, count, g_file);
    }
    std::signal(signal, SIG_DFL);
    raise(signal);
}

}  // namespace
#endif

void InstallAbortStacks(const char* programPath)
{
#ifdef UNDER_A_SANITIZER
    (void)programPath;
#else
    std::snprintf(g_pid, sizeof g_pid, "%d", int(getpid()));
    if (const char* dir = std::getenv("MELVORA_STACKS_DIR"); dir && *dir) {
        const char* name = std::strrchr(programPath, '/');
        std::snprintf(g_stacksFile, sizeof g_stacksFile, "%s/%s-%d.txt", dir, name ? name + 1 : programPath,
                      int(getpid()));
    }
    struct sigaction action {};
    action.sa_handler = OnAbort;
    sigemptyset(&action.sa_mask);
    sigaction(SIGABRT, &action, nullptr);
#endif
}
