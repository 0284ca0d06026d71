// The frame loop: line timing, sound shares, the VDP status, interrupts and
// the counters.
#include "machine_fixture.h"

#include <numeric>

namespace {

TEST(frame_timing, LinesAddUpToTheFrame)
{
    EXPECT_EQ(md_line_start(0), 0);
    EXPECT_EQ(md_line_start(1), 487);
    EXPECT_EQ(md_line_start(261), 127345);
    int32_t total = 0;
    for (int32_t line = 0; line < MD_LINES_PER_FRAME; ++line) {
        const int32_t length = md_line_start(line + 1) - md_line_start(line);
        EXPECT_TRUE(length == 487 || length == 488) << line;
        total += length;
    }
    EXPECT_EQ(total, MD_CYCLES_PER_FRAME);
}

class frame_test : public machine_test {
protected:
    void SetUp() override
    {
        machine_test::SetUp();
        load(rom_with_idle());
        // Frames run the program unless a test asks otherwise; the halted test stores its own
        // state over this one.
        debug_state.store(DEBUG_RUN_REQUEST);
    }
    // The handler's write reports; the callback notes the line and plays the
    // part of the handler's return by lowering the mask again.
    void note_handler_lines(uint32_t mask_after)
    {
        watch({{TEST_RESULT, 1, WATCH_WRITE, 0, 0}});
        on_callback = [this, mask_after](int32_t) {
            lines.push_back(m->line);
            hblank_seen.push_back((m->vdp_status_low & VDP_STATUS_HBLANK) != 0);
            // Taking an interrupt raises the mask to its level, which would refuse the next one of
            // the same level. A mask_after of 3 lets level 4 in again, while 6 keeps level 6 out.
            m68k_state.irq_mask = mask_after;
            // The report has stopped the program at the watched write; this lets it go on within
            // the same frame.
            debug_state.store(DEBUG_RUNNING);
            return 0;
        };
    }
    std::vector<int32_t> lines;
    std::vector<bool> hblank_seen;
};

TEST_F(frame_test, DacFillsEverySampleOfTheFrame)
{
    // Two samples more than the block announces, filled with 7, show a write past its end.
    std::vector<int16_t> left(MD_SAMPLES_PER_FRAME + 2, 7), right(MD_SAMPLES_PER_FRAME + 2, 7);
    const frame_sound block{left.data(), right.data(), MD_SAMPLES_PER_FRAME};
    // The DAC byte is centred on 0x80, so 0xFF is 255 - 128 = 127, scaled by 7 bits to 16256 on
    // both sides.
    m->dac_data = 0xFF;
    m->dac_enable = 0x80;
    md_run_frame(m, nullptr, &block);
    for (uint32_t i = 0; i < MD_SAMPLES_PER_FRAME; ++i) {
        ASSERT_EQ(left[i], 127 << 7) << i;
        ASSERT_EQ(right[i], 127 << 7) << i;
    }
    EXPECT_EQ(left[MD_SAMPLES_PER_FRAME], 7);
    EXPECT_EQ(right[MD_SAMPLES_PER_FRAME], 7);

    m->dac_enable = 0;
    md_run_frame(m, nullptr, &block);
    EXPECT_EQ(left[0], 0);
    EXPECT_EQ(right[MD_SAMPLES_PER_FRAME - 1], 0);
}

TEST_F(frame_test, HaltedFrameRunsNothingButTheTimers)
{
    std::vector<int16_t> left(MD_SAMPLES_PER_FRAME, 0x1234), right(MD_SAMPLES_PER_FRAME, 0x1234);
    const frame_sound block{left.data(), right.data(), MD_SAMPLES_PER_FRAME};
    m->dac_enable = 0x80;
    m->pad_phase[0] = 2;
    debug_state.store(DEBUG_HALTED);
    const uint32_t pc = m68k_state.pc;
    md_run_frame(m, nullptr, &block);
    EXPECT_EQ(m68k_state.pc, pc);
    EXPECT_EQ(m->cycles_done, 0);
    EXPECT_EQ(left, std::vector<int16_t>(MD_SAMPLES_PER_FRAME, 0x1234)) << "the samples repeat";
    // The timers advance by 63 on each of the 262 lines even though no CPU cycle is run.
    EXPECT_EQ(m->fm_timer_count[0], 262 * 63);
    EXPECT_EQ(m->pad_phase[0], 2);
    EXPECT_EQ(m->vdp_status_high, VDP_STATUS_HIGH_FRAME);
}

struct hint_case {
    uint8_t reg10;
    int32_t first, step;
};

class hint_test : public frame_test, public testing::WithParamInterface<hint_case> {};

TEST_P(hint_test, LinesOfTheHorizontalInterrupt)
{
    const hint_case& c = GetParam();
    // The horizontal interrupt has level 4, so it needs this enable bit and a mask of 3 or lower.
    m->vdp.regs[VDP_REG_MODE1] = 0x10;
    m->vdp.regs[VDP_REG_HINT] = c.reg10;
    m68k_state.irq_mask = 3;
    note_handler_lines(3);
    run_frames(2);
    std::vector<int32_t> want;
    // Register 10 holding N gives line N + 1 and then every N + 1 lines. The count starts afresh
    // each frame: with 99 the lines are 100 and 200, then 100 and 200 again, not 38 in the second
    // frame.
    for (int frame = 0; frame < 2; ++frame)
        for (int32_t line = c.first; line < MD_LINES_PER_FRAME; line += c.step)
            want.push_back(line);
    EXPECT_EQ(lines, want);
    EXPECT_EQ(hblank_seen, std::vector<bool>(want.size(), true))
        << "the handler runs in the H-blank slice";
}

INSTANTIATE_TEST_SUITE_P(Register10, hint_test,
                         testing::Values(hint_case{0, 1, 1}, hint_case{3, 4, 4},
                                         hint_case{99, 100, 100}));

TEST_F(frame_test, HorizontalInterruptNeedsItsEnableAndTheMask)
{
    m->vdp.regs[VDP_REG_HINT] = 0;
    m68k_state.irq_mask = 3;
    note_handler_lines(3);
    run_frames(1);  // not enabled
    m->vdp.regs[VDP_REG_MODE1] = 0x10;
    // A level must be above the mask to be taken, so level 4 is refused at mask 4.
    m68k_state.irq_mask = 4;
    run_frames(1);  // refused by the mask
    EXPECT_TRUE(lines.empty());
}

TEST_F(frame_test, SteppingHoldsInterruptsBack)
{
    m->vdp.regs[VDP_REG_MODE1] = 0x10;
    m->vdp.regs[VDP_REG_MODE2] = 0x20;
    m->vdp.regs[VDP_REG_HINT] = 0;
    m68k_state.irq_mask = 3;
    watch({{TEST_RESULT, 1, WATCH_WRITE, 0, 0}});
    // From the first H-int on the debugger single-steps without end: a step
    // or pause request is always pending when a line raises its interrupts.
    on_callback = [this](int32_t code) {
        // The pause reports of the steps come through this callback too; only the handler's write
        // counts as an interrupt.
        if (code == DEBUG_CODE_WATCH_WRITE)
            lines.push_back(m->line);
        // The mask is kept low so that it cannot be what holds the later interrupts back; only the
        // pending step request is left as the reason.
        m68k_state.irq_mask = 3;
        debug_state.store(DEBUG_STEP_REQUEST);
        return 0;
    };
    run_frames(1);
    EXPECT_EQ(lines, std::vector<int32_t>{1});
    EXPECT_GT(codes.size(), 100u) << "the steps went on all frame";
}

TEST_F(frame_test, RefusedVerticalInterruptIsLost)
{
    m->vdp.regs[VDP_REG_MODE2] = 0x20;
    m68k_state.irq_mask = 5;
    note_handler_lines(6);  // the handler does not return: the mask stays 6
    run_frames(2);
    EXPECT_EQ(lines, std::vector<int32_t>{260}) << "the second frame's request met mask 6";

    // The status register is written outside a frame here, so the current machine is set by hand
    // for the call and cleared again after it.
    md_current.store(m);
    m68k_set_sr(0x2000);  // the program lowers the mask after the refusal
    md_current.store(nullptr);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(m68k_state.irq_level, 0u);
    run_frames(1);
    EXPECT_EQ(lines, (std::vector<int32_t>{260, 260}));
}

TEST_F(frame_test, StatusAfterAFrame)
{
    const struct {
        uint8_t mode2;
        uint8_t want_low;  // after one frame
        uint8_t want_low_second;
    } cases[] = {
        {0x40, 0x80, 0x80},  // display on: V-blank cleared at line 261
        {0x00, 0x88, 0x88},  // display off: V-blank stays set
        {0x42, 0x90, 0x80},  // odd-frame bit toggles each frame
        {0x60, 0x80, 0x80},  // V-int enabled: bit 7 set at line 260
    };
    for (const auto& c : cases) {
        // The odd-frame bit carries over from frame to frame, so each case starts from a reset.
        // That is why 0x42 gives 0x90 after its first frame and 0x80 after its second.
        md_hard_reset(m);
        debug_state.store(DEBUG_RUN_REQUEST);
        m->vdp.regs[VDP_REG_MODE2] = c.mode2;
        run_frames(1);
        EXPECT_EQ(m->vdp_status_low, c.want_low) << std::hex << int(c.mode2);
        EXPECT_EQ(m->vdp_status_high, VDP_STATUS_HIGH_FRAME);
        run_frames(1);
        EXPECT_EQ(m->vdp_status_low, c.want_low_second) << std::hex << int(c.mode2);
    }
}

TEST_F(frame_test, Counters)
{
    const struct {
        int32_t line, offset;
        uint8_t h, v;
    } cases[] = {
        {0, 0, 0xE4, 0},     {10, 400, 0x8E, 10}, {10, 460, 0xA8, 11},
        {234, 0, 0xE4, 234}, {235, 0, 0xE4, 229}, {261, 460, 0xA8, 0},
    };
    for (const auto& c : cases) {
        // No frame runs here, so the position in the line is set up by hand; the line's start,
        // length and cycle count have to agree.
        m->line = c.line;
        m->line_start = md_line_start(c.line);
        m->line_length = md_line_start(c.line + 1) - m->line_start;
        m->cycles_done = m->line_start + c.offset;
        EXPECT_EQ(md_read_hcounter(m), c.h) << c.line << '+' << c.offset;
        EXPECT_EQ(md_read_vcounter(m), c.v) << c.line << '+' << c.offset;
    }
}

}  // namespace
