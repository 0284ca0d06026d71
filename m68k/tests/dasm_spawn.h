// Runs a program with an argument vector (no shell) and collects its output.
#pragma once

#include <string>
#include <vector>

struct dasm_run_result {
    int exit_code; // -1 when the program could not be started or did not exit
    std::string out;
    std::string err;
};

dasm_run_result dasm_run(const std::vector<std::string> &arguments);

// A fresh path in the test's temporary directory.
std::string dasm_temp_path(const std::string &name);
