// Operators, envelopes, algorithms and the render loop.
#include <algorithm>

#include "ym2612_ops.h"

namespace {

constexpr int32_t sample_min = -32768;
constexpr int32_t sample_max = 32767;
constexpr int64_t mix_gain = 3;
constexpr unsigned mix_shift = 13;

// Route of operators 1-4 per algorithm; fm_to_out_none stands for the
// channel's output, which is the output its pan selects.
constexpr uint8_t algorithm_routes[8][4] = {
    {fm_to_op2, fm_to_op3, fm_to_op4, fm_to_out_none},
    {fm_to_op3, fm_to_op3, fm_to_op4, fm_to_out_none},
    {fm_to_op4, fm_to_op3, fm_to_op4, fm_to_out_none},
    {fm_to_op2, fm_to_op4, fm_to_op4, fm_to_out_none},
    {fm_to_op2, fm_to_out_none, fm_to_op4, fm_to_out_none},
    {fm_to_all_inputs, fm_to_out_none, fm_to_out_none, fm_to_out_none},
    {fm_to_op2, fm_to_out_none, fm_to_out_none, fm_to_out_none},
    {fm_to_out_none, fm_to_out_none, fm_to_out_none, fm_to_out_none},
};

template <fm_build B>
void fm_update_operator_pitch(const ym2612_chip<B>& chip, ym2612_operator& op, uint32_t fcode,
                              uint8_t keycode)
{
    op.incr = (uint32_t(chip.detune[op.detune_row][keycode]) + fcode) * op.mul;
    uint8_t k = uint8_t(keycode >> op.ks_shift);
    if (k == op.ksr)
        return;
    op.ksr = k;
    op.ar_step = fm_rate_step(chip.attack_rates, op.ar_row, k);
    op.d1r_step = fm_rate_step(chip.decay_rates, op.d1r_row, k);
    op.d2r_step = fm_rate_step(chip.decay_rates, op.d2r_row, k);
    op.rr_step = fm_rate_step(chip.decay_rates, op.rr_row, k);
}

// Operator output for a phase (modulation already added) and an audible
// envelope value.
template <fm_build B>
inline int32_t operator_out(const fm_shared_tables<B>& t, uint32_t phase, int32_t env)
{
    return t.tl[t.sine[(phase >> B::sine_shift) & B::sine_mask] + uint32_t(env)];
}

// The envelope reached the end of its current phase. Rare, so kept out of
// the per-sample loop.
template <fm_build B>
[[gnu::noinline]] void envelope_phase_end(ym2612_operator& op)
{
    switch (op.state) {
    case fm_env_attack:
        op.state = fm_env_decay;
        op.env_counter = B::attack_end;
        op.env_end = int32_t(op.sl);
        op.env_step = op.d1r_step;
        break;
    case fm_env_decay:
        op.state = fm_env_sustain;
        op.env_counter = int32_t(op.sl);
        op.env_end = B::sustain_end;
        op.env_step = op.d2r_step;
        break;
    case fm_env_release: op.state = fm_env_off; [[fallthrough]];
    case fm_env_sustain:  // silent from here on, still in sustain
        op.env_counter = B::sustain_end;
        op.env_end = B::off_end;
        op.env_step = 0;
        break;
    default: break;
    }
}

template <fm_build B>
inline int32_t step_envelope(const fm_shared_tables<B>& t, ym2612_operator& op)
{
    op.phase += op.incr;
    op.env_counter = int32_t(uint32_t(op.env_counter) + op.env_step);
    if (op.env_counter >= op.env_end) [[unlikely]]
        envelope_phase_end<B>(op);
    return int32_t(t.env_curve[op.env_counter >> 16] + op.tl);
}

// Mixes one side: the sum of its own and the shared output, scaled, in 64
// bits so that many loud carriers clip instead of wrapping.
inline int64_t mix_side(int32_t side, int32_t both)
{
    return ((int64_t(side) + both) * mix_gain) >> mix_shift;
}

inline int16_t clip(int64_t v) { return int16_t(std::clamp<int64_t>(v, sample_min, sample_max)); }

// The four outputs of a block of frames, indexed by pan: none (never read),
// right, left and both.
constexpr int block_frames = 128;
struct mix_block {
    int32_t out[4][block_frames];
};
constexpr int right_output = fm_to_out_right - fm_to_out_none;
constexpr int left_output = fm_to_out_left - fm_to_out_none;
constexpr int both_output = fm_to_out_both - fm_to_out_none;

// Adds an operator's output to its target among the three modulation inputs
// and the channel output (m[0-2] inputs of operators 2-4, m[3] output).
template <uint8_t To>
inline void deliver(int32_t v, int32_t (&m)[4])
{
    if constexpr (To == fm_to_all_inputs)
        m[0] = m[1] = m[2] = v;
    else
        m[To] += v;
}

// An operator's phase and envelope counter held in locals over a block, so
// that the loop keeps them in registers; memory is touched only when the
// envelope reaches the end of a phase, and when the block is done.
template <fm_build B>
struct operator_run {
    ym2612_operator& op;
    uint32_t phase;
    int32_t env_counter;

    explicit operator_run(ym2612_operator& o) : op(o), phase(o.phase), env_counter(o.env_counter) {}

    // One sample's step, as step_envelope: returns the envelope value.
    int32_t step(const fm_shared_tables<B>& t)
    {
        phase += op.incr;
        env_counter = int32_t(uint32_t(env_counter) + op.env_step);
        if (env_counter >= op.env_end) [[unlikely]] {
            op.env_counter = env_counter;
            envelope_phase_end<B>(op);
            env_counter = op.env_counter;
        }
        return int32_t(t.env_curve[uint32_t(env_counter) >> 16] + op.tl);
    }

    void finish()
    {
        op.phase = phase;
        op.env_counter = env_counter;
    }
};

template <fm_build B>
inline int32_t operator1_out(const fm_shared_tables<B>& t, ym2612_channel& ch, uint32_t op_phase,
                             int32_t env)
{
    if (!ch.fb_shift)
        return operator_out(t, op_phase, env);
    uint32_t phase = uint32_t(ch.fb_memory >> ch.fb_shift) + op_phase;
    int32_t out = operator_out(t, phase, env);
    int32_t result = (out + ch.fb_memory) / 2;
    ch.fb_memory = out;
    return result;
}

// One channel over n frames for a fixed algorithm, so that the routes are
// known at compile time and the modulation sums stay in registers. Each
// frame's operators run in the order 1, 2, 3, 4; an inaudible operator adds
// nothing.
template <fm_build B, int Alg>
void render_channel_block(const fm_shared_tables<B>& t, ym2612_channel& ch, int32_t* __restrict dest,
                          int n)
{
    constexpr const uint8_t* to = algorithm_routes[Alg];
    operator_run<B> op1(ch.ops[0]), op2(ch.ops[2]), op3(ch.ops[1]), op4(ch.ops[3]);
    for (int i = 0; i < n; ++i) {
        int32_t m[4] = {0, 0, 0, 0};
        int32_t e = op1.step(t);
        if (e < B::env_silent)
            deliver<to[0]>(operator1_out(t, ch, op1.phase, e), m);
        e = op2.step(t);
        if (e < B::env_silent)
            deliver<to[1]>(operator_out(t, op2.phase + uint32_t(m[0]), e), m);
        e = op3.step(t);
        if (e < B::env_silent)
            deliver<to[2]>(operator_out(t, op3.phase + uint32_t(m[1]), e), m);
        e = op4.step(t);
        if (e < B::env_silent)
            deliver<to[3]>(operator_out(t, op4.phase + uint32_t(m[2]), e), m);
        dest[i] += m[3];
    }
    op1.finish();
    op2.finish();
    op3.finish();
    op4.finish();
}

template <fm_build B>
using channel_block_fn = void (*)(const fm_shared_tables<B>&, ym2612_channel&, int32_t*, int);

template <fm_build B>
constexpr channel_block_fn<B> channel_block_by_algorithm[8] = {
    render_channel_block<B, 0>, render_channel_block<B, 1>, render_channel_block<B, 2>,
    render_channel_block<B, 3>, render_channel_block<B, 4>, render_channel_block<B, 5>,
    render_channel_block<B, 6>, render_channel_block<B, 7>,
};

// An operator whose envelope was switched off, or ran out in the sustain,
// stays silent for the whole block: its envelope stands still (no step, not
// at the end of its phase) at the silent end of the curve.
template <fm_build B>
bool operator_stays_silent(const ym2612_operator& op)
{
    return op.env_step == 0 && op.env_counter >= B::sustain_end && op.env_counter < op.env_end;
}

// A channel of four such operators adds nothing; over n frames only its
// phases advance, which is all the frame-by-frame loop would change.
template <fm_build B>
bool skip_silent_channel(ym2612_channel& ch, int n)
{
    for (const ym2612_operator& op : ch.ops)
        if (!operator_stays_silent<B>(op))
            return false;
    for (ym2612_operator& op : ch.ops)
        op.phase += op.incr * uint32_t(n);
    return true;
}

// Renders n frames (at most block_frames) of every sounding channel; with
// the DAC switch on, channel 6 neither sounds nor advances.
template <fm_build B>
void render_block(const fm_shared_tables<B>& t, ym2612_chip<B>& chip, mix_block& mix, int n)
{
    for (int i = 0; i < n; ++i)
        mix.out[0][i] = mix.out[1][i] = mix.out[2][i] = mix.out[3][i] = 0;
    // Every write that changes pan also routes the channel, so its pan names
    // the output its carriers were routed to; a chip that was only cleared
    // (pan 0) stays silent.
    int channels = chip.dac_enable ? fm_channel_count - 1 : fm_channel_count;
    for (int c = 0; c < channels; ++c)
        if (!skip_silent_channel<B>(chip.channels[c], n))
            fm_render_channel(t, chip.channels[c], mix.out[chip.channels[c].pan & 3], n);
}

template <fm_build B>
void update_all_pitches(ym2612_chip<B>& chip)
{
    for (ym2612_channel& ch : chip.channels)
        fm_update_channel_pitch(chip, ch);
}

}  // namespace

template <fm_build B>
void fm_operator_key_on(ym2612_channel& ch, int slot)
{
    ym2612_operator& op = ch.ops[slot];
    if (op.state != fm_env_off && op.state != fm_env_release)
        return;
    op.phase = 0;
    if (slot == 0)
        ch.fb_memory = 0;
    op.state = fm_env_attack;
    op.env_step = op.ar_step;
    op.env_counter = 0;
    op.env_end = B::attack_end;
}

template <fm_build B>
void fm_operator_key_off(ym2612_channel& ch, int slot)
{
    ym2612_operator& op = ch.ops[slot];
    if (op.state == fm_env_off || op.state == fm_env_release)
        return;
    op.state = fm_env_release;
    // Still in the attack: move to the linear scale at the same attenuation.
    if (!(uint32_t(op.env_counter) & (1u << B::counter_bit))) {
        uint32_t level = ym2612_tables<B>().env_curve[op.env_counter >> 16];
        op.env_counter = int32_t((level + B::env_steps) << 16);
    }
    op.env_end = B::sustain_end;
    op.env_step = op.rr_step;
}

template <fm_build B>
int32_t fm_step_envelope(ym2612_operator& op)
{
    return step_envelope(ym2612_tables<B>(), op);
}

template <fm_build B>
void fm_update_channel_pitch(ym2612_chip<B>& chip, ym2612_channel& ch)
{
    if (ch.ops[0].incr != fm_pitch_stale)
        return;
    for (ym2612_operator& op : ch.ops)
        fm_update_operator_pitch(chip, op, ch.fcode, ch.keycode);
}

void fm_route_algorithm(ym2612_channel& ch)
{
    const uint8_t output = uint8_t(fm_to_out_none + ch.pan);
    for (int k = 0; k < fm_operator_count; ++k) {
        uint8_t to = algorithm_routes[ch.algorithm & 7][k];
        ch.route[k] = to == fm_to_out_none ? output : to;
    }
}

template <fm_build B>
void fm_render_channel(const fm_shared_tables<B>& t, ym2612_channel& ch, int32_t* dest, int n)
{
    channel_block_by_algorithm<B>[ch.algorithm & 7](t, ch, dest, n);
}

template <fm_build B>
requires B::chip_array void ym2612_render(int index, int16_t* buffer, int length)
{
    const int frames = length / 2;
    ym2612_chip<B>* chip = ym2612_chip_at<B>(index);
    if (!chip) {
        if (buffer && frames > 0)
            std::fill(buffer, buffer + 2 * frames, int16_t(0));
        return;
    }
    update_all_pitches(*chip);
    if (!buffer || frames <= 0)
        return;
    const fm_shared_tables<B>& t = ym2612_tables<B>();
    mix_block mix;
    for (int done = 0; done < frames;) {
        const int n = std::min(block_frames, frames - done);
        render_block(t, *chip, mix, n);
        int16_t* out = buffer + 2 * done;
        for (int i = 0; i < n; ++i) {
            out[2 * i] = clip(mix_side(mix.out[left_output][i], mix.out[both_output][i]));
            out[2 * i + 1] = clip(mix_side(mix.out[right_output][i], mix.out[both_output][i]));
        }
        done += n;
    }
}

template <fm_build B>
requires(!B::chip_array) void ym2612_render(int16_t* const buffers[2], int count)
{
    ym2612_chip<B>* chip = ym2612_chip_at<B>(0);
    update_all_pitches(*chip);
    if (!buffers || !buffers[0] || !buffers[1] || count <= 0)
        return;
    const fm_shared_tables<B>& t = ym2612_tables<B>();
    mix_block mix;
    for (int done = 0; done < count;) {
        const int n = std::min(block_frames, count - done);
        render_block(t, *chip, mix, n);
        int16_t* left = buffers[0] + done;
        int16_t* right = buffers[1] + done;
        for (int i = 0; i < n; ++i) {
            left[i] = clip(left[i] + mix_side(mix.out[left_output][i], mix.out[both_output][i]));
            right[i] = clip(right[i] + mix_side(mix.out[right_output][i], mix.out[both_output][i]));
        }
        done += n;
    }
}

// Both builds, compiled here once.
template void fm_operator_key_on<ym2612_converter_build>(ym2612_channel&, int);
template void fm_operator_key_on<ym2612_core_build>(ym2612_channel&, int);
template void fm_operator_key_off<ym2612_converter_build>(ym2612_channel&, int);
template void fm_operator_key_off<ym2612_core_build>(ym2612_channel&, int);
template int32_t fm_step_envelope<ym2612_converter_build>(ym2612_operator&);
template int32_t fm_step_envelope<ym2612_core_build>(ym2612_operator&);
template void fm_update_channel_pitch<ym2612_converter_build>(ym2612_chip<ym2612_converter_build>&,
                                                              ym2612_channel&);
template void fm_update_channel_pitch<ym2612_core_build>(ym2612_chip<ym2612_core_build>&,
                                                         ym2612_channel&);
template void fm_render_channel<ym2612_converter_build>(const fm_shared_tables<ym2612_converter_build>&,
                                                        ym2612_channel&, int32_t*, int);
template void fm_render_channel<ym2612_core_build>(const fm_shared_tables<ym2612_core_build>&,
                                                   ym2612_channel&, int32_t*, int);
template void ym2612_render<ym2612_converter_build>(int, int16_t*, int);
template void ym2612_render<ym2612_core_build>(int16_t* const[2], int);
