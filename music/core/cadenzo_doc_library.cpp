// The document's instrument library and drum samples.
#include "cadenzo_doc.h"

#include "instrument_library.h"
#include "music_texts.h"

namespace cadenzo {

int CCadenzoDoc::LoadInstrumentLibrary()
{
    for (;;) {
        const bool is_default = m_szLibraryPath.empty();
        const std::string path =
            is_default ? FindDataFile(m_Paths, kDefaultLibraryName) : m_szLibraryPath;
        const int result = ReadInstrumentLibrary(path, m_DefaultLibrary);
        if (result == kLibraryLoaded) {
            m_bLibraryLoaded = true;
            return 1;
        }
        const bool missing = result == kLibraryCannotOpen;
        if (is_default) {
            m_Host.messages.Show(missing ? texts::kDefaultLibraryMissing
                                         : texts::kDefaultLibraryDamaged);
            m_bLibraryLoaded = false;
            m_Host.program_exit.Exit(kExitNoDefaultLibrary);
            return 0;
        }
        // A user library that cannot be used is forgotten; the default one
        // takes its place.
        m_Host.messages.Show(missing ? texts::kUserLibraryMissing : texts::kUserLibraryUnknown);
        m_szLibraryPath.clear();
    }
}

ExportDrumSample CCadenzoDoc::LoadExportDrum(uint8_t note) const
{
    return cadenzo::LoadExportDrum(ExportDrumPath(m_Paths, note));
}

}  // namespace cadenzo
