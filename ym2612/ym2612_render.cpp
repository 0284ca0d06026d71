// Operators, envelopes, algorithms and the render loop.
#include <algorithm>

#include "ym2612_ops.h"

namespace {

constexpr int32_t sample_min = -32768;
constexpr int32_t sample_max = 32767;
constexpr int64_t mix_gain = 3;
constexpr unsigned mix_shift = 13;

// Slot (register order) of operators 1, 2, 3 and 4.
constexpr int slot_of_operator[4] = {0, 2, 1, 3};

// Route of operators 1-4 per algorithm; fm_to_out_none stands for the
// channel's output, replaced by the pan-selected output when routed.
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
void update_operator_pitch(const ym2612_chip<B>& chip, ym2612_operator& op, uint32_t fcode, uint8_t keycode)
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

template <fm_build B>
inline int32_t render_operator1(const fm_shared_tables<B>& t, ym2612_channel& ch, int32_t env)
{
    const ym2612_operator& op = ch.ops[0];
    if (!ch.fb_shift)
        return operator_out(t, op.phase, env);
    uint32_t phase = uint32_t(ch.fb_memory >> ch.fb_shift) + op.phase;
    int32_t out = operator_out(t, phase, env);
    int32_t result = (out + ch.fb_memory) / 2;
    ch.fb_memory = out;
    return result;
}

// Mixes one side: the sum of its own and the shared output, scaled, in 64
// bits so that many loud carriers clip instead of wrapping.
inline int64_t mix_side(int32_t side, int32_t both)
{
    return ((int64_t(side) + both) * mix_gain) >> mix_shift;
}

inline int16_t clip(int64_t v) { return int16_t(std::clamp<int64_t>(v, sample_min, sample_max)); }

// Renders one stereo frame of every sounding channel into sums.
template <fm_build B>
inline void render_frame(const fm_shared_tables<B>& t, ym2612_chip<B>& chip, int32_t* sums)
{
    sums[fm_to_out_none] = sums[fm_to_out_right] = sums[fm_to_out_left] = sums[fm_to_out_both] = 0;
    int channels = chip.dac_enable ? fm_channel_count - 1 : fm_channel_count;
    for (int c = 0; c < channels; ++c)
        fm_render_channel<B>(t, chip.channels[c], sums);
}

template <fm_build B>
void update_all_pitches(ym2612_chip<B>& chip)
{
    for (ym2612_channel& ch : chip.channels)
        fm_update_channel_pitch(chip, ch);
}

} // namespace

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
inline int32_t step_envelope(const fm_shared_tables<B>& t, ym2612_operator& op)
{
    op.phase += op.incr;
    op.env_counter = int32_t(uint32_t(op.env_counter) + op.env_step);
    if (op.env_counter >= op.env_end) {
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
        case fm_env_release:
            op.state = fm_env_off;
            [[fallthrough]];
        case fm_env_sustain:
            op.env_counter = B::sustain_end;
            op.env_end = B::off_end;
            op.env_step = 0;
            break;
        default: break;
        }
    }
    return int32_t(t.env_curve[op.env_counter >> 16] + op.tl);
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
        update_operator_pitch(chip, op, ch.fcode, ch.keycode);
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
void fm_render_channel(const fm_shared_tables<B>& t, ym2612_channel& ch, int32_t* sums)
{
    sums[fm_to_op2] = sums[fm_to_op3] = sums[fm_to_op4] = 0;
    int32_t env = step_envelope(t, ch.ops[0]);
    if (env < B::env_silent) {
        int32_t out = render_operator1(t, ch, env);
        if (ch.route[0] == fm_to_all_inputs)
            sums[fm_to_op2] = sums[fm_to_op3] = sums[fm_to_op4] = out;
        else
            sums[ch.route[0]] += out;
    }
    // Operators 2, 3 and 4 in that order, whatever the algorithm; operator
    // k reads modulation input k - 2.
    for (int k = 1; k < fm_operator_count; ++k) {
        ym2612_operator& op = ch.ops[slot_of_operator[k]];
        env = step_envelope(t, op);
        if (env < B::env_silent)
            sums[ch.route[k]] += operator_out(t, op.phase + uint32_t(sums[k - 1]), env);
    }
}

template <fm_build B> requires B::chip_array
void ym2612_render(int index, int16_t* buffer, int length)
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
    int32_t sums[fm_sum_count];
    for (int i = 0; i < frames; ++i) {
        render_frame(t, *chip, sums);
        buffer[2 * i] = clip(mix_side(sums[fm_to_out_left], sums[fm_to_out_both]));
        buffer[2 * i + 1] = clip(mix_side(sums[fm_to_out_right], sums[fm_to_out_both]));
    }
}

template <fm_build B> requires (!B::chip_array)
void ym2612_render(int16_t* const buffers[2], int count)
{
    ym2612_chip<B>* chip = ym2612_chip_at<B>(0);
    update_all_pitches(*chip);
    if (!buffers || !buffers[0] || !buffers[1] || count <= 0)
        return;
    int16_t* left = buffers[0];
    int16_t* right = buffers[1];
    const fm_shared_tables<B>& t = ym2612_tables<B>();
    int32_t sums[fm_sum_count];
    for (int i = 0; i < count; ++i) {
        render_frame(t, *chip, sums);
        left[i] = clip(left[i] + mix_side(sums[fm_to_out_left], sums[fm_to_out_both]));
        right[i] = clip(right[i] + mix_side(sums[fm_to_out_right], sums[fm_to_out_both]));
    }
}

// Both builds, compiled here once.
template void fm_operator_key_on<ym2612_converter_build>(ym2612_channel&, int);
template void fm_operator_key_on<ym2612_core_build>(ym2612_channel&, int);
template void fm_operator_key_off<ym2612_converter_build>(ym2612_channel&, int);
template void fm_operator_key_off<ym2612_core_build>(ym2612_channel&, int);
template int32_t fm_step_envelope<ym2612_converter_build>(ym2612_operator&);
template int32_t fm_step_envelope<ym2612_core_build>(ym2612_operator&);
template void fm_update_channel_pitch<ym2612_converter_build>(ym2612_chip<ym2612_converter_build>&, ym2612_channel&);
template void fm_update_channel_pitch<ym2612_core_build>(ym2612_chip<ym2612_core_build>&, ym2612_channel&);
template void fm_render_channel<ym2612_converter_build>(const fm_shared_tables<ym2612_converter_build>&,
                                                        ym2612_channel&, int32_t*);
template void fm_render_channel<ym2612_core_build>(const fm_shared_tables<ym2612_core_build>&, ym2612_channel&,
                                                   int32_t*);
template void ym2612_render<ym2612_converter_build>(int, int16_t*, int);
template void ym2612_render<ym2612_core_build>(int16_t* const[2], int);
