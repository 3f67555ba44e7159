// Classifying a page by the outlines of sampled profile boxes and one placement they agree on.
//
// The outline search of a box over a large radius first looks at a coarse copy of the reachable
// part of the page (blocks of about a sixth of the box side, ink when any cell is) and then, close
// up, only around the places where that copy shows the outline. Close up, the running sums of the
// rows and columns of the ink widened by the line tolerance (across rows for the horizontal sides,
// across columns for the vertical ones) give the ink on any side at any offset in a few look-ups;
// the exact line breaks ties. Offsets whose outline is inked enough are candidates; the best that
// lie apart and whose inside is paper are kept.
//
// The placement is chosen by consensus: every candidate gives a translation and every pair of
// candidates of two boxes far enough apart a similarity (rotation within 2.5 degrees, scale within
// 3.5 %); the hypothesis that most sampled boxes have a candidate close to wins, and it is refitted
// by least squares to the candidates that agree. The eight sampled boxes that lie farthest apart
// decide it, the others are then looked for near where it puts them. A page is ambiguous when a
// hypothesis placing the form at least half a box away is agreed with by as many boxes. The
// placement is finally checked on the boxes of the profile: the share of them whose outline is
// where it puts them bounds the confidence, so a foreign form whose boxes partly line up with the
// sample is not taken.
#include "recognition/ClassifyImage.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/Failure.h"
#include "app/Numbers.h"

namespace tallyfox {

namespace {

constexpr int kMaxCandidates = 16;
// Sampled boxes searched over the whole radius; the rest are looked for near the placement.
constexpr size_t kFirstStageBoxes = 8;
// Share of a box outline the coarse copy of the page must show before the place is looked at closely
// (blocks of cells hide breaks, so this is stricter than the close look).
constexpr double kCoarseMatchRatio = 0.9;
// Boxes of a profile the placement is checked on.
constexpr int kVerifiedBoxes = 60;
constexpr double kMaxRotation = 2.5 * 3.14159265358979323846 / 180.0;
constexpr double kMaxScaleChange = 0.035;
// How far below the confidence needed the upside-down trial may come and still be turned and tried.
constexpr int16_t kTurnedTrialMargin = 10;

// Running sums over a part of the page wider than a narrow field of the ink widened by the line
// tolerance (across rows for the horizontal sides, across columns for the vertical ones), and of
// the plain ink, for the close look.
class OutlineField {
public:
    // Over w x h cells whose first is page cell (x0, y0) (in the units of the caller); row j of
    // them starts at ink + j * stride (the page's own matrix, or a copy of a part of it). Only the
    // first and last `edges` rows and columns are summed (a close look reads only those: the sides
    // of the box at every offset within reach), the plain ink on them as well, for the exact outline.
    OutlineField(const uint8_t* ink, size_t stride, int w, int h, int x0, int y0, int tolerance, int edges)
        : x0_(x0), y0_(y0), w_(w), h_(h) {
        // The row and column ranges summed: all, or the two bands at the ends.
        int bands[2][2] = {{0, h_ - 1}, {h_, h_ - 1}}, columnBands[2][2] = {{0, w_ - 1}, {w_, w_ - 1}};
        if (2 * edges < h_) bands[0][1] = edges - 1, bands[1][0] = h_ - edges, bands[1][1] = h_ - 1;
        if (2 * edges < w_) columnBands[0][1] = edges - 1, columnBands[1][0] = w_ - edges, columnBands[1][1] = w_ - 1;
        // Only the sums that are read are written, so none is cleared first.
        rows_ = std::make_unique_for_overwrite<int32_t[]>(static_cast<size_t>(w_ + 1) * h_);
        columns_ = std::make_unique_for_overwrite<int32_t[]>(static_cast<size_t>(h_ + 1) * w_);
        std::fill_n(columns_.get(), w_, 0);
        plainRows_ = std::make_unique_for_overwrite<int32_t[]>(static_cast<size_t>(w_ + 1) * h_);
        plainColumns_ = std::make_unique_for_overwrite<int32_t[]>(static_cast<size_t>(h_ + 1) * w_);
        std::fill_n(plainColumns_.get(), w_, 0);
        std::vector<uint8_t> line(static_cast<size_t>(w_));
        for (const auto& band : bands)
            for (int j = band[0]; j <= band[1]; ++j) {
                // Row sums of the ink widened across rows: any ink within `tolerance` rows.
                const uint8_t* cells = ink + static_cast<size_t>(j) * stride;
                std::copy_n(cells, w_, line.begin());
                for (int d = 1; d <= tolerance; ++d) {
                    if (j >= d) {
                        const uint8_t* below = ink + static_cast<size_t>(j - d) * stride;
                        for (int i = 0; i < w_; ++i) line[i] |= below[i];
                    }
                    if (j + d < h_) {
                        const uint8_t* above = ink + static_cast<size_t>(j + d) * stride;
                        for (int i = 0; i < w_; ++i) line[i] |= above[i];
                    }
                }
                int32_t* sums = &rows_[static_cast<size_t>(j) * (w_ + 1)];
                sums[0] = 0;
                for (int i = 0; i < w_; ++i) sums[i + 1] = sums[i] + line[i];
                int32_t* exact = &plainRows_[static_cast<size_t>(j) * (w_ + 1)];
                exact[0] = 0;
                for (int i = 0; i < w_; ++i) exact[i + 1] = exact[i] + cells[i];
            }
        // Column sums (kept row by row: entry (j, i) holds the cells of column i below row j) of
        // the ink widened across columns: any ink within `tolerance` columns.
        for (int j = 0; j < h_; ++j) {
            const uint8_t* cells = ink + static_cast<size_t>(j) * stride;
            const size_t under = static_cast<size_t>(j) * w_, over = under + w_;
            for (const auto& band : columnBands) {
                const int lo = band[0], hi = band[1];
                for (int i = lo; i <= hi; ++i) line[i] = cells[i];
                for (int d = 1; d <= std::min(tolerance, w_ - 1); ++d) {
                    for (int i = lo, last = std::min(hi, w_ - 1 - d); i <= last; ++i) line[i] |= cells[i + d];
                    for (int i = std::max(lo, d); i <= hi; ++i) line[i] |= cells[i - d];
                }
                for (int i = lo; i <= hi; ++i) columns_[over + i] = columns_[under + i] + (line[i] != 0);
                for (int i = lo; i <= hi; ++i) plainColumns_[over + i] = plainColumns_[under + i] + cells[i];
            }
        }
    }

    // Ink on row y from column xa to xb (inclusive).
    int Row(int y, int xa, int xb) const { return RowOf(rows_, y, xa, xb); }
    // Ink on column x from row ya to yb (inclusive).
    int Column(int x, int ya, int yb) const { return ColumnOf(columns_, x, ya, yb); }
    // The plain ink on the one-cell outline of a rectangle.
    int Outline(int xL, int yT, int xR, int yB) const {
        return RowOf(plainRows_, yT, xL, xR) + RowOf(plainRows_, yB, xL, xR) + ColumnOf(plainColumns_, xL, yT + 1, yB - 1) +
               ColumnOf(plainColumns_, xR, yT + 1, yB - 1);
    }

private:
    int RowOf(const std::unique_ptr<int32_t[]>& sums, int y, int xa, int xb) const {
        const int j = y - y0_;
        const int ia = std::max(0, xa - x0_), ib = std::min(w_ - 1, xb - x0_);
        if (j < 0 || j >= h_ || ia > ib) return 0;
        const size_t base = static_cast<size_t>(j) * (w_ + 1);
        return sums[base + ib + 1] - sums[base + ia];
    }
    int ColumnOf(const std::unique_ptr<int32_t[]>& sums, int x, int ya, int yb) const {
        const int i = x - x0_;
        const int ja = std::max(0, ya - y0_), jb = std::min(h_ - 1, yb - y0_);
        if (i < 0 || i >= w_ || ja > jb) return 0;
        return sums[static_cast<size_t>(jb + 1) * w_ + i] - sums[static_cast<size_t>(ja) * w_ + i];
    }

    int x0_, y0_, w_ = 0, h_ = 0;
    std::unique_ptr<int32_t[]> rows_, columns_, plainRows_, plainColumns_;
};

// The set bits of a word, counted in the word itself (the build targets processors that may lack
// a counting instruction, and the library call costs more than this).
inline int CellsIn(uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555ULL;
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
}

// The set bits of a row word from bit ia to bit ib (0 <= ia <= ib <= 63).
inline int CellsBetween(uint64_t row, int ia, int ib) {
    const uint64_t upTo = ib >= 63 ? ~0ULL : (1ULL << (ib + 1)) - 1;
    return CellsIn(row & upTo & ~((1ULL << ia) - 1));
}

// The cells of one row of up to 64, one bit each: bit i is cell i.
uint64_t RowBits(const uint8_t* cells, int w) {
    uint64_t bits = 0;
    int i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight cells of 0 or 1 at a time: the multiplication gathers the low bit of each byte
        // into the top byte, cell k to bit 56 + k.
        for (; i + 8 <= w; i += 8) {
            uint64_t eight;
            std::memcpy(&eight, cells + i, 8);
            bits |= (((eight & 0x0101010101010101ULL) * 0x0102040810204080ULL) >> 56) << i;
        }
    }
    for (; i < w; ++i) bits |= static_cast<uint64_t>(cells[i] & 1) << i;
    return bits;
}

// The same sums as OutlineField with `edges` for a part at most 64 cells wide, from one 64-bit
// word a row: the rows widened across rows and the plain rows are counted with a mask, the
// columns of the two bands at the sides from running sums (16 bits each, four columns to a word,
// added four at a time).
class NarrowField {
public:
    static constexpr int kMaxWidth = 64;

    NarrowField(const uint8_t* ink, size_t stride, int w, int h, int x0, int y0, int tolerance, int edges)
        : x0_(x0), y0_(y0), w_(w), h_(h) {
        const uint64_t all = w >= 64 ? ~0ULL : (1ULL << w) - 1;
        int bands[2][2] = {{0, w_ - 1}, {w_, w_ - 1}};
        if (2 * edges < w_) bands[0][1] = edges - 1, bands[1][0] = w_ - edges, bands[1][1] = w_ - 1;
        for (int b = 0; b < 2; ++b) bandFrom_[b] = bands[b][0], bandCells_[b] = std::max(0, bands[b][1] - bands[b][0] + 1);
        // One block for the plain rows, the widened rows and the column sums of the bands' columns
        // (four columns of 16 bits to a word: per row the widened words, then the plain ones),
        // each written before it is read.
        words_ = (bandCells_[0] + bandCells_[1] + 3) / 4;
        store_ = std::make_unique_for_overwrite<uint64_t[]>(2 * static_cast<size_t>(h_) + static_cast<size_t>(h_ + 1) * 2 * words_);
        plain_ = store_.get(), wide_ = plain_ + h_, columns_ = wide_ + h_;
        for (int j = 0; j < h_; ++j) plain_[j] = RowBits(ink + static_cast<size_t>(j) * stride, w_);
        for (int j = 0; j < h_; ++j) {
            uint64_t any = plain_[j];
            for (int d = 1; d <= tolerance; ++d) {
                if (j >= d) any |= plain_[j - d];
                if (j + d < h_) any |= plain_[j + d];
            }
            wide_[j] = any;
        }
        std::fill_n(columns_, 2 * words_, 0);
        const int reach = std::min(tolerance, w_ - 1);
        for (int j = 0; j < h_; ++j) {
            uint64_t across = plain_[j];
            for (int d = 1; d <= reach; ++d) across |= (plain_[j] << d) | (plain_[j] >> d);
            across &= all;
            const uint64_t wideBands = InBands(across), plainBands = InBands(plain_[j]);
            const uint64_t* under = &columns_[static_cast<size_t>(j) * 2 * words_];
            uint64_t* over = &columns_[static_cast<size_t>(j + 1) * 2 * words_];
            for (int q = 0; q < words_; ++q) {
                over[q] = under[q] + Lanes((wideBands >> (4 * q)) & 0xF);
                over[words_ + q] = under[words_ + q] + Lanes((plainBands >> (4 * q)) & 0xF);
            }
        }
    }

    int Row(int y, int xa, int xb) const { return RowOf(wide_, y, xa, xb); }
    // Row(y, xa + t, xa + t + across - 1) for t = 0 .. n - 1, all within the field: the first
    // counted, each next one from it by the cell that leaves and the cell that enters.
    void RowRun(int y, int xa, int across, int n, int* counts) const {
        const uint64_t bits = wide_[static_cast<size_t>(y - y0_)];
        const int a = xa - x0_;
        int count = CellsIn((bits >> a) & (across >= 64 ? ~0ULL : (1ULL << across) - 1));
        counts[0] = count;
        for (int t = 1; t < n; ++t) {
            count += static_cast<int>((bits >> (a + t - 1 + across)) & 1) - static_cast<int>((bits >> (a + t - 1)) & 1);
            counts[t] = count;
        }
    }
    int Column(int x, int ya, int yb) const { return ColumnOf(x, ya, yb, 0); }
    int Outline(int xL, int yT, int xR, int yB) const {
        return RowOf(plain_, yT, xL, xR) + RowOf(plain_, yB, xL, xR) + ColumnOf(xL, yT + 1, yB - 1, words_) +
               ColumnOf(xR, yT + 1, yB - 1, words_);
    }

private:
    // Four bits to the low bits of four 16-bit lanes (the products do not overlap).
    static uint64_t Lanes(uint64_t four) { return (four * 0x0000200040008001ULL) & 0x0001000100010001ULL; }
    // The bits of the bands' columns, band 0's first.
    uint64_t InBands(uint64_t bits) const {
        const auto part = [&](int b) {
            const int n = bandCells_[b];
            return n == 0 ? 0 : (bits >> bandFrom_[b]) & (n >= 64 ? ~0ULL : (1ULL << n) - 1);
        };
        return part(0) | (bandCells_[1] == 0 ? 0 : part(1) << bandCells_[0]);
    }
    int RowOf(const uint64_t* rows, int y, int xa, int xb) const {
        const int j = y - y0_;
        const int ia = std::max(0, xa - x0_), ib = std::min(w_ - 1, xb - x0_);
        if (j < 0 || j >= h_ || ia > ib) return 0;
        return CellsBetween(rows[j], ia, ib);
    }
    // The widened (part 0) or plain (part words_) ink of a band column over rows ya..yb.
    int ColumnOf(int x, int ya, int yb, int part) const {
        const int i = x - x0_;
        const int ja = std::max(0, ya - y0_), jb = std::min(h_ - 1, yb - y0_);
        if (i < 0 || i >= w_ || ja > jb) return 0;
        int slot;
        if (i >= bandFrom_[0] && i < bandFrom_[0] + bandCells_[0])
            slot = i - bandFrom_[0];
        else if (i >= bandFrom_[1] && i < bandFrom_[1] + bandCells_[1])
            slot = bandCells_[0] + i - bandFrom_[1];
        else
            return 0;
        const size_t word = static_cast<size_t>(part + slot / 4);
        const int shift = 16 * (slot % 4);
        const auto at = [&](int j) { return static_cast<int>((columns_[static_cast<size_t>(j) * 2 * words_ + word] >> shift) & 0xFFFF); };
        return at(jb + 1) - at(ja);
    }

    int x0_, y0_, w_, h_;
    int bandFrom_[2] = {0, 0}, bandCells_[2] = {0, 0}, words_ = 0;
    std::unique_ptr<uint64_t[]> store_;
    uint64_t *plain_, *wide_, *columns_;  // in store_; the columns only of the side bands
};

// to[i] |= any of from[i * k .. i * k + k - 1], for `count` blocks of k (1 to 4) cells.
template <int K>
void PoolBlocksOf(const uint8_t* from, uint8_t* to, int count) {
    for (int i = 0; i < count; ++i) {
        uint8_t any = 0;
        for (int j = 0; j < K; ++j) any |= from[i * K + j];
        to[i] |= any;
    }
}
void PoolBlocks(int k, const uint8_t* from, uint8_t* to, int count) {
    switch (k) {
        case 1: return PoolBlocksOf<1>(from, to, count);
        case 2: return PoolBlocksOf<2>(from, to, count);
        case 3: return PoolBlocksOf<3>(from, to, count);
        case 4: return PoolBlocksOf<4>(from, to, count);
        default:
            for (int i = 0; i < count; ++i)
                for (int j = 0; j < k; ++j) to[i] |= from[i * k + j];
    }
}

// The page's cells x0..x1, y0..y1, pooled `k` x `k` into one (ink when any of them is); cells
// beyond the page are paper.
std::vector<uint8_t> CutOut(const PageBitmap& page, int x0, int y0, int x1, int y1, int k, int& w, int& h) {
    w = std::max(0, (x1 - x0 + k) / k);
    h = std::max(0, (y1 - y0 + k) / k);
    std::vector<uint8_t> cells(static_cast<size_t>(w) * h, 0);
    const int pageW = std::min<int32_t>(page.PageWidth, page.PaddedWidth);
    if (page.InkMatrix.size() < static_cast<size_t>(page.PaddedWidth) * page.PageHeight) return cells;
    const int xa = std::max(0, x0), xb = std::min(pageW - 1, x0 + w * k - 1);
    const int ya = std::max(0, y0), yb = std::min<int>(page.PageHeight - 1, y0 + h * k - 1);
    if (xa > xb) return cells;
    if (k == 1) {
        for (int y = ya; y <= yb; ++y) {
            const uint8_t* from = &page.InkMatrix[static_cast<size_t>(y) * page.PaddedWidth];
            std::copy(from + xa, from + xb + 1, &cells[static_cast<size_t>(y - y0) * w + (xa - x0)]);
        }
        return cells;
    }
    // The k rows of a block row are first OR-ed together, then the k columns of each block.
    std::vector<uint8_t> merged(static_cast<size_t>(xb - xa + 1));
    for (int y = ya; y <= yb;) {
        const int band = (y - y0) / k, last = std::min(yb, y0 + (band + 1) * k - 1);
        // The rows of a band further on are asked for now: each row of the part lies in another
        // stretch of the page's memory, which the processor does not foresee.
        for (int r = last + 1 + 2 * k, upTo = std::min(yb, r + k - 1); r <= upTo; ++r)
            for (int x = xa; x <= xb + 63; x += 64) __builtin_prefetch(&page.InkMatrix[static_cast<size_t>(r) * page.PaddedWidth + std::min(x, xb)]);
        const uint8_t* first = &page.InkMatrix[static_cast<size_t>(y) * page.PaddedWidth + xa];
        std::copy(first, first + merged.size(), merged.begin());
        for (int r = y + 1; r <= last; ++r) {
            const uint8_t* from = &page.InkMatrix[static_cast<size_t>(r) * page.PaddedWidth + xa];
            for (size_t i = 0; i < merged.size(); ++i) merged[i] |= from[i];
        }
        uint8_t* to = &cells[static_cast<size_t>(band) * w];
        const auto partly = [&](int b) {
            const int from = std::max(xa, x0 + b * k), upTo = std::min(xb, x0 + b * k + k - 1);
            uint8_t any = 0;
            for (int x = from; x <= upTo; ++x) any |= merged[static_cast<size_t>(x - xa)];
            to[b] |= any;
        };
        // The blocks wholly within xa..xb k cells at a time, those cut by either end cell by cell.
        const int firstBlock = (xa - x0) / k, lastBlock = (xb - x0) / k;
        const int wholeFrom = (xa - x0 + k - 1) / k, wholeTo = std::min(lastBlock, (xb - x0 + 1) / k - 1);
        if (wholeFrom > wholeTo) {
            for (int b = firstBlock; b <= lastBlock; ++b) partly(b);
        } else {
            for (int b = firstBlock; b < wholeFrom; ++b) partly(b);
            PoolBlocks(k, &merged[static_cast<size_t>(x0 + wholeFrom * k - xa)], to + wholeFrom, wholeTo - wholeFrom + 1);
            for (int b = wholeTo + 1; b <= lastBlock; ++b) partly(b);
        }
        y = last + 1;
    }
    return cells;
}

// sums[0] = 0 and sums[i + 1] = sums[i] + cells[i] for the w cells (of 0 or 1).
template <class Sum>
void RunningSums(const uint8_t* cells, int w, Sum* sums) {
    sums[0] = 0;
    int i = 0;
#if defined(__SSE2__)
    if constexpr (sizeof(Sum) == 2) {
        // Sixteen cells at a time: their sums within the sixteen in bytes (at most 16), by four
        // shifted additions, then widened and added to the sum so far.
        __m128i carry = _mm_setzero_si128();
        const __m128i zero = _mm_setzero_si128();
        for (; i + 16 <= w; i += 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + i));
            v = _mm_add_epi8(v, _mm_slli_si128(v, 1));
            v = _mm_add_epi8(v, _mm_slli_si128(v, 2));
            v = _mm_add_epi8(v, _mm_slli_si128(v, 4));
            v = _mm_add_epi8(v, _mm_slli_si128(v, 8));
            const __m128i low = _mm_add_epi16(_mm_unpacklo_epi8(v, zero), carry);
            const __m128i high = _mm_add_epi16(_mm_unpackhi_epi8(v, zero), carry);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i + 1), low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i + 9), high);
            const __m128i last = _mm_shufflehi_epi16(high, 0xFF);
            carry = _mm_unpackhi_epi64(last, last);
        }
    }
#endif
    for (; i < w; ++i) sums[i + 1] = static_cast<Sum>(sums[i] + cells[i]);
}

// The offsets (dx, dy), each within `steps`, at which a coarse copy of the page (w x h cells of 0
// or 1, row j at cells + j * w) shows the outline of `at` moved by them, rows before columns: each
// side inked on at least kSideMatchRatio of it and the whole outline on at least kCoarseMatchRatio,
// with the ink widened by one cell across each line (cells beyond the copy are paper). `take` gets
// the offset and the outline's share. The ratios are compared as the least whole counts that reach
// them, which decide exactly as the double ratios do; Sum holds every running sum (16 bits for the
// usual copies, so that eight offsets are compared at once).
template <class Sum, class Take>
void ScanCoarseAs(const uint8_t* cells, int w, int h, const BoxWindow& at, int steps, Take& take) {
    static_assert(kSideMatchRatio == 0.5 && kCoarseMatchRatio == 0.9);
    const int across = at.xR - at.xL + 1, up = at.yB - at.yT + 1, perimeter = 2 * across + 2 * up;
    // An offset that puts a side beyond the copy finds no ink on that side: only the offsets that
    // keep the outline within the copy are looked at, and none of their sums needs clipping.
    const int dxFrom = std::max(-steps, -at.xL), dxTo = std::min(steps, w - 1 - at.xR);
    const int dyFrom = std::max(-steps, -at.yT), dyTo = std::min(steps, h - 1 - at.yB);
    if (dxFrom > dxTo || dyFrom > dyTo || across < 1 || up < 1) return;
    // side >= 0.5 * length exactly when side >= ceil(length / 2); ink / perimeter >= 0.9 exactly
    // when 10 * ink >= 9 * perimeter.
    const Sum sideAcross = static_cast<Sum>((across + 1) / 2), sideUp = static_cast<Sum>((up + 1) / 2);
    const Sum outline = static_cast<Sum>((9 * perimeter + 9) / 10);
    // Running sums: rows[j * (w + 1) + i] the ink widened across rows on row j left of column i,
    // columns[j * w + i] the ink widened across columns on column i below row j.
    const size_t stride = static_cast<size_t>(w) + 1;
    const auto rows = std::make_unique_for_overwrite<Sum[]>(stride * h);
    const auto columns = std::make_unique_for_overwrite<Sum[]>(static_cast<size_t>(h + 1) * w);
    const auto line = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(w));
    std::fill_n(columns.get(), w, 0);
    for (int j = 0; j < h; ++j) {
        const uint8_t* row = cells + static_cast<size_t>(j) * w;
        const uint8_t* below = j > 0 ? row - w : row;
        const uint8_t* above = j + 1 < h ? row + w : row;
        for (int i = 0; i < w; ++i) line[i] = row[i] | below[i] | above[i];
        RunningSums(line.get(), w, &rows[j * stride]);
        line[0] = row[0] | (w > 1 ? row[1] : 0);
        for (int i = 1; i + 1 < w; ++i) line[i] = row[i - 1] | row[i] | row[i + 1];
        if (w > 1) line[w - 1] = row[w - 2] | row[w - 1];
        const Sum* under = &columns[static_cast<size_t>(j) * w];
        Sum* over = &columns[static_cast<size_t>(j + 1) * w];
        for (int i = 0; i < w; ++i) over[i] = static_cast<Sum>(under[i] + (line[i] != 0));
    }
    const int n = dxTo - dxFrom + 1;
    for (int dy = dyFrom; dy <= dyTo; ++dy) {
        // Per row of offsets, each side's ink for every dx is one subtraction of two runs of sums.
        const Sum* lowL = &rows[(at.yT + dy) * stride + at.xL + dxFrom];
        const Sum* lowR = &rows[(at.yT + dy) * stride + at.xR + 1 + dxFrom];
        const Sum* highL = &rows[(at.yB + dy) * stride + at.xL + dxFrom];
        const Sum* highR = &rows[(at.yB + dy) * stride + at.xR + 1 + dxFrom];
        const Sum* underL = &columns[static_cast<size_t>(at.yT + dy) * w + at.xL + dxFrom];
        const Sum* overL = &columns[static_cast<size_t>(at.yB + dy + 1) * w + at.xL + dxFrom];
        const Sum* underR = &columns[static_cast<size_t>(at.yT + dy) * w + at.xR + dxFrom];
        const Sum* overR = &columns[static_cast<size_t>(at.yB + dy + 1) * w + at.xR + dxFrom];
        const auto passes = [&](int t) {
            const Sum lower = static_cast<Sum>(lowR[t] - lowL[t]), upper = static_cast<Sum>(highR[t] - highL[t]);
            const Sum left = static_cast<Sum>(overL[t] - underL[t]), right = static_cast<Sum>(overR[t] - underR[t]);
            return (lower >= sideAcross) & (upper >= sideAcross) & (left >= sideUp) & (right >= sideUp) &
                   (static_cast<Sum>(lower + upper + left + right) >= outline);
        };
        // Nearly every row of offsets has none: the whole row is tested first, without branches.
        int any = 0;
        for (int t = 0; t < n; ++t) any |= passes(t);
        if (!any) continue;
        for (int t = 0; t < n; ++t) {
            if (!passes(t)) continue;
            const int sum = lowR[t] - lowL[t] + highR[t] - highL[t] + overL[t] - underL[t] + overR[t] - underR[t];
            take(dxFrom + t, dy, static_cast<double>(sum) / perimeter);
        }
    }
}

template <class Take>
void ScanCoarse(const uint8_t* cells, int w, int h, const BoxWindow& at, int steps, Take&& take) {
    // Every sum is at most the outline's length, 2 (w + h).
    if (w + h < 16000)
        ScanCoarseAs<int16_t>(cells, w, h, at, steps, take);
    else
        ScanCoarseAs<int32_t>(cells, w, h, at, steps, take);
}

template <class Field>
Field FieldOf(const PageBitmap& page, int x0, int y0, int x1, int y1, int tolerance, int edges) {
    // A part that lies on the page is read straight from its matrix; one that reaches beyond it
    // from a copy with paper there.
    const int pageW = std::min<int32_t>(page.PageWidth, page.PaddedWidth);
    if (x0 >= 0 && y0 >= 0 && x1 < pageW && y1 < page.PageHeight && x0 <= x1 && y0 <= y1 &&
        page.InkMatrix.size() >= static_cast<size_t>(page.PaddedWidth) * page.PageHeight) {
        const uint8_t* first = &page.InkMatrix[static_cast<size_t>(y0) * page.PaddedWidth + x0];
        return Field(first, static_cast<size_t>(page.PaddedWidth), x1 - x0 + 1, y1 - y0 + 1, x0, y0, tolerance, edges);
    }
    int w = 0, h = 0;
    const std::vector<uint8_t> cells = CutOut(page, x0, y0, x1, y1, 1, w, h);
    return Field(cells.data(), static_cast<size_t>(w), w, h, x0, y0, tolerance, edges);
}

// Ink cells of the page in a rectangle (clipped; nothing outside the page).
int InkIn(const PageBitmap& page, int xa, int ya, int xb, int yb) {
    const int x0 = std::max(0, xa), x1 = std::min<int>(std::min<int32_t>(page.PageWidth, page.PaddedWidth) - 1, xb);
    const int y0 = std::max(0, ya), y1 = std::min<int>(page.PageHeight - 1, yb);
    if (x0 > x1 || y0 > y1 || page.InkMatrix.size() < static_cast<size_t>(page.PaddedWidth) * page.PageHeight) return 0;
    int count = 0;
    for (int y = y0; y <= y1; ++y) {
        const uint8_t* row = &page.InkMatrix[static_cast<size_t>(y) * page.PaddedWidth];
        for (int x = x0; x <= x1; ++x) count += row[x];
    }
    return count;
}

// The ink of each column xa..xb over rows ya..yb (as InkIn of each column, read row by row).
std::vector<int> ColumnsInk(const PageBitmap& page, int xa, int ya, int xb, int yb) {
    std::vector<int> columns(static_cast<size_t>(std::max(0, xb - xa + 1)), 0);
    const int x0 = std::max(0, xa), x1 = std::min<int>(std::min<int32_t>(page.PageWidth, page.PaddedWidth) - 1, xb);
    const int y0 = std::max(0, ya), y1 = std::min<int>(page.PageHeight - 1, yb);
    if (x0 > x1 || y0 > y1 || page.InkMatrix.size() < static_cast<size_t>(page.PaddedWidth) * page.PageHeight) return columns;
    int* to = &columns[static_cast<size_t>(x0 - xa)];
    for (int y = y0; y <= y1; ++y) {
        const uint8_t* row = &page.InkMatrix[static_cast<size_t>(y) * page.PaddedWidth + x0];
        for (int x = 0; x <= x1 - x0; ++x) to[x] += row[x];
    }
    return columns;
}

// Ink on the one-cell outline of a rectangle, read from `ink` (PageInk or InkAround below).
template <class Ink>
int InkOnOutline(const Ink& ink, int xL, int yT, int xR, int yB) {
    return ink.Row(yT, xL, xR) + ink.Row(yB, xL, xR) + ink.Column(xL, yT + 1, yB - 1) + ink.Column(xR, yT + 1, yB - 1);
}

// The share of a window's outline that is ink, each side taken on the best of the lines within
// `slack` of it (a box a little larger or smaller than the profile's still has all four).
template <class Ink>
double OutlineShare(const Ink& ink, const BoxWindow& w, int slack) {
    int lower = 0, upper = 0, left = 0, right = 0;
    for (int d = -slack; d <= slack; ++d) {
        lower = std::max(lower, ink.Row(w.yT + d, w.xL, w.xR));
        upper = std::max(upper, ink.Row(w.yB + d, w.xL, w.xR));
        left = std::max(left, ink.Column(w.xL + d, w.yT, w.yB));
        right = std::max(right, ink.Column(w.xR + d, w.yT, w.yB));
    }
    return static_cast<double>(lower + upper + left + right) / (2 * (w.xR - w.xL + 1) + 2 * (w.yB - w.yT + 1));
}

struct Scored {
    BoxShift shift;
    double rank = 0;
};

// The outline of `window` at offset (dx, dy): its ranking, or a negative value when it is no match.
// The widened ink of the lower and upper side may be given (counted for a whole row of offsets).
template <class Field>
double RankAt(const Field& field, const BoxWindow& window, int dx, int dy, int lower = -1, int upper = -1) {
    const int xL = window.xL + dx, xR = window.xR + dx, yT = window.yT + dy, yB = window.yB + dy;
    const int across = xR - xL + 1, up = yB - yT + 1;
    const int perimeter = 2 * across + 2 * up;
    // The ratios compared in whole counts (2 * side < length, 10 * ink < 8 * perimeter), which
    // decide exactly as the double ratios.
    static_assert(kSideMatchRatio == 0.5 && kOutlineMatchRatio == 0.8);
    if (lower < 0) lower = field.Row(yT, xL, xR);
    if (2 * lower < across) return -1;
    if (upper < 0) upper = field.Row(yB, xL, xR);
    if (2 * upper < across) return -1;
    const int left = field.Column(xL, yT, yB);
    if (2 * left < up) return -1;
    const int right = field.Column(xR, yT, yB);
    if (2 * right < up) return -1;
    if (10 * (lower + upper + left + right) < 8 * perimeter) return -1;
    const double wide = static_cast<double>(lower + upper + left + right) / perimeter;
    // Ties of the widened count are broken towards the exact line.
    return wide + 0.5 * field.Outline(xL, yT, xR, yB) / perimeter;
}

// The band just inside the tolerance must be paper, else this is text or a solid blot; a box
// filled by hand has ink there too, but paper all round it.
bool PaperInside(const PageBitmap& page, const BoxWindow& window, int dx, int dy, int tolerance) {
    const int xL = window.xL + dx, xR = window.xR + dx, yT = window.yT + dy, yB = window.yB + dy;
    const int across = xR - xL + 1, up = yB - yT + 1;
    const int near = tolerance + 2, far = tolerance + 4;
    if (xR - xL <= 2 * far + 1 || yB - yT <= 2 * far + 1) return true;
    // The ink between the rectangle inset by `from` and the smaller one inset by `to`, read as
    // its four strips rather than as the difference of the two rectangles.
    const auto band = [&](int from, int to) {
        return InkIn(page, xL + from, yT + from, xR - from, yT + to - 1) + InkIn(page, xL + from, yB - to + 1, xR - from, yB - from) +
               InkIn(page, xL + from, yT + to, xL + to - 1, yB - to) + InkIn(page, xR - to + 1, yT + to, xR - from, yB - to);
    };
    const auto cells = [&](int from, int to) { return (across - 2 * from) * (up - 2 * from) - (across - 2 * to) * (up - 2 * to); };
    if (band(near, far) <= kInsideInkRatio * cells(near, far)) return true;
    return band(-far, -near) <= kOutsideInkRatio * cells(-far, -near);
}

// The ink of a box's surroundings as SnapToOutline and the check of an outline read it, straight
// from the page: rows and columns counted as they are asked for, and the columns over one band of
// rows counted once.
class PageInk {
public:
    // The band: columns x0..x1 over rows ya..yb.
    PageInk(const PageBitmap& page, int x0, int x1, int ya, int yb)
        : page_(page), x0_(x0), band_(ColumnsInk(page, x0, ya, x1, yb)) {}
    int Row(int y, int xa, int xb) const { return InkIn(page_, xa, y, xb, y); }
    int Column(int x, int ya, int yb) const { return InkIn(page_, x, ya, x, yb); }
    int BandColumn(int x) const { return band_[static_cast<size_t>(x - x0_)]; }

private:
    const PageBitmap& page_;
    int x0_;
    std::vector<int> band_;
};

inline void PrefetchCells(const uint8_t* cells) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(cells);
#else
    (void)cells;
#endif
}

// The same counts from one read of a rectangle of the page at most 64 cells wide: each row one
// word, bit i the cell of column x0 + i (cells off the page are paper), and the columns over the
// band counted on the way. Only counts inside the rectangle are asked of it.
class InkAround {
public:
    static constexpr int kMaxWidth = 64;
    static constexpr int kMaxHeight = 160;
    static_assert(kMaxHeight < 256, "the band counts a column in a byte");

    // False (and nothing read) when the rectangle x0..x1, y0..y1 is too large; the band is rows
    // ya..yb, within y0..y1.
    bool Read(const PageBitmap& page, int x0, int y0, int x1, int y1, int ya, int yb) {
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        if (w < 1 || w > kMaxWidth || h < 1 || h > kMaxHeight) return false;
        x0_ = x0, y0_ = y0, w_ = w, h_ = h;
        std::fill_n(band_, w, uint8_t{0});
        std::fill_n(rows_, h, 0);
        const int pageWidth = std::min<int32_t>(page.PageWidth, page.PaddedWidth);
        if (page.InkMatrix.size() < static_cast<size_t>(page.PaddedWidth) * page.PageHeight) return true;
        const int xa = std::max(0, x0), xb = std::min(pageWidth - 1, x1);
        const int ja = std::max(0, y0) - y0, jb = std::min<int>(page.PageHeight - 1, y1) - y0;
        if (xa > xb) return true;
        const int skip = xa - x0, n = xb - xa + 1;
        // The rows lie a page width apart, each on cache lines of its own that are rarely still
        // cached: asking for all of them first lets the reads overlap instead of waiting in turn.
        for (int j = ja; j <= jb; ++j) {
            const uint8_t* cells = &page.InkMatrix[static_cast<size_t>(y0 + j) * page.PaddedWidth + xa];
            PrefetchCells(cells);
            PrefetchCells(cells + n - 1);
        }
        for (int j = ja; j <= jb; ++j) {
            const uint8_t* cells = &page.InkMatrix[static_cast<size_t>(y0 + j) * page.PaddedWidth + xa];
            const bool inBand = y0 + j >= ya && y0 + j <= yb;
            uint8_t* band = band_ + skip;
            uint64_t bits = 0;
            int i = 0;
#if defined(__SSE2__)
            // Sixteen cells of 0 or 1 at a time: shifted to the top bit of their bytes, whose
            // mask is the row's bits; added bytewise to the band (it counts at most kMaxHeight).
            for (; i + 16 <= n; i += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + i));
                bits |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 7)))) << i;
                if (inBand) {
                    __m128i* to = reinterpret_cast<__m128i*>(band + i);
                    _mm_storeu_si128(to, _mm_add_epi8(_mm_loadu_si128(to), v));
                }
            }
#endif
            if (i < n) bits |= RowBits(cells + i, n - i) << i;
            if (inBand)
                for (; i < n; ++i) band[i] = static_cast<uint8_t>(band[i] + cells[i]);
            rows_[j] = bits << skip;
        }
        return true;
    }

    int Row(int y, int xa, int xb) const {
        const int j = y - y0_, ia = std::max(0, xa - x0_), ib = std::min(w_ - 1, xb - x0_);
        if (j < 0 || j >= h_ || ia > ib) return 0;
        return CellsBetween(rows_[j], ia, ib);
    }
    int Column(int x, int ya, int yb) const {
        const int i = x - x0_, ja = std::max(0, ya - y0_), jb = std::min(h_ - 1, yb - y0_);
        if (i < 0 || i >= w_) return 0;
        int count = 0;
        for (int j = ja; j <= jb; ++j) count += static_cast<int>((rows_[j] >> i) & 1);
        return count;
    }
    int BandColumn(int x) const { return band_[x - x0_]; }

private:
    int x0_ = 0, y0_ = 0, w_ = 0, h_ = 0;
    uint64_t rows_[kMaxHeight];
    uint8_t band_[kMaxWidth];  // the band's ink of each column, from column x0_
};

// SnapToOutline on the ink of `ink`, read over the window at `shift` widened by reach + 1 each
// way, with the columns banded over the window's rows.
template <class Ink>
BoxShift SnapOn(const Ink& ink, const BoxWindow& window, BoxShift shift, int reach) {
    if (window.xR - window.xL < 4 || window.yB - window.yT < 4) return shift;
    // A side lies where a line of ink has paper next to it on the inside. The columns decide the
    // horizontal offset (ink of each column over the box's rows), then the rows the vertical one.
    const int xL = window.xL + shift.Dx, xR = window.xR + shift.Dx, yT = window.yT + shift.Dy, yB = window.yB + shift.Dy;
    const auto best = [&](const auto& line, int low, int high) {
        // line(v) is the ink of the line at v; the sides sit at low + d and high + d.
        int chosen = 0, top = 0;
        bool any = false;
        for (int d = -reach; d <= reach; ++d) {
            const int a = low + d, b = high + d;
            const int score = (line(a) - line(a + 1)) + (line(b) - line(b - 1));
            if (!any || score > top || (score == top && std::abs(d) < std::abs(chosen))) chosen = d, top = score, any = true;
        }
        return chosen;
    };
    const int dx = best([&](int x) { return ink.BandColumn(x); }, xL, xR);
    const int dy = best([&](int y) { return ink.Row(y, xL + dx, xR + dx); }, yT, yB);
    // Too little of an outline there: keep the placement's position.
    const int perimeter = 2 * (window.xR - window.xL + 1) + 2 * (window.yB - window.yT + 1);
    if (InkOnOutline(ink, xL + dx, yT + dy, xR + dx, yB + dy) < perimeter / 2) return shift;
    return {static_cast<int16_t>(shift.Dx + dx), static_cast<int16_t>(shift.Dy + dy)};
}

// Calls `use` with the ink SnapOn asks about a window at `shift`: read once into `around`, or,
// for a window too wide for it, straight from the page.
template <class Use>
auto WithInkAround(InkAround& around, const PageBitmap& page, const BoxWindow& window, BoxShift shift, int reach, Use&& use) {
    const int xL = window.xL + shift.Dx, xR = window.xR + shift.Dx, yT = window.yT + shift.Dy, yB = window.yB + shift.Dy;
    if (around.Read(page, xL - reach - 1, yT - reach - 1, xR + reach + 1, yB + reach + 1, yT, yB)) return use(around);
    return use(PageInk(page, xL - reach - 1, xR + reach + 1, yT, yB));
}

struct Sample {
    int box = 0;
    double px = 0, py = 0;  // scaled window centre
    std::vector<Scored> candidates;
};

struct Hypothesis {
    double a = 1, b = 0, tx = 0, ty = 0;
    int agree = 0;
    double rank = 0;
    double cx = 0, cy = 0;  // where it puts the centre of the samples
};

void Predict(const Hypothesis& h, double px, double py, double& qx, double& qy) {
    qx = h.a * px - h.b * py + h.tx;
    qy = h.b * px + h.a * py + h.ty;
}

// The candidate of each sample that agrees with `h` (index, or -1), counted into h.agree and h.rank.
std::vector<int> Agreeing(Hypothesis& h, const std::vector<Sample>& samples, double tolerance) {
    std::vector<int> chosen(samples.size(), -1);
    h.agree = 0;
    h.rank = 0;
    for (size_t s = 0; s < samples.size(); ++s) {
        double qx, qy;
        Predict(h, samples[s].px, samples[s].py, qx, qy);
        double best = tolerance * tolerance;
        for (size_t c = 0; c < samples[s].candidates.size(); ++c) {
            const Scored& cand = samples[s].candidates[c];
            const double ex = samples[s].px + cand.shift.Dx - qx, ey = samples[s].py + cand.shift.Dy - qy;
            const double d = ex * ex + ey * ey;
            if (d <= best) best = d, chosen[s] = static_cast<int>(c);
        }
        if (chosen[s] >= 0) {
            ++h.agree;
            h.rank += samples[s].candidates[chosen[s]].rank;
        }
    }
    return chosen;
}

// Least squares similarity (or translation with fewer than three points) through the chosen candidates.
Hypothesis Refit(const std::vector<Sample>& samples, const std::vector<int>& chosen) {
    double n = 0, mpx = 0, mpy = 0, mqx = 0, mqy = 0;
    for (size_t s = 0; s < samples.size(); ++s) {
        if (chosen[s] < 0) continue;
        const BoxShift d = samples[s].candidates[chosen[s]].shift;
        n += 1, mpx += samples[s].px, mpy += samples[s].py;
        mqx += samples[s].px + d.Dx, mqy += samples[s].py + d.Dy;
    }
    Hypothesis h;
    if (n == 0) return h;
    mpx /= n, mpy /= n, mqx /= n, mqy /= n;
    if (n >= 3) {
        double sxx = 0, sab = 0, sba = 0;
        for (size_t s = 0; s < samples.size(); ++s) {
            if (chosen[s] < 0) continue;
            const BoxShift d = samples[s].candidates[chosen[s]].shift;
            const double ux = samples[s].px - mpx, uy = samples[s].py - mpy;
            const double vx = samples[s].px + d.Dx - mqx, vy = samples[s].py + d.Dy - mqy;
            sxx += ux * ux + uy * uy;
            sab += ux * vx + uy * vy;
            sba += ux * vy - uy * vx;
        }
        if (sxx > 0) {
            const double a = sab / sxx, b = sba / sxx;
            const double scale = std::hypot(a, b), angle = std::atan2(b, a);
            if (std::abs(scale - 1) <= kMaxScaleChange && std::abs(angle) <= kMaxRotation) h.a = a, h.b = b;
        }
    }
    h.tx = mqx - (h.a * mpx - h.b * mpy);
    h.ty = mqy - (h.b * mpx + h.a * mpy);
    return h;
}

struct Consensus {
    Hypothesis best;
    std::vector<int> chosen;
    bool ambiguous = false;
    // When ambiguous: the other placements, at least half a box from the best and from each
    // other, that as many boxes agree with (the first few).
    std::vector<Hypothesis> rivals;
};

// Placements a first stage may leave tied with the best, looked at again on the whole sample.
constexpr size_t kMaxRivals = 6;

Consensus FindPlacement(const std::vector<Sample>& samples, double tolerance, double apart, double boxSize) {
    std::vector<Hypothesis> hypotheses;
    double cx = 0, cy = 0;
    for (const Sample& s : samples) cx += s.px, cy += s.py;
    cx /= std::max<size_t>(1, samples.size()), cy /= std::max<size_t>(1, samples.size());
    for (const Sample& s : samples)
        for (const Scored& c : s.candidates) {
            Hypothesis h;
            h.tx = c.shift.Dx, h.ty = c.shift.Dy;
            hypotheses.push_back(h);
        }
    for (size_t i = 0; i < samples.size(); ++i)
        for (size_t k = i + 1; k < samples.size(); ++k) {
            const std::complex<double> d(samples[k].px - samples[i].px, samples[k].py - samples[i].py);
            if (std::abs(d) < apart) continue;
            // The centres lie on half cells, so the squared lengths of d and of qk - qi are exact,
            // and their ratio is the squared scale of the pair to a rounding: a pair whose scale is
            // far out of bounds is passed over without the division, the root and the angle.
            const double squareD = d.real() * d.real() + d.imag() * d.imag();
            constexpr double kLowest = (1 - kMaxScaleChange) * (1 - kMaxScaleChange) * (1 - 1e-9);
            constexpr double kHighest = (1 + kMaxScaleChange) * (1 + kMaxScaleChange) * (1 + 1e-9);
            for (const Scored& ci : samples[i].candidates)
                for (const Scored& ck : samples[k].candidates) {
                    const std::complex<double> qi(samples[i].px + ci.shift.Dx, samples[i].py + ci.shift.Dy);
                    const std::complex<double> qk(samples[k].px + ck.shift.Dx, samples[k].py + ck.shift.Dy);
                    const double ex = qk.real() - qi.real(), ey = qk.imag() - qi.imag();
                    const double squareScale = (ex * ex + ey * ey) / squareD;
                    if (squareScale < kLowest || squareScale > kHighest) continue;
                    const std::complex<double> m = (qk - qi) / d;
                    if (std::abs(std::abs(m) - 1) > kMaxScaleChange || std::abs(std::arg(m)) > kMaxRotation) continue;
                    Hypothesis h;
                    h.a = m.real(), h.b = m.imag();
                    const std::complex<double> t = qi - m * std::complex<double>(samples[i].px, samples[i].py);
                    h.tx = t.real(), h.ty = t.imag();
                    hypotheses.push_back(h);
                }
        }
    Consensus result;
    if (hypotheses.empty()) return result;
    for (Hypothesis& h : hypotheses) {
        Agreeing(h, samples, tolerance);
        Predict(h, cx, cy, h.cx, h.cy);
    }
    const auto better = [](const Hypothesis& x, const Hypothesis& y) {
        return x.agree != y.agree ? x.agree > y.agree : x.rank > y.rank;
    };
    Hypothesis best = *std::min_element(hypotheses.begin(), hypotheses.end(), better);
    // Refit to the agreeing candidates twice; keep the refit only when it agrees with no fewer.
    std::vector<int> chosen = Agreeing(best, samples, tolerance);
    for (int round = 0; round < 2; ++round) {
        Hypothesis refit = Refit(samples, chosen);
        const std::vector<int> again = Agreeing(refit, samples, tolerance);
        if (refit.agree < best.agree) break;
        best = refit;
        chosen = again;
    }
    Predict(best, cx, cy, best.cx, best.cy);
    const double away = std::max(2 * tolerance, boxSize / 2);
    for (const Hypothesis& h : hypotheses) {
        if (std::hypot(h.cx - best.cx, h.cy - best.cy) < away) continue;
        if (h.agree >= best.agree) {
            result.ambiguous = true;
            const bool known = std::any_of(result.rivals.begin(), result.rivals.end(), [&](const Hypothesis& r) {
                return std::hypot(h.cx - r.cx, h.cy - r.cy) < away;
            });
            if (!known) result.rivals.push_back(h);
            if (result.rivals.size() == kMaxRivals) break;
        }
    }
    result.best = best;
    result.chosen = std::move(chosen);
    return result;
}

// A box's window on the page, or, for a page lying upside down, where the window of the page turned
// by half a turn lies on the page as it is: turned cell (x, y) is page cell (W - 1 - x, H - 1 - y).
BoxWindow WindowOnPage(const OmrBox& box, ScaleFactors scale, const PageBitmap& page, bool halfTurned) {
    const BoxWindow w = WindowOf(box, scale, page.PageHeight);
    if (!halfTurned) return w;
    const int W = std::min<int32_t>(page.PageWidth, page.PaddedWidth), H = page.PageHeight;
    return {W - 1 - w.xR, H - 1 - w.yB, W - 1 - w.xL, H - 1 - w.yT};
}

// The outline searches over a large radius made on one page, kept for the page's later searches of
// the same window (profiles with boxes in the same places, the page tried again): the search reads
// only the page, so the same window finds the same candidates.
class PageSearches {
public:
    explicit PageSearches(const PageBitmap& page) : page_(page) {}

    std::vector<BoxShift> Find(const BoxWindow& window, int radius, int tolerance) {
        // A search within a small radius costs less than looking it up.
        if (radius <= 12) return FindOutlineCandidates(page_, window, radius, tolerance);
        for (const Search& s : searches_)
            if (s.window.xL == window.xL && s.window.yT == window.yT && s.window.xR == window.xR && s.window.yB == window.yB &&
                s.radius == radius && s.tolerance == tolerance)
                return s.found;
        searches_.push_back({window, radius, tolerance, FindOutlineCandidates(page_, window, radius, tolerance)});
        return searches_.back().found;
    }

private:
    struct Search {
        BoxWindow window;
        int radius, tolerance;
        std::vector<BoxShift> found;
    };
    const PageBitmap& page_;
    std::vector<Search> searches_;
};

void MatchProfile(const PageBitmap& page, const Profile& profile, const std::vector<int>& sample, ProfileMatch& match,
                  bool halfTurned, PageSearches& searches) {
    const ScaleFactors scale = ScaleFor(profile, page);
    const int dpi = WorkingDpi(profile, page);
    const int radius = SearchRadius(dpi), tolerance = LineTolerance(dpi);
    struct Sampled {
        int box;
        BoxWindow window;
        double x, y;
    };
    std::vector<Sampled> sampled;
    double sizes = 0;
    for (const int m : sample) {
        const BoxWindow window = WindowOnPage(profile.Boxes[m], scale, page, halfTurned);
        ++match.Sampled;
        if (window.xR <= window.xL || window.yB <= window.yT) continue;
        sampled.push_back({m, window, (window.xL + window.xR) / 2.0, (window.yT + window.yB) / 2.0});
        sizes += (window.xR - window.xL) + (window.yB - window.yT);
    }
    if (sampled.empty()) return;
    const double boxSize = sizes / (2.0 * sampled.size());
    const double agreeWithin = tolerance + 3;

    // First the boxes that lie farthest apart, each searched over the whole radius; they decide
    // the placement (and whether another one fits as well).
    std::vector<size_t> order;
    std::vector<bool> taken(sampled.size(), false);
    double cx = 0, cy = 0;
    for (const Sampled& s : sampled) cx += s.x / sampled.size(), cy += s.y / sampled.size();
    // Each box's distance to the nearest one taken so far, brought up to date as boxes are taken.
    // The window centres lie on half cells, so the squares of their distances are exact: a box
    // whose square is larger than that of the nearest one is farther without a doubt, and its
    // distance (a root) need not be taken.
    std::vector<double> nearest(sampled.size(), 1e18);
    std::vector<double> nearestSquare(sampled.size(), 1e300);
    while (order.size() < sampled.size()) {
        size_t pick = 0;
        double farthest = -1;
        for (size_t i = 0; i < sampled.size(); ++i) {
            if (taken[i]) continue;
            const double d = order.empty() ? std::hypot(sampled[i].x - cx, sampled[i].y - cy) : nearest[i];
            if (d > farthest) farthest = d, pick = i;
        }
        taken[pick] = true;
        order.push_back(pick);
        for (size_t i = 0; i < sampled.size(); ++i) {
            if (taken[i]) continue;
            const double ex = sampled[i].x - sampled[pick].x, ey = sampled[i].y - sampled[pick].y;
            const double square = ex * ex + ey * ey;
            if (square > nearestSquare[i]) continue;
            const double d = std::hypot(ex, ey);
            if (d < nearest[i]) nearest[i] = d, nearestSquare[i] = square;
        }
    }
    const size_t firstStage = std::min<size_t>(kFirstStageBoxes, order.size());
    const auto addTo = [&](std::vector<Sample>& samples, const Sampled& s, const std::vector<BoxShift>& found, BoxShift by) {
        if (found.empty()) return;
        Sample sample;
        sample.box = s.box;
        sample.px = s.x;
        sample.py = s.y;
        for (const BoxShift& shift : found)
            sample.candidates.push_back({{static_cast<int16_t>(shift.Dx + by.Dx), static_cast<int16_t>(shift.Dy + by.Dy)}, 1.0});
        samples.push_back(std::move(sample));
    };
    std::vector<Sample> firstSamples;
    for (size_t i = 0; i < firstStage; ++i)
        addTo(firstSamples, sampled[order[i]], searches.Find(sampled[order[i]].window, radius, tolerance), {});
    if (firstSamples.empty()) return;
    const Consensus consensus = FindPlacement(firstSamples, agreeWithin, 8 * boxSize, boxSize);
    const auto placementOf = [&](const Hypothesis& h) {
        return Placement{true, h.a, h.b, h.tx, h.ty, scale.sx, scale.sy, page.PageHeight};
    };
    match.Where = placementOf(consensus.best);
    // A profile that fewer than a third of these boxes agree with is not the page's: the rest of
    // its sample is not looked for.
    const bool tooFew = 3 * consensus.best.agree < static_cast<int>(firstStage);
    if (consensus.ambiguous && tooFew) {
        match.Ambiguous = true;
        return;
    }
    if (tooFew) {
        match.Matched = static_cast<int16_t>(consensus.best.agree);
        return;
    }
    // Then the other sampled boxes, each looked for close to where a placement puts it, and the
    // placement refitted to every box that agrees.
    struct Fitted {
        Hypothesis best;
        std::vector<Sample> samples;
        std::vector<int> chosen;
    };
    const auto placeTheRest = [&](const Hypothesis& start) {
        Fitted f{start, firstSamples, {}};
        const Placement where = placementOf(start);
        for (size_t i = firstStage; i < order.size(); ++i) {
            const Sampled& s = sampled[order[i]];
            const BoxShift at = ShiftFromPlacement(where, s.window);
            const BoxWindow placed{s.window.xL + at.Dx, s.window.yT + at.Dy, s.window.xR + at.Dx, s.window.yB + at.Dy};
            addTo(f.samples, s, searches.Find(placed, tolerance + 6, tolerance), at);
        }
        f.chosen = Agreeing(f.best, f.samples, agreeWithin);
        Hypothesis refit = Refit(f.samples, f.chosen);
        std::vector<int> again = Agreeing(refit, f.samples, agreeWithin);
        if (refit.agree >= f.best.agree) f.best = refit, f.chosen = std::move(again);
        return f;
    };
    // The boxes of the profile whose outlines are where a placement puts them, of those checked: at
    // most kVerifiedBoxes of them, evenly spread over the list, on a profile with many boxes.
    const int n = BoxCountOf(profile);
    const int every = std::max(1, (n + kVerifiedBoxes - 1) / kVerifiedBoxes);
    struct Verification {
        int verified = 0, checked = 0;
    };
    InkAround around;
    const auto verify = [&](const Placement& where) {
        Verification v;
        for (int k = 0; k < n; k += every) {
            const BoxWindow window = WindowOnPage(profile.Boxes[k], scale, page, halfTurned);
            const BoxShift at = ShiftFromPlacement(where, window);
            const BoxWindow placed{window.xL + at.Dx, window.yT + at.Dy, window.xR + at.Dx, window.yB + at.Dy};
            ++v.checked;
            // The outline is checked on the cells the snapping read: it lies at most reach + 1 away.
            const int reach = tolerance + 2;
            const auto check = [&](const auto& ink) {
                const BoxShift snapped = SnapOn(ink, placed, {}, reach);
                const BoxWindow there{placed.xL + snapped.Dx, placed.yT + snapped.Dy, placed.xR + snapped.Dx,
                                      placed.yB + snapped.Dy};
                return OutlineShare(ink, there, 1) >= kOutlineMatchRatio;
            };
            if (WithInkAround(around, page, placed, {}, reach, check)) ++v.verified;
        }
        return v;
    };
    Fitted fitted = placeTheRest(consensus.best);
    std::optional<Verification> known;
    if (consensus.ambiguous) {
        // The boxes that decided tie between placements a row or a column apart (say the boxes
        // that tell them apart lie off the page): the whole sample chooses, then the boxes of the
        // whole page (on the wrong row the last row of boxes lies on paper); a tie on both is
        // refused rather than read on the wrong row.
        Verification bestV = verify(placementOf(fitted.best));
        bool tied = false;
        for (const Hypothesis& rival : consensus.rivals) {
            Fitted other = placeTheRest(rival);
            if (other.best.agree < fitted.best.agree) continue;
            const Verification v = verify(placementOf(other.best));
            if (other.best.agree > fitted.best.agree || v.verified > bestV.verified) {
                tied = false;
                fitted = std::move(other);
                bestV = v;
            } else if (v.verified == bestV.verified) {
                tied = true;
            }
        }
        if (tied) {
            match.Where = placementOf(fitted.best);
            match.Ambiguous = true;
            return;
        }
        known = bestV;
    }
    // A tie that the whole page broke is kept only when it gives the profile the page; otherwise
    // the profile stays refused as ambiguous (a foreign form whose boxes line up a row apart
    // either way gains nothing from it).
    const auto refuseTie = [&] {
        std::fill(match.Shifts.begin(), match.Shifts.end(), BoxShift{});
        match.Matched = 0;
        match.Verified = 0;
        match.Where = placementOf(consensus.best);
        match.Ambiguous = true;
    };
    const std::vector<Sample>& samples = fitted.samples;
    const std::vector<int>& chosen = fitted.chosen;
    const Hypothesis& best = fitted.best;
    match.Where = placementOf(best);
    for (size_t s = 0; s < samples.size(); ++s) {
        if (chosen[s] < 0) continue;
        ++match.Matched;
        match.Shifts[samples[s].box] = samples[s].candidates[chosen[s]].shift;
    }
    // A placement that most samples agree with must also find the outlines of the profile's other
    // boxes where it puts them; another form whose boxes happen to line up with some of these
    // does not. The count of agreeing boxes is capped at that share of the sample.
    if (RoundToInt16(100.0 * match.Matched / match.Sampled) < kMinConfidence) {
        if (consensus.ambiguous) refuseTie();
        return;
    }
    const Verification v = known ? *known : verify(match.Where);
    const int verified = v.verified, checked = v.checked;
    match.Verified = static_cast<int16_t>(std::lround(static_cast<double>(verified) * n / checked));
    const int most = static_cast<int>(std::floor(static_cast<double>(match.Sampled) * verified / checked));
    match.Matched = static_cast<int16_t>(std::min<int>(match.Matched, most));
    if (consensus.ambiguous && RoundToInt16(100.0 * match.Matched / match.Sampled) < kMinConfidence) refuseTie();
}

}  // namespace

ScaleFactors ScaleFor(const Profile& profile, const PageBitmap& page) {
    ScaleFactors s;
    if (profile.DPI_X >= 1 && page.ImageDpiX > 0) s.sx = static_cast<float>(static_cast<double>(page.ImageDpiX) / profile.DPI_X);
    if (profile.DPI_Y >= 1 && page.ImageDpiY > 0) s.sy = static_cast<float>(static_cast<double>(page.ImageDpiY) / profile.DPI_Y);
    return s;
}

int BoxCountOf(const Profile& profile) {
    return std::clamp<int>(profile.Count, 0, static_cast<int>(profile.Boxes.size()));
}

int WorkingDpi(const Profile& profile, const PageBitmap& page) {
    if (page.ImageDpiX > 0) return page.ImageDpiX;
    if (profile.DPI_X >= 1) return profile.DPI_X;
    return 200;
}

int SearchRadius(int dpi) { return std::max(10, static_cast<int>(std::lround(dpi * 0.42))); }

int LineTolerance(int dpi) { return std::max(2, static_cast<int>(std::lround(dpi / 150.0))); }

std::vector<int> SampledBoxes(const Profile& profile) {
    const int n = BoxCountOf(profile);
    std::vector<int> picked;
    if (n <= 16) {
        for (int m = 0; m < n; ++m) picked.push_back(m);
        return picked;
    }
    std::vector<double> cx(n), cy(n);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (int m = 0; m < n; ++m) {
        const OmrBox& b = profile.Boxes[m];
        cx[m] = (b.L + b.R) / 2.0, cy[m] = (b.T + b.B) / 2.0;
        minX = std::min(minX, cx[m]), maxX = std::max(maxX, cx[m]);
        minY = std::min(minY, cy[m]), maxY = std::max(maxY, cy[m]);
    }
    const auto nearest = [&](double x, double y, double x0, double x1, double y0, double y1) {
        int best = -1;
        double bestD = 0;
        for (int m = 0; m < n; ++m) {
            if (cx[m] < x0 || cx[m] > x1 || cy[m] < y0 || cy[m] > y1) continue;
            const double d = (cx[m] - x) * (cx[m] - x) + (cy[m] - y) * (cy[m] - y);
            if (best < 0 || d < bestD) best = m, bestD = d;
        }
        if (best >= 0) picked.push_back(best);
    };
    constexpr int kCells = 4;
    const double cw = (maxX - minX) / kCells, ch = (maxY - minY) / kCells;
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            const double x0 = minX + i * cw, y0 = minY + j * ch;
            nearest(x0 + cw / 2, y0 + ch / 2, x0, i == kCells - 1 ? maxX : x0 + cw, y0, j == kCells - 1 ? maxY : y0 + ch);
        }
    const double inf = 1e9;
    nearest(minX - inf, (minY + maxY) / 2, -inf, inf, -inf, inf);
    nearest(maxX + inf, (minY + maxY) / 2, -inf, inf, -inf, inf);
    nearest((minX + maxX) / 2, minY - inf, -inf, inf, -inf, inf);
    nearest((minX + maxX) / 2, maxY + inf, -inf, inf, -inf, inf);
    for (const double x : {minX, maxX})
        for (const double y : {minY, maxY}) nearest(x, y, -inf, inf, -inf, inf);
    std::sort(picked.begin(), picked.end());
    picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
    return picked;
}

BoxWindow WindowOf(const OmrBox& box, ScaleFactors scale, int32_t pageHeight) {
    const double H = pageHeight;
    BoxWindow w;
    w.yT = RoundToInt16(H - box.T * static_cast<double>(scale.sy));
    w.yB = RoundToInt16(H - box.B * static_cast<double>(scale.sy));
    w.xL = RoundToInt16(box.L * static_cast<double>(scale.sx));
    w.xR = RoundToInt16(box.R * static_cast<double>(scale.sx));
    return w;
}

std::vector<BoxShift> FindOutlineCandidates(const PageBitmap& page, const BoxWindow& window, int radius, int tolerance) {
    std::vector<BoxShift> found;
    if (window.xR <= window.xL || window.yB <= window.yT) return found;
    const long long reachLeft = static_cast<long long>(window.xL) - radius, reachRight = static_cast<long long>(window.xR) + radius;
    const long long reachLow = static_cast<long long>(window.yT) - radius, reachHigh = static_cast<long long>(window.yB) + radius;
    if (reachLeft < -32768 || reachRight > 32767 || reachLow < -32768 || reachHigh > 32767) throw Failure("Overflow");
    // Nothing of the page within reach: no candidate.
    if (reachRight < 0 || reachHigh < 0 || reachLeft >= page.PageWidth || reachLow >= page.PageHeight) return found;

    // The places to look at closely: every offset within a small radius; within a large one, those
    // where a coarse copy of the page (blocks of k x k cells) shows the outline.
    std::vector<std::pair<int, int>> centres;
    int reach = radius;
    const int side = std::min(window.xR - window.xL, window.yB - window.yT);
    const int k = radius > 12 ? std::clamp(side / 6, 1, 4) : 1;
    if (k == 1) {
        centres.push_back({0, 0});
    } else {
        int w = 0, h = 0;
        const int x0 = static_cast<int>(reachLeft), y0 = static_cast<int>(reachLow);
        const std::vector<uint8_t> coarse = CutOut(page, x0, y0, static_cast<int>(reachRight), static_cast<int>(reachHigh), k, w, h);
        // The box in coarse cells, at offset 0 (lines may fall into the next block: one cell of play).
        const BoxWindow at{(window.xL - x0) / k, (window.yT - y0) / k, (window.xR - x0) / k, (window.yB - y0) / k};
        const int steps = (radius + k - 1) / k;
        std::vector<Scored> coarseFound;
        ScanCoarse(coarse.data(), w, h, at, steps, [&](int dx, int dy, double share) {
            coarseFound.push_back({{static_cast<int16_t>(dx), static_cast<int16_t>(dy)}, share});
        });
        std::sort(coarseFound.begin(), coarseFound.end(), [](const Scored& a, const Scored& b) { return a.rank > b.rank; });
        for (const Scored& c : coarseFound) {
            const bool near = std::any_of(centres.begin(), centres.end(), [&](const std::pair<int, int>& p) {
                return std::abs(p.first - c.shift.Dx * k) <= k && std::abs(p.second - c.shift.Dy * k) <= k;
            });
            if (near) continue;
            centres.push_back({c.shift.Dx * k, c.shift.Dy * k});
            if (static_cast<int>(centres.size()) == kMaxCandidates) break;
        }
        reach = k + 1;
    }

    std::vector<Scored> all;
    all.reserve(centres.size() * static_cast<size_t>(2 * reach + 1) * (2 * reach + 1));
    const auto rankAround = [&](const auto& field, int cx, int cy) {
        // A narrow field counts the lower and upper side of a whole row of offsets at once (a
        // field is as wide as the row of offsets and the box, at most 64 cells).
        constexpr bool narrow = std::is_same_v<std::decay_t<decltype(field)>, NarrowField>;
        const int across = window.xR - window.xL + 1, n = 2 * reach + 1;
        int lowers[NarrowField::kMaxWidth], uppers[NarrowField::kMaxWidth];
        for (int dy = cy - reach; dy <= cy + reach; ++dy) {
            if constexpr (narrow) {
                field.RowRun(window.yT + dy, window.xL + cx - reach, across, n, lowers);
                field.RowRun(window.yB + dy, window.xL + cx - reach, across, n, uppers);
            }
            for (int dx = cx - reach; dx <= cx + reach; ++dx) {
                if (std::abs(dx) > radius || std::abs(dy) > radius) continue;
                double rank;
                if constexpr (narrow)
                    rank = RankAt(field, window, dx, dy, lowers[dx - cx + reach], uppers[dx - cx + reach]);
                else
                    rank = RankAt(field, window, dx, dy);
                if (rank >= 0) all.push_back({{static_cast<int16_t>(dx), static_cast<int16_t>(dy)}, rank - 1e-6 * (std::abs(dx) + std::abs(dy))});
            }
        }
    };
    for (const auto& [cx, cy] : centres) {
        const int x0 = window.xL + cx - reach, y0 = window.yT + cy - reach, x1 = window.xR + cx + reach, y1 = window.yB + cy + reach;
        if (x1 - x0 < NarrowField::kMaxWidth && y1 - y0 < 65535)
            rankAround(FieldOf<NarrowField>(page, x0, y0, x1, y1, tolerance, 2 * reach + 1), cx, cy);
        else
            rankAround(FieldOf<OutlineField>(page, x0, y0, x1, y1, tolerance, 2 * reach + 1), cx, cy);
    }
    std::sort(all.begin(), all.end(), [](const Scored& a, const Scored& b) { return a.rank > b.rank; });
    // The best offsets that lie apart; one whose inside is not paper rules out its neighbours too.
    const int apart = tolerance + 2;
    std::vector<BoxShift> seen;
    for (const Scored& s : all) {
        const bool near = std::any_of(seen.begin(), seen.end(), [&](const BoxShift& f) {
            return std::abs(f.Dx - s.shift.Dx) <= apart && std::abs(f.Dy - s.shift.Dy) <= apart;
        });
        if (near) continue;
        seen.push_back(s.shift);
        if (!PaperInside(page, window, s.shift.Dx, s.shift.Dy, tolerance)) continue;
        found.push_back(s.shift);
        if (static_cast<int>(found.size()) == kMaxCandidates) break;
    }
    return found;
}

BoxShift SnapToOutline(const PageBitmap& page, const BoxWindow& window, BoxShift shift, int reach) {
    if (window.xR - window.xL < 4 || window.yB - window.yT < 4) return shift;
    InkAround around;
    return WithInkAround(around, page, window, shift, reach, [&](const auto& ink) { return SnapOn(ink, window, shift, reach); });
}

BoxShift ShiftFromPlacement(const Placement& where, const BoxWindow& window) {
    if (!where.Valid) return {};
    const double px = (window.xL + window.xR) / 2.0, py = (window.yT + window.yB) / 2.0;
    const double qx = where.a * px - where.b * py + where.tx, qy = where.b * px + where.a * py + where.ty;
    return {RoundToInt16(qx - px), RoundToInt16(qy - py)};
}

std::string FormatConfidence(int16_t confidence) { return std::to_string(confidence) + ".00"; }

namespace {

// A profile's sample, made once for the pages of a run rather than once a page: kept with the box
// corners it was made from, and used again while the profile at that address still has exactly
// those (a profile edited, reloaded or freed and its place reused gets a new sample). Workers
// classify at once; they share what is kept under a lock and compare outside it.
class KeptSamples {
public:
    std::vector<int> SampleOf(const Profile& profile) {
        const int n = BoxCountOf(profile);
        std::shared_ptr<const Kept> found;
        {
            const std::lock_guard<std::mutex> guard(lock_);
            for (const auto& k : kept_)
                if (k->profile == &profile) found = k;
        }
        if (found && SameBoxes(*found, profile, n)) return found->sample;
        auto made = std::make_shared<Kept>();
        made->profile = &profile;
        made->corners.reserve(4 * static_cast<size_t>(n));
        for (int m = 0; m < n; ++m) {
            const OmrBox& b = profile.Boxes[m];
            made->corners.insert(made->corners.end(), {b.L, b.T, b.R, b.B});
        }
        made->sample = SampledBoxes(profile);
        const std::lock_guard<std::mutex> guard(lock_);
        std::erase_if(kept_, [&](const std::shared_ptr<const Kept>& k) { return k->profile == &profile; });
        if (kept_.size() >= kMostKept) kept_.erase(kept_.begin());
        kept_.push_back(made);
        return made->sample;
    }

private:
    static constexpr size_t kMostKept = 256;
    struct Kept {
        const Profile* profile = nullptr;
        std::vector<int16_t> corners;  // L, T, R, B of each box sampled from
        std::vector<int> sample;
    };
    static bool SameBoxes(const Kept& k, const Profile& profile, int n) {
        if (k.corners.size() != 4 * static_cast<size_t>(n)) return false;
        for (int m = 0; m < n; ++m) {
            const OmrBox& b = profile.Boxes[m];
            const int16_t* c = &k.corners[4 * static_cast<size_t>(m)];
            if (c[0] != b.L || c[1] != b.T || c[2] != b.R || c[3] != b.B) return false;
        }
        return true;
    }
    std::mutex lock_;
    std::vector<std::shared_ptr<const Kept>> kept_;
};

// The sampled boxes of every profile that is searched (none for the others).
std::vector<std::vector<int>> SamplesOf(const std::vector<Profile>& profiles) {
    static KeptSamples kept;
    std::vector<std::vector<int>> samples(profiles.size());
    for (size_t i = 0; i < profiles.size(); ++i)
        if (profiles[i].Active && BoxCountOf(profiles[i]) > 0) samples[i] = kept.SampleOf(profiles[i]);
    return samples;
}

Classification ClassifyOneWay(const PageBitmap& page, const std::vector<Profile>& profiles, const std::string& imageName,
                              const std::vector<std::vector<int>>& samples, std::vector<ProfileMatch>& table, bool halfTurned,
                              PageSearches& searches) {
    table.assign(profiles.size(), ProfileMatch{});
    // The most boxes of any profile from each one on: once a profile scores 100 with at least as
    // many boxes verified as any later profile has, a later one could at best tie, and a tie goes
    // to the earlier profile, so the rest are not searched.
    std::vector<int> mostFrom(profiles.size() + 1, 0);
    for (size_t i = profiles.size(); i-- > 0;)
        mostFrom[i] = std::max(mostFrom[i + 1], profiles[i].Active ? BoxCountOf(profiles[i]) : 0);
    bool anyFound = false, settled = false;
    int16_t bestVerified = -1;
    for (size_t i = 0; i < profiles.size(); ++i) {
        const Profile& profile = profiles[i];
        ProfileMatch& match = table[i];
        match.Shifts.assign(static_cast<size_t>(std::max<int>(profile.Count, 0)) + 1, BoxShift{});
        if (settled || BoxCountOf(profile) == 0 || !profile.Active) continue;
        MatchProfile(page, profile, samples[i], match, halfTurned, searches);
        anyFound = anyFound || match.Where.Valid;
        if (match.Sampled > 0 && RoundToInt16(100.0 * match.Matched / match.Sampled) == 100)
            bestVerified = std::max(bestVerified, match.Verified);
        settled = bestVerified >= mostFrom[i + 1];
    }

    Classification outcome;
    const std::string image = "Image [" + imageName + "] ";
    if (!anyFound) {
        outcome.LogLine = image + "unclassified";
        return outcome;
    }
    size_t best = 0;
    int16_t bestConfidence = 0;
    for (size_t i = 0; i < profiles.size(); ++i) {
        if (!profiles[i].Active || BoxCountOf(profiles[i]) == 0 || table[i].Sampled == 0) continue;
        const int16_t confidence = RoundToInt16(100.0 * table[i].Matched / table[i].Sampled);
        // Of two profiles that fit equally well, the one whose boxes explain more of the page wins
        // (a form whose boxes are a part of another's fits that other's pages too).
        if (confidence > bestConfidence ||
            (confidence == bestConfidence && confidence > 0 && table[i].Verified > table[best].Verified)) {
            best = i;
            bestConfidence = confidence;
        }
    }
    table[best].Confidence = bestConfidence;
    outcome.Best = static_cast<int16_t>(best);
    const std::string& name = profiles[best].Name;
    if (bestConfidence < kMinConfidence) {
        outcome.LogLine = image + "unclassified as [" + name + "] with LOW confidence [" +
                          FormatConfidence(bestConfidence) + "] ";
    } else {
        outcome.LogLine = image + "classified as [" + name + "] with confidence [" + FormatConfidence(bestConfidence) + "] ";
        outcome.Index = static_cast<int16_t>(best);
    }
    return outcome;
}

}  // namespace

Classification ClassifyPage(const PageBitmap& page, const std::vector<Profile>& profiles,
                            const std::string& imageName, std::vector<ProfileMatch>& table) {
    PageSearches searches(page);
    return ClassifyOneWay(page, profiles, imageName, SamplesOf(profiles), table, false, searches);
}

PageBitmap TurnedPage(const PageBitmap& page) {
    PageBitmap turned;
    turned.PageWidth = page.PageWidth;
    turned.PageHeight = page.PageHeight;
    turned.PagePitch = page.PagePitch;
    turned.PaddedWidth = page.PaddedWidth;
    turned.ImageDpiX = page.ImageDpiX;
    turned.ImageDpiY = page.ImageDpiY;
    const int W = std::min<int32_t>(page.PageWidth, page.PaddedWidth), H = page.PageHeight;
    const size_t cells = static_cast<size_t>(page.PaddedWidth) * H;
    if (page.InkMatrix.size() < cells || W <= 0) {
        turned.InkMatrix.assign(page.InkMatrix.size(), 0);
        return turned;
    }
    // The page's rows read backwards are the turned rows, each with its padding cells first: the
    // matrix is read backwards eight cells at a time (a word's bytes swapped), and each row's
    // cells are then moved to its front and paper put after them.
    turned.InkMatrix.resize(page.InkMatrix.size());
    const uint8_t* from = page.InkMatrix.data();
    uint8_t* to = turned.InkMatrix.data();
    size_t k = 0;
    for (; k + 8 <= cells; k += 8) {
        uint64_t w;
        std::memcpy(&w, from + cells - k - 8, 8);
        w = ((w & 0x00FF00FF00FF00FFULL) << 8) | ((w >> 8) & 0x00FF00FF00FF00FFULL);
        w = ((w & 0x0000FFFF0000FFFFULL) << 16) | ((w >> 16) & 0x0000FFFF0000FFFFULL);
        w = (w << 32) | (w >> 32);
        std::memcpy(to + k, &w, 8);
    }
    for (; k < cells; ++k) to[k] = from[cells - 1 - k];
    const size_t padding = static_cast<size_t>(page.PaddedWidth) - W;
    if (padding > 0)
        for (int y = 0; y < H; ++y) {
            uint8_t* row = &turned.InkMatrix[static_cast<size_t>(y) * page.PaddedWidth];
            std::memmove(row, row + padding, static_cast<size_t>(W));
            std::memset(row + W, 0, padding);
        }
    return turned;
}

Classification ClassifyEitherWayUp(const PageBitmap& page, const std::vector<Profile>& profiles,
                                   const std::string& imageName, std::vector<ProfileMatch>& table, PageBitmap& turned) {
    const std::vector<std::vector<int>> samples = SamplesOf(profiles);
    // The searches of the page as it is serve the trial of the half turn as well.
    PageSearches searches(page);
    Classification upright = ClassifyOneWay(page, profiles, imageName, samples, table, false, searches);
    if (upright.Index >= 0) return upright;
    // The half turn is first tried on the page as it is, with the profiles' windows turned about it;
    // only a page that comes close to a profile that way is turned and classified again, so a
    // foreign page costs no turned copy. The trial reads the same cells as a search of the turned
    // page, so it differs from one only in ties; the margin keeps such a page from being missed.
    std::vector<ProfileMatch> trialTable;
    const Classification trial = ClassifyOneWay(page, profiles, imageName, samples, trialTable, true, searches);
    if (trial.Best < 0 || trialTable[trial.Best].Confidence < kMinConfidence - kTurnedTrialMargin) return upright;
    PageBitmap candidate = TurnedPage(page);
    std::vector<ProfileMatch> turnedTable;
    PageSearches turnedSearches(candidate);
    Classification other = ClassifyOneWay(candidate, profiles, imageName, samples, turnedTable, false, turnedSearches);
    if (other.Index < 0) return upright;
    other.Turned = true;
    other.LogLine += "(turned upside down) ";
    table = std::move(turnedTable);
    turned = std::move(candidate);
    return other;
}

}  // namespace tallyfox
