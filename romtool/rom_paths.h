// Splitting the input path and making the output and backup paths beside it.
#pragma once

#include <string>

struct split_path {
    std::string directory;  // up to and including the last '/', or empty
    std::string name;       // the file name without its extension
    std::string extension;  // from the name's last '.', or empty
};

split_path split_input_path(const std::string& path);

// Compares an extension such as ".abs" without regard to case.
bool has_extension(const split_path& path, const char* extension);

// The same directory and name with another extension.
std::string with_extension(const split_path& path, const char* extension);
