// Reads an S-record image (.abs): S1, S2 and S3 data records with 16-, 24- and
// 32-bit addresses. A line "$" plus one character arms the reader; when a file
// has such a line, every record before it is ignored, otherwise the reader is
// armed from the first line.
//
// Suspect lines are reported with their numbers but do not stop the build:
// a damaged record is skipped, a record with a wrong checksum is taken as it
// reads (files that older tools wrote may carry wrong ones), and of a line
// longer than the reading buffer only the part that fits is read.
#include "rom_image.h"

#include "fileio.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// Longest line read; the rest of a longer line is dropped. A data record is
// at most 4 + 2 * 255 characters, so the part read holds any record that
// starts the line whole.
constexpr std::size_t LINE_BUFFER = 1024;
constexpr std::size_t LINE_KEPT = LINE_BUFFER - 1;

struct record_kind {
    char type;
    std::size_t address_bytes;
};

constexpr record_kind DATA_RECORDS[] = {{'1', 2}, {'2', 3}, {'3', 4}};

constexpr std::size_t COUNT_POS = 2;
constexpr std::size_t ADDRESS_POS = 4;
constexpr std::size_t CHECKSUM_BYTES = 1;

// The low byte of the sum of a record's count, address, data and checksum
// bytes when its checksum is right.
constexpr std::uint64_t CHECKSUM_SUM = 0xFF;

struct data_record {
    std::uint64_t address = 0;
    std::size_t data_pos = 0;  // position of the first data digit in the line
    std::size_t data_bytes = 0;
    bool checksum_ok = false;
};

enum class record_status { other, damaged, data };

// The next line of `text` from `pos` on, without its LF or CR LF end, whole.
// Gives false at the end of the text.
bool next_line(std::string_view text, std::size_t& pos, std::string_view& line)
{
    if (pos >= text.size())
        return false;
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return true;
}

bool is_arming_line(std::string_view line) { return line.size() == 2 && line[0] == '$'; }

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The value of `digits` hexadecimal digits at `pos`, or false if one is not a digit.
bool read_hex(std::string_view line, std::size_t pos, std::size_t digits, std::uint64_t& value)
{
    value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        int d = hex_digit(line[pos + i]);
        if (d < 0)
            return false;
        value = value << 4 | static_cast<std::uint64_t>(d);
    }
    return true;
}

const record_kind* find_data_kind(std::string_view line)
{
    if (line.size() < 2 || line[0] != 'S')
        return nullptr;
    for (const record_kind& kind : DATA_RECORDS)
        if (line[1] == kind.type)
            return &kind;
    return nullptr;
}

// Checks a data record whole: its count covers at least the address and the
// checksum, the line holds every character the count asks for, and all of them
// are hexadecimal digits. A wrong checksum does not make it damaged; the
// record only notes it.
record_status parse_record(std::string_view line, data_record& record)
{
    const record_kind* kind = find_data_kind(line);
    if (!kind)
        return record_status::other;
    std::uint64_t count = 0;
    if (line.size() < ADDRESS_POS || !read_hex(line, COUNT_POS, 2, count))
        return record_status::damaged;
    if (count < kind->address_bytes + CHECKSUM_BYTES || line.size() < ADDRESS_POS + 2 * count)
        return record_status::damaged;
    std::uint64_t sum = count;
    for (std::size_t pos = ADDRESS_POS; pos < ADDRESS_POS + 2 * count; pos += 2) {
        std::uint64_t byte = 0;
        if (!read_hex(line, pos, 2, byte))
            return record_status::damaged;
        sum += byte;
    }
    read_hex(line, ADDRESS_POS, 2 * kind->address_bytes, record.address);
    record.data_pos = ADDRESS_POS + 2 * kind->address_bytes;
    record.data_bytes = count - kind->address_bytes - CHECKSUM_BYTES;
    record.checksum_ok = (sum & 0xFF) == CHECKSUM_SUM;
    return record_status::data;
}

// Places the record's bytes; those at or above the block's end are dropped.
void place_record(std::string_view line, const data_record& record, rom_image& image)
{
    if (record.address >= SRECORD_BLOCK_SIZE)
        return;
    std::uint64_t end = std::min<std::uint64_t>(record.address + record.data_bytes, SRECORD_BLOCK_SIZE);
    for (std::uint64_t a = record.address; a < end; ++a) {
        std::uint64_t byte = 0;
        read_hex(line, record.data_pos + 2 * (a - record.address), 2, byte);
        image.block[a] = static_cast<std::uint8_t>(byte);
    }
    image.size = std::max<std::size_t>(image.size, end);
}

// The number of the first arming line, or 0 when the file has none.
std::size_t find_arming_line(std::string_view text)
{
    std::size_t pos = 0;
    std::string_view line;
    for (std::size_t number = 1; next_line(text, pos, line); ++number)
        if (is_arming_line(line))
            return number;
    return 0;
}

// The warnings about one file, each naming its line (numbered from 1), and
// the count of suspect lines for the last word.
struct line_warnings {
    const std::string& path;
    std::ostream& out;
    std::size_t suspect_lines = 0;

    void warn(std::size_t number, const std::string& what)
    {
        out << "Baxtrel: " << path << " line " << number << ": " << what << "\n";
    }
};

// Reads the part of one line that fits the buffer; gives whether the line is suspect.
bool read_record_line(std::string_view line, std::size_t number, rom_image& image,
                      line_warnings& warnings)
{
    bool suspect = false;
    if (line.size() > LINE_KEPT) {
        warnings.warn(number, "longer than " + std::to_string(LINE_KEPT) +
                                  " characters, the rest of the line ignored");
        line = line.substr(0, LINE_KEPT);
        suspect = true;
    }
    data_record record;
    const record_status status = parse_record(line, record);
    if (status == record_status::damaged) {
        warnings.warn(number, "damaged S-record skipped");
        return true;
    }
    if (status != record_status::data)
        return suspect;
    place_record(line, record, image);
    if (!record.checksum_ok)
        warnings.warn(number, "wrong S-record checksum, record taken as it reads");
    return suspect || !record.checksum_ok;
}

void read_records(std::string_view text, std::size_t arming_line, rom_image& image,
                  line_warnings& warnings)
{
    std::size_t pos = 0;
    std::string_view line;
    for (std::size_t number = 1; next_line(text, pos, line); ++number)
        if (number > arming_line && read_record_line(line, number, image, warnings))
            ++warnings.suspect_lines;
}

}  // namespace

int read_srecord_image(const std::string& path, rom_image& image, std::ostream& messages)
{
    std::vector<std::uint8_t> data;
    const fileio::result read = fileio::read_file(path, SRECORD_FILE_MAX, data);
    if (!read) {
        messages << "Baxtrel: " << read.message << "\n";
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    image.block.assign(SRECORD_BLOCK_SIZE, 0);
    image.size = 0;
    line_warnings warnings{path, messages};
    read_records(text, find_arming_line(text), image, warnings);
    if (warnings.suspect_lines != 0)
        messages << "Baxtrel: " << path << ": " << warnings.suspect_lines << " suspect "
                 << (warnings.suspect_lines == 1 ? "line" : "lines") << " in all\n";
    return 1;
}
