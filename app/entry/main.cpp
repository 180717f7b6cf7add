// The editor program.
#include "app/process_entry.h"

int main(int argc, char **argv) { return process_entry(argc, argv); }
