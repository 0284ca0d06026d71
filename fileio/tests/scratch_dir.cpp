/*
 * Makes a uniquely named folder for the running test and removes it in the destructor, with small
 * helpers to write, read and list files there. Failures to make the folder or write a file are
 * reported to the test framework, not thrown.
 */
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>

namespace fileio_test {

scratch_dir::scratch_dir()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "kit";
    // Names of parameterized tests contain slashes, which would otherwise be taken as folders in
    // the path.
    std::replace(name.begin(), name.end(), '/', '_');
    std::string pattern = (std::filesystem::temp_directory_path() / (name + ".XXXXXX")).string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data()))
        ADD_FAILURE() << "cannot make a scratch folder " << pattern;
    path_ = pattern;
}

scratch_dir::~scratch_dir()
{
    std::error_code error;
    // The error_code overload reports failure without throwing file system errors from a
    // destructor.
    std::filesystem::remove_all(path_, error);
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << path;
}

std::vector<uint8_t> read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> list_dir(const std::string& path)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path, error))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace fileio_test
