// Reads an S-record image (.abs): S1, S2 and S3 data records with 16-, 24- and
// 32-bit addresses. A line "$" plus one character arms the reader; when a file
// has such a line, every record before it is ignored, otherwise the reader is
// armed from the first line.
#include "rom_image.h"

#include "fileio.h"

#include <algorithm>
#include <istream>
#include <sstream>
#include <string_view>

namespace {

// Longest line kept; the rest of a longer line is dropped. A data record is
// at most 4 + 2 * 255 characters, so no valid record is cut.
constexpr std::size_t LINE_BUFFER = 1024;

struct record_kind {
    char type;
    std::size_t address_bytes;
};

constexpr record_kind DATA_RECORDS[] = {{'1', 2}, {'2', 3}, {'3', 4}};

constexpr std::size_t COUNT_POS = 2;
constexpr std::size_t ADDRESS_POS = 4;
constexpr std::size_t CHECKSUM_BYTES = 1;

struct data_record {
    std::uint64_t address = 0;
    std::size_t data_pos = 0;  // position of the first data digit in the line
    std::size_t data_bytes = 0;
};

enum class record_status { other, damaged, data };

// Reads one line without its LF or CR LF end, keeping at most LINE_BUFFER - 1
// characters. Gives false at the end of the file.
bool read_line(std::istream& in, std::string& line)
{
    line.clear();
    bool any = false;
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        any = true;
        if (c == '\n')
            break;
        if (line.size() < LINE_BUFFER - 1)
            line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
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
// are hexadecimal digits.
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
    std::uint64_t ignored = 0;
    for (std::size_t pos = ADDRESS_POS; pos < ADDRESS_POS + 2 * count; pos += 2)
        if (!read_hex(line, pos, 2, ignored))
            return record_status::damaged;
    read_hex(line, ADDRESS_POS, 2 * kind->address_bytes, record.address);
    record.data_pos = ADDRESS_POS + 2 * kind->address_bytes;
    record.data_bytes = count - kind->address_bytes - CHECKSUM_BYTES;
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
std::size_t find_arming_line(std::istream& in)
{
    std::string line;
    for (std::size_t number = 1; read_line(in, line); ++number)
        if (is_arming_line(line))
            return number;
    return 0;
}

void read_records(std::istream& in, std::size_t arming_line, const std::string& path, rom_image& image,
                  std::ostream& warnings)
{
    std::string line;
    data_record record;
    for (std::size_t number = 1; read_line(in, line); ++number) {
        if (number <= arming_line)
            continue;
        record_status status = parse_record(line, record);
        if (status == record_status::data)
            place_record(line, record, image);
        else if (status == record_status::damaged)
            warnings << "Baxtrel: " << path << " line " << number << ": damaged S-record skipped\n";
    }
}

}  // namespace

int read_srecord_image(const std::string& path, rom_image& image, std::ostream& messages)
{
    std::vector<std::uint8_t> text;
    const fileio::result read = fileio::read_file(path, SRECORD_FILE_MAX, text);
    if (!read) {
        messages << "Baxtrel: " << read.message << "\n";
        return 0;
    }
    std::istringstream in(std::string(text.begin(), text.end()));
    text = {};
    std::size_t arming_line = find_arming_line(in);
    in.clear();
    in.seekg(0);
    image.block.assign(SRECORD_BLOCK_SIZE, 0);
    image.size = 0;
    read_records(in, arming_line, path, image, messages);
    return 1;
}
