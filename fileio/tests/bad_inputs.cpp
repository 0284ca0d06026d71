#include "bad_inputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fileio_test {

scratch_dir::scratch_dir()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "fileio";
    std::replace(name.begin(), name.end(), '/', '_');
    std::string pattern = (std::filesystem::temp_directory_path() / (name + ".XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        ADD_FAILURE() << "cannot make a scratch folder";
    path_ = pattern;
}

scratch_dir::~scratch_dir()
{
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

std::vector<bad_input> make_bad_inputs(const scratch_dir& dir, uint64_t oversize_bytes,
                                       const std::string& suffix)
{
    const std::string folder = dir / ("folder" + suffix);
    const std::string fifo = dir / ("fifo" + suffix);
    const std::string device = dir / ("zero" + suffix);
    const std::string big = dir / ("big" + suffix);
    EXPECT_EQ(::mkdir(folder.c_str(), 0755), 0);
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(::symlink("/dev/zero", device.c_str()), 0);
    write_bytes(big, {});
    EXPECT_EQ(::truncate(big.c_str(), static_cast<off_t>(oversize_bytes)), 0);
    return {{"directory", folder}, {"FIFO", fifo}, {"device", device}, {"oversize", big}};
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

program_run run_program(const std::string& command_line)
{
    program_run run;
    const std::string command = "timeout 30 " + command_line + " 2>&1 </dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        run.output.append(chunk, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string quoted(const std::string& path)
{
    std::string out = "'";
    for (char c : path)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::vector<std::string> list_dir(const std::string& path)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace fileio_test
