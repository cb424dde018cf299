// The reference block sort, written out plainly: the bucket sort, the run
// and two-byte passes and the shell sort, with every comparison a byte
// scan. It fixes every byte of the transform, including the primary index
// of periodic blocks, but it is slow on repetitive blocks; the tests compare
// TBWTEncode with it on blocks small enough for it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vorlane::testing_support {

// Sorts the n rotations of a block held twice in doubled, so rotation p is doubled[p..p+n). It
// buckets by the first two bytes, then refines each bucket from the offset k that all its members
// share. A large range whose shared prefix ends in a run gets a run pass, a range over 100 gets a
// two-byte pass, and anything else gets a shell sort comparing from k. Bucket passes are stable.
class TReferenceBlockSort {
public:
    // Index (2 bytes, little-endian) and last column of block.
    std::vector<uint8_t> Transform(const std::vector<uint8_t>& block) {
        n = static_cast<int>(block.size());
        doubled = block;
        doubled.insert(doubled.end(), block.begin(), block.end());
        runs.assign(2 * n, 1);
        // runs[x] counts the equal bytes starting at x, up to the end of doubled; for the block
        // "aab", runs is 2,1,1,2,1,1.
        for (int x = 2 * n - 2; x >= 0; --x) {
            if (doubled[x] == doubled[x + 1]) runs[x] = runs[x + 1] + 1;
        }
        std::vector<uint8_t> out{0, 0};
        // A block of one repeated byte has all its rotations equal, giving index 0 and the block
        // itself.
        if (runs[0] >= n) {
            out.insert(out.end(), n, block[0]);
            return out;
        }
        std::vector<int> counts(65536, 0);
        for (int p = 0; p < n; ++p) ++counts[Key(p, 0)];
        for (int i = 1; i < 65536; ++i) counts[i] += counts[i - 1];
        sorted.assign(n, 0);
        // Walking p downward with pre-decremented ends keeps the placement stable and leaves
        // counts[key] at the start of its bucket.
        for (int p = n - 1; p >= 0; --p) sorted[--counts[Key(p, 0)]] = p;
        for (int key = 0; key < 65536; ++key) {
            const int start = counts[key];
            const int end = key == 65535 ? n : counts[key + 1];
            if (end - start >= 2) SortRange(start, end, 2, 0);
        }
        const int index = static_cast<int>(std::find(sorted.begin(), sorted.end(), 0) - sorted.begin());
        out[0] = static_cast<uint8_t>(index);
        out[1] = static_cast<uint8_t>(index >> 8);
        // The last column is the byte before each rotation's start; for p = 0 that is block[n-1].
        for (int i = 0; i < n; ++i) out.push_back(doubled[sorted[i] + n - 1]);
        return out;
    }

private:
    int Key(int p, int k) const { return doubled[p + k] * 256 + doubled[p + k + 1]; }

    int CompareRotations(int a, int b, int k) const {
        return std::memcmp(&doubled[a + k], &doubled[b + k], n - k);
    }

    void SortRange(int lo, int hi, int k, int depth) {
        // When k == n, the range's rotations are wholly equal, so they keep their order.
        if (k == n || hi - lo < 2) return;
        if (depth < 4 && k < n - 2) {
            // Every rotation in the range shares its first k bytes, so testing sorted[lo] shows
            // that bytes k-4..k-1 form one run for all of them.
            if (k >= 4 && hi - lo > n / 4 && runs[sorted[lo] + k - 4] >= 4) {
                RunPass(lo, hi, k, depth);
                return;
            }
            if (hi - lo > 100) {
                TwoBytePass(lo, hi, k, depth);
                return;
            }
        }
        ShellSort(lo, hi, k);
    }

    // Stable placement of sorted[lo..hi) by bucket, then refinement of each
    // bucket from the offset offsetOf(bucket).
    template <typename BucketOf, typename OffsetOf>
    void BucketPass(int lo, int hi, int buckets, int depth, BucketOf bucketOf, OffsetOf offsetOf) {
        std::vector<int> counts(buckets, 0);
        for (int i = lo; i < hi; ++i) ++counts[bucketOf(sorted[i])];
        for (int b = 1; b < buckets; ++b) counts[b] += counts[b - 1];
        std::vector<int> placed(hi - lo);
        for (int i = hi - 1; i >= lo; --i) placed[--counts[bucketOf(sorted[i])]] = sorted[i];
        std::copy(placed.begin(), placed.end(), sorted.begin() + lo);
        for (int b = 0; b < buckets; ++b) {
            const int start = lo + counts[b];
            const int end = b + 1 == buckets ? hi : lo + counts[b + 1];
            if (end - start >= 2) SortRange(start, end, offsetOf(b), depth + 1);
        }
    }

    void RunPass(int lo, int hi, int k, int depth) {
        const int cap = std::min(n - k, 16384);
        const auto bucketOf = [&](int p) {
            const uint8_t c = doubled[p + k - 1];
            const int r = std::min(runs[p + k - 1] - 1, cap);
            if (r == cap) return 16384;
            // Orders rotations by how the run of byte c goes on. Those with r more copies of c and
            // then a smaller byte come first, lowest r first, and runs reaching cap go to bucket
            // 16384. A larger byte after r copies maps to 32768 - r. For k = 4, c = 'a' and "aab"
            // next, r = 2 and 'b' > 'a' give bucket 32766, refined from offset 6.
            return doubled[p + k + r] < c ? r : 32768 - r;
        };
        const auto offsetOf = [&](int b) {
            if (b < cap) return k + b;
            if (b == 16384) return k + cap;
            return k + (32768 - b);
        };
        BucketPass(lo, hi, 32769, depth, bucketOf, offsetOf);
    }

    void TwoBytePass(int lo, int hi, int k, int depth) {
        BucketPass(lo, hi, 65536, depth, [&](int p) { return Key(p, k); }, [&](int) { return k + 2; });
    }

    void ShellSort(int lo, int hi, int k) {
        int h = 1;
        while (h < (hi - lo) / 9) h = 3 * h + 1;
        for (; h > 0; h /= 3) {
            for (int i = lo + h; i < hi; ++i) {
                const int moving = sorted[i];
                int j = i;
                for (; j >= lo + h && CompareRotations(sorted[j - h], moving, k) > 0; j -= h) sorted[j] = sorted[j - h];
                sorted[j] = moving;
            }
        }
    }

    int n = 0;
    std::vector<uint8_t> doubled;
    std::vector<int> runs;
    std::vector<int> sorted;
};

}  // namespace vorlane::testing_support
