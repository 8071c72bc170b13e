#pragma once
// The main of every benchmark program: the Qt application the program
// needs (on the offscreen platform unless another is set), its own setting
// up, Google Benchmark's run, and its tidying while the application still
// exists. A program ends with
//
//   int main(int argc, char** argv) { return bench::RunMain(argc, argv, {...}); }
#include <functional>
#include <optional>

namespace bench {

enum class QtApp { None, Gui, Widgets };

struct MainOptions {
    QtApp app = QtApp::Gui;
    // Sets MELVORA_NO_SOUND (unless set): the started program opens no
    // sound port.
    bool noSound = false;
    // An argument Google Benchmark does not know ends the run with an error
    // rather than being passed over.
    bool rejectUnknownArguments = false;
    // The program's own arguments: answers true for one it takes, which is
    // then kept from Qt and Google Benchmark.
    std::function<bool(const char* argument)> takeArgument = {};
    // Once the application exists: a run of the program's own in place of
    // the benchmarks when it answers an exit code (a helper mode of the
    // program), else nothing.
    std::function<std::optional<int>()> instead = {};
    // Once the application exists, before the run.
    std::function<void()> setUp = {};
    // After the run, before the application goes.
    std::function<void()> tearDown = {};
};

int RunMain(int argc, char** argv, const MainOptions& options = {});

}  // namespace bench
