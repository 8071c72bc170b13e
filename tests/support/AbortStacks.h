#pragma once
// A test program that gets SIGABRT (scripts/test.sh sends it to a stage
// that runs past its bound; abort() sends it on a failed check) prints the
// stacks of all its threads before it ends: by gdb where gdb is installed,
// else the stack of the thread the signal reached. With MELVORA_STACKS_DIR
// set they go to a file there as well, for a run whose output is cut off.
//
// Not under the sanitizers: their own handlers print the stack there
// (handle_abort=1 in the scripts' options).
void InstallAbortStacks(const char* programPath);
