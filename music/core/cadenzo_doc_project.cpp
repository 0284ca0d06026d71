// The document's framework steps: new, open and save of the project file.
#include "cadenzo_doc.h"
#include "drum_samples.h"

#include "file_bytes.h"
#include "format_text.h"
#include "music_texts.h"
#include "project_file.h"
#include "fileio.h"

namespace cadenzo {

int CCadenzoDoc::OnNewDocument()
{
    ReleaseFileList();
    // An empty path makes LoadInstrumentLibrary take the default library.
    m_szLibraryPath.clear();
    m_nCurrent = 0;
    m_strPathName.clear();
    m_bModified = false;
    return LoadInstrumentLibrary();
}

int CCadenzoDoc::OnOpenDocument(const std::string& path)
{
    const std::optional<FilePrefix> file = ReadFilePrefix(path, kMaxProjectBytes);
    std::optional<ProjectData> project;
    if (file)
        project = UnpackProject(file->bytes);
    // An unreadable file and a failed unpack both end here. The project is still a local, so no
    // member has changed yet.
    if (!project) {
        m_Host.messages.Show(FormatText(texts::kUnknownProjectFormat, path));
        return 0;
    }
    ReleaseFileList();
    m_szLibraryPath = project->library_path;
    m_nCurrent = static_cast<int>(project->current);
    m_Files = std::move(project->files);
    m_strPathName = path;
    m_bModified = false;
    if (!LoadInstrumentLibrary())
        return 0;
    // The library has to be loaded first, because conversions draw their instruments from it
    // through m_Context.
    ConvertAll();
    m_Host.profile.AddToRecentFileList(path);
    return 1;
}

std::vector<std::string> CCadenzoDoc::InputPaths() const
{
    std::vector<std::string> paths = DataFilesRead(m_Paths);
    paths.push_back(m_szLibraryPath);
    for (const MusicFileRecord& file : m_Files)
        paths.push_back(file.path);
    return paths;
}

int CCadenzoDoc::OnSaveDocument(const std::string& path)
{
    // Checked before anything is written, so that saving cannot replace a file the project reads.
    if (!fileio::check_outputs(InputPaths(), {path}))
        return 0;
    ProjectData project;
    project.library_path = m_szLibraryPath;
    project.current = static_cast<uint32_t>(m_nCurrent);
    project.files = m_Files;
    if (!WriteFileReplacing(path, PackProject(project)))
        return 0;
    // The name and the modified flag change only after a successful write; a failed save leaves
    // the document marked as it was.
    m_strPathName = path;
    m_bModified = false;
    m_Host.profile.AddToRecentFileList(path);
    return 1;
}

}  // namespace cadenzo
