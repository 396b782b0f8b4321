/*
 * Hands the arguments to the editor's entry point and exits with its result.
 */
#include "app/EntryPoint.h"

int main(int argc, char** argv) {
    return RunEntryPoint(argc, argv);
}
