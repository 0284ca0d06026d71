// Runs a program with an argument vector (no shell) and collects its output.
#pragma once

#include <string>
#include <vector>

struct dasm_run_result {
    int exit_code;  // -1 when the program could not be started or did not exit
    std::string out;
    std::string err;
};

dasm_run_result dasm_run(const std::vector<std::string> &arguments);

// A path in a scratch folder of the running test's own.
std::string dasm_temp_path(const std::string &name);
