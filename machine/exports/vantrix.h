/* Vantrix, the emulation core: the functions it exports for a debugger.
 *
 * Load the library (libvantrix.so) by name and call InitKESTROM once; the
 * core then runs the console on a thread of its own, paced by its sound
 * output, and shows the picture in a window of its own. Results are 1 for
 * success and 0 for failure, an index or -1 for list operations, and counts
 * for queries. Callers own every buffer they pass; the core copies what it
 * keeps.
 *
 * Threads. The debug callback is called on the emulation thread, inside a
 * frame, while that thread holds the frame lock; the emulation waits until
 * it returns. These functions take the frame lock: LoadROM, ResetKESTROM,
 * SetBreakPoint, DeleteBreakPoint, ClearAllBreakPoint, SetWatchPoint,
 * DeleteWatchPoint, SetVDPPlette, SetVDPRegister and GetScreenShot. While
 * the emulation thread has frames to run, it hands the lock over after
 * every frame to all of them that wait by then, one after another, and runs
 * a frame before it hands it over again: however many threads poll them,
 * the emulation keeps running, and none of them waits longer than for the
 * ones before it and one frame. While the emulation waits for its sound
 * output, or does not run, they wait for no frame, only for one another.
 * A host that answers a callback by waiting for another of its threads
 * must not let that thread call one of them, or DestroyKESTROM, while the
 * callback waits.
 * The break and watch point lists' Get functions and counts take a lock of
 * the lists' own, which never waits for a frame; apart from InitKESTROM
 * and DestroyKESTROM no other function takes a lock. Reads of the machine
 * may see a frame half done.
 *
 * Writes. SetCPURegister, WriteVDPRAM, WriteAllVSRAM, WriteWRAM and
 * WriteCardROM are refused (result 0) unless the 68000 is halted.
 * SetVDPPlette and SetVDPRegister always take effect, between two frames;
 * SetLayerControl always takes effect.
 *
 * From inside the callback a host may call every function except
 * InitKESTROM and DestroyKESTROM (both refused there). The ones that take
 * the frame lock complete there too, without waiting: the point-list
 * changes and the palette and register writes take effect at once;
 * GetScreenShot writes the picture as the surface holds it (a frame with
 * picture has drawn it down to its current line);
 * LoadROM copies the image at once (its result says whether it could) and
 * ResetKESTROM is noted, and both take effect when the report's frame ends,
 * before the next frame begins.
 *
 * InitKESTROM and DestroyKESTROM run one at a time. A function that another
 * thread calls while DestroyKESTROM stops the core either completes before
 * the core's outputs are released or finds them gone (GetScreenShot then
 * returns 0).
 * DestroyKESTROM waits for the emulation thread at most 50000 ms, or the
 * milliseconds that the environment variable VANTRIX_DESTROY_WAIT_MS gives
 * when it is called. When the thread has not ended by then (a callback that
 * does not return) it returns 0 and leaves the thread and what it uses in
 * place; the library then stays loaded until the process ends, whatever
 * the host unloads. The cartridge reads (ReadCardROM, WriteCardROM and
 * m68k_disassemble) may run on any thread while another loads a ROM.
 *
 * The core's window: created when the library loads, then owned by a window
 * thread of the core's own, which dispatches its events; the host owes it
 * no event loop. It cannot be closed by the user. A host may unload the
 * library at once after loading it (to check its symbols, say).
 */
/* This header is the one declaration of the exports: the library's build
 * exports every function declared below on a line of its own (return type,
 * name and parameters, then ";"), and no other.
 */
#ifndef VANTRIX_H
#define VANTRIX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The host's callback: a DEBUG_CODE_* code and 0. Its result matters only
 * for exception reports: 0 = do not take the exception. */
typedef int32_t (*debug_callback_fn)(int32_t code, int32_t param);

#ifndef VANTRIX_CORE_BUILD
/* The values of this block the core defines itself; its build fails where
 * they differ from these. */

/* The codes of the callback. */
enum {
    DEBUG_CODE_PAUSED = 0x100,    /* halted after a pause or single step */
    DEBUG_CODE_BREAK = 0x200,     /* a break point or the run-to address */
    DEBUG_CODE_AUTO_SAVE = 0x201, /* an auto-save break point was passed */
    DEBUG_CODE_EXCEPTION = 0x400, /* plus the vector */
    DEBUG_CODE_WATCH_READ = 0x800,
    DEBUG_CODE_WATCH_WRITE = 0x801
};
/* Break point flags. */
enum { BREAK_COUNTER_ENABLE = 0x8000, BREAK_AUTO_SAVE = 0x4000 };
/* Watch point modes: read or write, a write with a condition in bits 0-1. */
enum {
    WATCH_READ = 0x40,
    WATCH_WRITE = 0x80,
    WATCH_IF_ANY = 0,
    WATCH_IF_GREATER = 1,
    WATCH_IF_LESS = 2
};
/* Layer bits of SetLayerControl. */
enum {
    LAYER_LOW_B = 0x01,
    LAYER_LOW_A = 0x02,
    LAYER_LOW_WIN = 0x04,
    LAYER_LOW_SPR = 0x08,
    LAYER_HIGH_B = 0x10,
    LAYER_HIGH_A = 0x20,
    LAYER_HIGH_WIN = 0x40,
    LAYER_HIGH_SPR = 0x80
};
#endif

enum {
    VANTRIX_HISTORY_SIZE = 1024,
    VANTRIX_PALETTE_ENTRIES = 64,
    VANTRIX_VSRAM_ENTRIES = 40,
    VANTRIX_VDP_REGISTERS = 24,
    VANTRIX_DASM_TEXT_SIZE = 81 /* m68k_disassemble: 80 characters and a NUL */
};

/* The 68000 registers: 4172 bytes. flags: bit 0 T, 1 S, 2-4 interrupt mask,
 * 5 X, 6 N, 7 Z, 8 V, 9 C. */
typedef struct cpu_register_block {
    uint32_t data_reg[8]; /* D0-D7 */
    uint32_t addr_reg[8]; /* A0-A7; A7 the active stack pointer */
    uint32_t pc;
    uint16_t pc_history_next; /* the newest entry is at this - 1, modulo 1024 */
    uint16_t unused1;
    uint32_t pc_history[VANTRIX_HISTORY_SIZE];
    uint16_t flags;
    uint16_t unused2;
} cpu_register_block;

/* A break point as GetBreakPointStatue gives it. */
typedef struct break_point_status {
    uint32_t address;
    uint32_t break_enable;
    uint16_t flags;
    uint16_t break_counter;
} break_point_status;

/* A watch point as GetWatchPoint gives it; reserved is left as it was. */
typedef struct watch_point_status {
    uint32_t address;
    uint32_t enable;
    uint8_t op_mode;
    uint8_t reserved;
    uint16_t hit_count;
} watch_point_status;

/* A colour: red in bits 1-3, green in bits 5-7, blue in bits 9-11. */
typedef uint16_t palette_word;

/* Lifecycle and run control. */
int32_t InitKESTROM(debug_callback_fn callback);
int32_t DestroyKESTROM(void);
int32_t LoadROM(const uint8_t* data, int32_t size);
void ResetKESTROM(void);
int32_t RunKESTROM(void);
int32_t PauseKESTROM(int32_t step);
void _OnlyPauseKESTROM(void);
int32_t SetSingleStep(void);
int32_t SetLocalBreakPoint(uint32_t address);
int32_t IsCPUHalted(void);
uint32_t SetExceptionDebug(uint32_t on);

/* Break points. A break point's address is even: SetBreakPoint,
 * DeleteBreakPoint and GetBreakPointStatue all take an address with bit 0
 * cleared, as the record stores it. */
int32_t SetBreakPoint(uint32_t address, uint16_t flags, uint16_t break_counter, uint32_t break_enable);
int32_t DeleteBreakPoint(uint32_t address);
void ClearAllBreakPoint(void);
int32_t GetBreakPointStatue(uint32_t address, break_point_status* out);
int32_t GetBreakStatueWithIndex(int32_t index, break_point_status* out);
int32_t GetBreakNumber(void);

/* Watch points on work-RAM bytes (24-bit addresses 0xE00000-0xFFFFFF). */
int32_t SetWatchPoint(uint32_t address, uint8_t op_mode, uint32_t enable);
int32_t DeleteWatchPoint(uint32_t address);
int32_t GetWatchPoint(uint32_t address, watch_point_status* out);
int32_t GetWatchNumber(void);
int32_t GetWatchStatueWithIndex(int32_t index, watch_point_status* out);

/* Processor. */
int32_t GetCPURegister(cpu_register_block* out);
int32_t SetCPURegister(const cpu_register_block* in);
uint32_t m68k_disassemble(char* text, uint32_t address);

/* Video: memories in console order, VSRAM and palette as host-order words. */
int32_t GetVDPPalette(palette_word* out, int32_t index);
int32_t SetVDPPlette(palette_word value, int32_t index);
int32_t ReadVDPRAM(uint8_t* out, int32_t address, int32_t length);
int32_t WriteVDPRAM(const uint8_t* in, int32_t address, int32_t length);
int32_t ReadAllVSRAM(uint16_t* out);
int32_t WriteAllVSRAM(const uint16_t* in);
int32_t GetVDPRegister(uint8_t* out);
int32_t SetVDPRegister(const uint8_t* in);
void SetLayerControl(uint32_t mask);
int32_t GetScreenShot(const char* path);

/* Memory and sound registers: bytes in console order. */
int32_t ReadWRAM(uint8_t* out, int32_t offset, int32_t length);
int32_t WriteWRAM(const uint8_t* in, int32_t offset, int32_t length);
int32_t ReadCardROM(uint8_t* out, int32_t address, int32_t length);
int32_t WriteCardROM(const uint8_t* in, int32_t address, int32_t length);
uint8_t GetFMRegister(int32_t part, int32_t reg);

#ifdef __cplusplus
}
#endif

#endif
