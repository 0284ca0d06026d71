// The m68k_dasm program: linear disassembly of a raw file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bad_inputs.h"
#include "dasm_spawn.h"

namespace {

// The stream is closed when the function returns, so the bytes are flushed before a caller starts
// the program on the file.
std::string write_code(const std::string &name, const std::vector<uint8_t> &bytes)
{
    std::string path = dasm_temp_path(name);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST(DasmProgram, DisassemblesLinearlyFromTheOrigin)
{
    // NOP; MOVE.W #$1234,D0; BRA to itself; a MOVE.L #imm cut short by the
    // end of the file, whose missing bytes read as 0.
    std::string path =
        write_code("code.bin", {0x4E, 0x71, 0x30, 0x3C, 0x12, 0x34, 0x60, 0xFE, 0x20, 0x3C, 0xAB});
    // With origin 0x1000 the BRA stands at 0x1006; its displacement 0xFE is -2, counted from
    // 0x1008, which leads back to 0x1006. The MOVE.L at 0x1008 has only the byte AB left of its
    // four immediate bytes, hence #$AB000000.
    dasm_run_result run = dasm_run({DASM_PROGRAM, path, "--org", "0x1000"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "00001000  NOP\n"
                       "00001002  MOVE.W  #$1234, D0\n"
                       "00001006  BRA     1006\n"
                       "00001008  MOVE.L  #$AB000000, D0\n");
    std::remove(path.c_str());
}

TEST(DasmProgram, ReadsAnOriginWithALeadingZeroAsDecimal)
{
    std::string path = write_code("zero.bin", {0x4E, 0x71});
    dasm_run_result run = dasm_run({DASM_PROGRAM, path, "--org", "0100"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "00000064  NOP\n");
    std::remove(path.c_str());
}

TEST(DasmProgram, StartsAtZeroWithoutOrigin)
{
    std::string path = write_code("nop.bin", {0x4E, 0x75});
    dasm_run_result run = dasm_run({DASM_PROGRAM, path});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "00000000  RTS\n");
    std::remove(path.c_str());
}

TEST(DasmProgram, RefusesBadArguments)
{
    std::string path = write_code("any.bin", {0x4E, 0x71});
    struct bad_case {
        std::vector<std::string> arguments;
        int exit_code;
    };
    const bad_case cases[] = {
        {{DASM_PROGRAM}, 2},
        {{DASM_PROGRAM, path, "--org"}, 2},
        {{DASM_PROGRAM, path, "--org", "12zz"}, 2},
        {{DASM_PROGRAM, path, "--org", "0x100000000"}, 2},
        {{DASM_PROGRAM, path, "--org", "-4"}, 2},
        {{DASM_PROGRAM, path, "--org", "+4"}, 2},
        {{DASM_PROGRAM, path, "--org", " 4"}, 2},
        {{DASM_PROGRAM, path, "--bogus"}, 2},
        {{DASM_PROGRAM, path, path}, 2},
        {{DASM_PROGRAM, dasm_temp_path("missing.bin")}, 1},
    };
    for (const bad_case &c : cases) {
        dasm_run_result run = dasm_run(c.arguments);
        EXPECT_EQ(run.exit_code, c.exit_code)
            << c.arguments.size() << " arguments, last " << c.arguments.back();
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(run.err.empty());
    }
    std::remove(path.c_str());
}

TEST(DasmProgram, RefusesFilesThatAreNoRegularFileOrLargerThanTheAddressSpace)
{
    fileio_test::scratch_dir dir;
    // A 24-bit address reaches 0x1000000 bytes, so 0x1000001 is the smallest size that is too
    // large.
    for (const auto &bad : fileio_test::make_bad_inputs(dir, 0x1000001)) {
        dasm_run_result run = dasm_run({DASM_PROGRAM, bad.path});
        EXPECT_EQ(run.exit_code, 1) << bad.kind;
        EXPECT_TRUE(run.out.empty()) << bad.kind;
        // rfind with position 0 can match only at the start, so the message must begin with the
        // program's name and the file's path.
        EXPECT_EQ(run.err.rfind("m68k_dasm: " + bad.path + ": ", 0), 0u) << run.err;
    }
}

}  // namespace
