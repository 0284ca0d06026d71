// The kit's own drum sounds, synthesised from short recipes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cadenzo::data {

// Every distinct drum file name, in order of first use by MIDI note.
std::vector<std::string> DrumFileNames();

// The sound of the named drum at `rate`, as samples in -1..1. Deterministic:
// the same name and rate always give the same samples.
std::vector<double> SynthesizeDrum(const std::string& name, uint32_t rate);

// 16-bit signed little-endian PCM bytes.
std::vector<uint8_t> ToPcm16(const std::vector<double>& samples);
// 8-bit unsigned PCM bytes (0x80 is silence).
std::vector<uint8_t> ToPcm8(const std::vector<double>& samples);

}  // namespace cadenzo::data
