// The instruments of "default.gin": one FM voice per MIDI program.
#pragma once

#include "conversion_context.h"

namespace cadenzo::data {

// 16 families of 8 programs in the usual General MIDI grouping (pianos,
// chromatic percussion, organs, guitars, basses, strings, ...), each
// program a variation of its family's voice.
InstrumentLibrary DesignDefaultLibrary();

}  // namespace cadenzo::data
