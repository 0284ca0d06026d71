// The whole project as one 68000 assembler source for the console's sound
// driver: the song count, a table of songs with their play-data streams,
// the FM instruments in register form and the 8 kHz drum samples, under
// the four public labels _TotalMusic, _PlayData, _InstrumentLib and
// _DrumpInsLib.
#pragma once

#include <ostream>

#include "cadenzo_doc.h"

namespace cadenzo {

// Writes the source of `doc` to `out`, every line ending in CR LF. A
// project whose songs or sizes do not fit the tables' fields, and a drum
// sample that cannot be loaded, throw CBuildMusicException before anything
// is written. A file without a converted song is written as an empty song.
void WriteMusicSource(const CCadenzoDoc& doc, std::ostream& out);

}  // namespace cadenzo
