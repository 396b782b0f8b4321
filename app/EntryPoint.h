#pragma once

// The process entry: reads the command line, hands a file to a running instance or starts the
// editor, and returns the process exit code.
int RunEntryPoint(int argc, char** argv);
