// Renders a GYM register log through the console's sound chips (the core
// build of the FM synthesizer and the PSG) into a 16-bit stereo WAV file.
#pragma once

#include <string>

#include "gym_log.h"

constexpr unsigned gym_sample_rate = 22050;
constexpr int gym_frame_samples = 368;

// Reads, checks and renders `in` into `out`. The output is written beside it
// first and renamed into place, so a failure leaves any older `out` intact.
// Returns false with a message on any failure.
bool gym_render_file(const std::string& in, const std::string& out, std::string& error);
