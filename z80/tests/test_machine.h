// A small test machine around the Z80 core: a 64 KB window, handler lists
// the test fills in, and helpers to load code, set registers and run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "z80.h"
#include "z80_core.h"

struct TestMachine {
    std::vector<std::uint8_t> window = std::vector<std::uint8_t>(0x10000, 0);
    std::vector<z80_mem_handler> mem_read{{Z80_MEM_LIST_END, 0, nullptr, 0}};
    std::vector<z80_mem_handler> mem_write{{Z80_MEM_LIST_END, 0, nullptr, 0}};
    std::vector<z80_port_handler> port_read{{Z80_PORT_LIST_END, 0, nullptr, 0}};
    std::vector<z80_port_handler> port_write{{Z80_PORT_LIST_END, 0, nullptr, 0}};

    // Puts the record in front of the list's end marker.
    static void add(std::vector<z80_mem_handler>& list, z80_mem_handler record)
    {
        list.insert(list.end() - 1, record);
    }
    static void add(std::vector<z80_port_handler>& list, z80_port_handler record)
    {
        list.insert(list.end() - 1, record);
    }

    void poke(std::uint16_t at, std::initializer_list<std::uint8_t> bytes)
    {
        for (std::uint8_t b : bytes)
            window[at++] = b;
    }
    void poke(std::uint16_t at, const std::vector<std::uint8_t>& bytes)
    {
        for (std::uint8_t b : bytes)
            window[at++] = b;
    }

    void load_file(const std::string& path, std::uint16_t at = 0)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw std::runtime_error("cannot open " + path);
        std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
        if (data.size() + at > window.size())
            throw std::runtime_error("program too large: " + path);
        poke(at, data);
    }

    // Installs the window and the lists, resets the core and leaves the
    // state ready for `edit` and `run`.
    void start(std::uint16_t pc = 0)
    {
        z80_context c{};
        c.base = window.data();
        c.mem_read = mem_read.data();
        c.mem_write = mem_write.data();
        c.port_read = port_read.data();
        c.port_write = port_write.data();
        z80_load_state(&c);
        z80_reset_cpu();
        edit([&](z80_context& s) { s.pc = pc; });
    }

    z80_context state() const
    {
        z80_context c{};
        z80_save_state(&c);
        return c;
    }

    template <typename F>
    void edit(F change)
    {
        z80_context c = state();
        change(c);
        z80_load_state(&c);
    }

    // Runs one budget from a zeroed count and gives the cycles run.
    std::uint32_t run(std::int32_t budget)
    {
        z80_cycles_done = 0;
        z80_run_cycles(budget);
        return z80_cycles_done;
    }

    std::uint16_t word(std::uint16_t at) const
    {
        return static_cast<std::uint16_t>(window[at] | window[static_cast<std::uint16_t>(at + 1)] << 8);
    }
};

// The path of a Z80 program built for the tests.
inline std::string program_path(const char* name)
{
    return std::string(Z80_PROGRAM_DIR) + "/z80_prog_" + name + ".bin";
}
