// What a run does to the device beyond its own files: shell commands,
// attribute writes, the gauge's readings and the final power-off. Commands
// and the power-off go through seams that in-process tests replace with
// recorders.
#pragma once

#include <string>

// Runs a shell command as system() does (through keyroot::runCommand unless
// replaced). Returns its wait status, or -1.
int runin_run_command(const char* command);
void runin_set_command_runner(int (*runner)(const char* command));

// Runs a shell command and hands back its standard output, as popen() does
// (through keyroot::runCommandOutput unless replaced); the boot-loader
// variables are read this way. Returns its exit status, or -1.
int runin_command_output(const char* command, std::string& output);
void runin_set_output_runner(int (*runner)(const char* command, std::string& output));

// sync(), then the reboot system call with the power-off command (unless
// replaced). On a board the call is recorded and the process ends.
void runin_power_off();
void runin_set_power_off(void (*powerOff)());

// Writes text to an attribute as a real one takes it: the existing file
// only, replaced whole. 0, or -1 when it cannot be opened or written.
int runin_write_attribute(const char* path, const char* text);

// The gauge's capacity in %, 0 when it cannot be read.
int runin_battery_capacity();
