// The flags a register write stores are the flags read back, also when the
// 68000 stopped with them left to the rule of its last writer: a pause from
// another thread ends the slices without a callback, so nothing held them.
#include "exports_fixture.h"

namespace {

using exports_flags = core_test;

constexpr uint16_t REGISTER_FLAGS = 0x03FF;  // T, S, the interrupt mask, X, N, Z, V, C

TEST_F(exports_flags, written_over_a_running_program_s_flags_come_back)
{
    load_program();
    // S and mask 7 with, in turn, V, C, N and Z, X alone and all five: the
    // program's ADDQ and MOVE.B leave V and C clear and N, Z, X as they go.
    for (uint16_t ccr_bits : {0x100, 0x200, 0x0C0, 0x020, 0x3E0}) {
        SCOPED_TRACE(ccr_bits);
        run_for_turns(2);
        core.OnlyPauseKESTROM();
        wait_for_frames_to_end();
        cpu_register_block r = registers();
        r.flags = static_cast<uint16_t>((r.flags & ~REGISTER_FLAGS) | 0x001E | ccr_bits);
        ASSERT_EQ(core.SetCPURegister(&r), 1);
        EXPECT_EQ(registers().flags & REGISTER_FLAGS, 0x001E | ccr_bits);
    }
}

}  // namespace
