/*
 * Passes the command line to runHost and returns its exit code.
 */
#include "host_program.h"

int main(int argc, char** argv) { return quillory::host::runHost(argc, argv); }
