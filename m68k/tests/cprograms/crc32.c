/* CRC-32 (the reflected polynomial 0xEDB88320) with a table built at run
   time, over the standard check string and over a pseudo-random buffer. */
#include "workloads.h"

#define CRC_BUFFER_BYTES 8192

static uint32_t crc_table[256];
static uint8_t crc_buffer[CRC_BUFFER_BYTES];

static void build_table(void)
{
    uint32_t n, k, c;
    for (n = 0; n < 256; ++n) {
        c = n;
        for (k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crc_table[n] = c;
    }
}

static uint32_t crc32(const uint8_t *p, uint32_t length)
{
    uint32_t c = 0xFFFFFFFFu;
    while (length--)
        c = crc_table[(c ^ *p++) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

/* The same CRC bit by bit, without the table. */
static uint32_t crc32_bitwise(const uint8_t *p, uint32_t length)
{
    uint32_t c = 0xFFFFFFFFu;
    uint32_t k;
    while (length--) {
        c ^= *p++;
        for (k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return c ^ 0xFFFFFFFFu;
}

void crc32_workload(uint32_t *out)
{
    static const uint8_t check[] = "123456789";
    uint32_t i;
    build_table();
    workload_seed(0x1234567u);
    for (i = 0; i < CRC_BUFFER_BYTES; ++i)
        crc_buffer[i] = (uint8_t)(workload_random() >> 11);
    out[0] = crc32(check, 9);
    out[1] = crc32(crc_buffer, CRC_BUFFER_BYTES);
    out[2] = crc32(crc_buffer + 1, 1001); /* odd start and length */
    out[3] = crc32_bitwise(crc_buffer, 1024);
    out[4] = crc_table[255];
    out[5] = crc32(crc_buffer, 1024);
}
