#include "bench/support/BenchMain.h"

#include <QApplication>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace bench {

namespace {

void SetUnlessSet(const char* name, const char* value)
{
    const char* now = std::getenv(name);
    if (!now || !*now)
        setenv(name, value, 1);
}

}  // namespace

int RunMain(int argc, char** argv, const MainOptions& options)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i)
        if (i == 0 || !options.takeArgument || !options.takeArgument(argv[i]))
            args.push_back(argv[i]);
    int count = int(args.size());
    args.push_back(nullptr);

    if (options.noSound)
        SetUnlessSet("MELVORA_NO_SOUND", "1");
    std::unique_ptr<QGuiApplication> app;
    if (options.app != QtApp::None) {
        SetUnlessSet("QT_QPA_PLATFORM", "offscreen");
        if (options.app == QtApp::Widgets)
            app = std::make_unique<QApplication>(count, args.data());
        else
            app = std::make_unique<QGuiApplication>(count, args.data());
    }
    if (options.instead)
        if (const std::optional<int> code = options.instead())
            return *code;
    if (options.setUp)
        options.setUp();

    benchmark::Initialize(&count, args.data());
    if (options.rejectUnknownArguments && benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (options.tearDown)
        options.tearDown();
    return 0;
}

}  // namespace bench
