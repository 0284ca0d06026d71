/* Sorting: a quicksort of signed 32-bit values (insertion sort below a
   small partition), and an insertion sort of short strings by byte
   comparison. */
#include "workloads.h"

#define SORT_VALUES 1500
#define SORT_WORDS 96
#define WORD_CHARS 8

static int32_t values[SORT_VALUES];
static char words[SORT_WORDS][WORD_CHARS];
static const char *word_order[SORT_WORDS];

static void insertion_sort(int32_t *a, int32_t n)
{
    int32_t i, j, v;
    for (i = 1; i < n; ++i) {
        v = a[i];
        /* The strict comparison keeps equal values in order, and j >= 0 is tested first so that
           a[-1] is not read. */
        for (j = i - 1; j >= 0 && a[j] > v; --j)
            a[j + 1] = a[j];
        a[j + 1] = v;
    }
}

static void quicksort(int32_t *a, int32_t n)
{
    while (n > 12) {
        /* A copy, since the swaps may move the element itself. */
        int32_t pivot = a[n / 2];
        int32_t i = 0, j = n - 1, t;
        for (;;) {
            /* Stopping at values equal to the pivot keeps both scans inside the array: the pivot
               halts them on the first pass, swapped values on later ones. */
            while (a[i] < pivot)
                ++i;
            while (a[j] > pivot)
                --j;
            /* At the break a[0..j] is no larger than the pivot and a[j + 1..] no smaller, and
               neither part is empty, so each round shrinks n. */
            if (i >= j)
                break;
            t = a[i];
            a[i] = a[j];
            a[j] = t;
            /* Without these two steps, a pair of values equal to the pivot would be swapped
               forever. */
            ++i;
            --j;
        }
        /* Recurse into the smaller part, loop on the larger. */
        if (j + 1 < n - j - 1) {
            /* The part passed down is at most half, so 1500 values nest no more than seven calls
               below the first. */
            quicksort(a, j + 1);
            a += j + 1;
            n -= j + 1;
        } else {
            quicksort(a + j + 1, n - j - 1);
            n = j + 1;
        }
    }
    insertion_sort(a, n);
}

static int compare_words(const char *a, const char *b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    /* When a ends first, 0 is compared with the next character of b, so ab sorts before abc. */
    return (int)(unsigned char)*a - (int)(unsigned char)*b;
}

static void sort_words(void)
{
    int32_t i, j;
    const char *w;
    for (i = 1; i < SORT_WORDS; ++i) {
        w = word_order[i];
        for (j = i - 1; j >= 0 && compare_words(word_order[j], w) > 0; --j)
            word_order[j + 1] = word_order[j];
        word_order[j + 1] = w;
    }
}

void sort_workload(uint32_t *out)
{
    int32_t i, k, length;
    uint32_t checksum = 0, inversions = 0, r;
    workload_seed(0xC0FFEEu);
    for (i = 0; i < SORT_VALUES; ++i) {
        /* For i divisible by 7 the mask leaves the sign and the low four bits: 32 possible values
           for 215 entries, so some must repeat. */
        r = workload_random();
        /* Some duplicates and both signs. */
        values[i] = (int32_t)((i % 7 == 0) ? (r & 0x8000000Fu) : r);
    }
    quicksort(values, SORT_VALUES);
    for (i = 0; i < SORT_VALUES; ++i) {
        if (i > 0 && values[i - 1] > values[i])
            ++inversions;
        /* The rotation makes the checksum depend on the order as well as on the values. */
        checksum = (checksum << 5 | checksum >> 27) ^ (uint32_t)values[i];
    }
    out[0] = inversions;
    out[1] = checksum;
    out[2] = (uint32_t)values[0];
    out[3] = (uint32_t)values[SORT_VALUES / 2];
    out[4] = (uint32_t)values[SORT_VALUES - 1];

    for (i = 0; i < SORT_WORDS; ++i) {
        r = workload_random();
        /* 1 to 7 letters, which leaves the eighth byte for the terminator. */
        length = 1 + (int32_t)(r % (WORD_CHARS - 1));
        for (k = 0; k < length; ++k) {
            words[i][k] = (char)('a' + (r & 3) + (k & 1));
            r = r >> 2 | r << 30;
        }
        words[i][length] = 0;
        word_order[i] = words[i];
    }
    sort_words();
    checksum = 0;
    for (i = 0; i < SORT_WORDS; ++i) {
        const char *w = word_order[i];
        if (i > 0 && compare_words(word_order[i - 1], w) > 0)
            ++out[5];
        while (*w)
            checksum = checksum * 31u + (uint8_t)*w++;
        checksum += (uint32_t)i;
    }
    out[6] = checksum;
}
