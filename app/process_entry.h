// The process entry of the editor, shared by the program and its start-up probe.
#pragma once

int process_entry(int argc, char **argv);
