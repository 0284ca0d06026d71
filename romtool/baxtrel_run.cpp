#include "baxtrel_run.h"

#include "fileio.h"
#include "rom_header.h"
#include "rom_image.h"
#include "rom_paths.h"
#include "rom_writer.h"
#include "standard_output.h"

#include <string>

namespace {

constexpr std::size_t WORD_ALIGN = 4;
constexpr std::size_t OUTPUT_UNIT = 0x100000;  // ROM images are whole megabytes

constexpr const char* BANNER = "Baxtrel 1.0, the ROM image builder of the Brannik Studio kit\n"
                               "Makes a console ROM image (.bin) from an S-record (.abs) or raw image\n";
constexpr const char* USAGE = "Usage:Baxtrel filename.abs\n";
constexpr const char* READ_ERROR = "File not found or create error!!!";

// Works only when `unit` is a power of two: with 0x100000, 0x100001 becomes 0x200000, while exact
// multiples and 0 stay as they are.
std::size_t round_up(std::size_t size, std::size_t unit) { return (size + unit - 1) & ~(unit - 1); }

struct run_plan {
    std::string input;
    std::string output;
    std::string backup;  // empty when the input is not a .bin file
    bool srecord = false;
};

run_plan plan_run(const std::string& input)
{
    split_path parts = split_input_path(input);
    // "game.abs" is read as S-records and gives "game.bin"; "game.bin" also gets "game.bak"; any
    // other extension is read raw, without a backup.
    run_plan plan{input, with_extension(parts, ".bin"), "", has_extension(parts, ".abs")};
    if (!plan.srecord && has_extension(parts, ".bin"))
        plan.backup = with_extension(parts, ".bak");
    return plan;
}

int read_image(const run_plan& plan, rom_image& image, std::ostream& err)
{
    return plan.srecord ? read_srecord_image(plan.input, image, err)
                        : read_raw_image(plan.input, image, err);
}

int fail(std::ostream& err, const std::string& path, const std::string& reason)
{
    err << "Baxtrel: " << path << ": " << reason << "\n";
    return 1;
}

}  // namespace

int run_baxtrel(int argc, const char* const* argv, const std::tm& now, std::ostream& out,
                std::ostream& err)
{
    out << BANNER;
    if (argc < 2) {
        out << USAGE;
        return 1;
    }
    run_plan plan = plan_run(argv[1]);
    // Only a .bin input is replaced by its output, and only after its backup.
    const fileio::result paths = plan.backup.empty()
                                     ? fileio::check_outputs({plan.input}, {plan.output})
                                     : fileio::check_outputs({plan.input}, {plan.backup});
    if (!paths) {
        err << "Baxtrel: " << paths.message << "\n";
        return 1;
    }
    rom_image image;
    if (!read_image(plan, image, err)) {
        out << READ_ERROR << std::flush;
        return 1;
    }
    if (image.size == 0)
        return fail(err, plan.input, "no image data, no ROM image written");
    std::size_t padded_size = round_up(image.size, WORD_ALIGN);
    if (has_header_placeholder(image.block.data()))
        fill_rom_header(image.block.data(), padded_size, now);
    // The backup and the image are put in place together: a run that fails
    // keeps an older backup too.
    std::string error;
    fileio::output_set outputs;
    fileio::output_file backup, rom;
    if (!plan.backup.empty() && !backup_file(outputs, backup, plan.input, plan.backup, error))
        return fail(err, plan.backup, "cannot make the backup (" + error + "), input left as it was");
    if (!write_rom_image(outputs, rom, plan.output, image.block, padded_size,
                         round_up(image.size, OUTPUT_UNIT), error)) {
        err << "Baxtrel: " << error << "\n";
        return 1;
    }
    // A run whose messages are lost has failed, and a failed run replaces
    // nothing. The check keeps the reason while errno still holds it; the
    // caller's check of standard output reports it.
    if (!out.flush()) {
        fileio::standard_output_ok();
        return 1;
    }
    const fileio::result placed = fileio::output_set_commit(outputs);
    if (!placed) {
        err << "Baxtrel: " << placed.message << "\n";
        return 1;
    }
    return 0;
}
